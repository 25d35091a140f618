#pragma once

#include <QMetaType>
#include <QString>

// One country or area a user can sign in from, as the compiled-in tables give it.
// Copied by value; travels in queued signals between the sign-in controller and the
// login pages.
struct AreaInfo_t {
    int code = 0;     // telephone country code: 1, 86, 441481 ...
    QString zh;       // name in simplified Chinese
    QString tw;       // name in traditional Chinese
    QString en;       // name in English
    QString locale;   // two-letter country code, upper case: "US", "CN"
    QString region;   // service region: "cn", "eu", "sa", "na" ("test", "utest" for test servers)
};

Q_DECLARE_METATYPE(AreaInfo_t)
