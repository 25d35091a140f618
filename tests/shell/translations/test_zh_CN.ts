<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>Login Btn</source>
        <translation>登录（中文测试）</translation>
    </message>
</context>
</TS>
