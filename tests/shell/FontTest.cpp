// The application font "Microsoft YaHei" resolves to a CJK font through the fontconfig
// alias of scripts/setup.d/fonts.sh.
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(FontTest, applicationFontFamilyResolvesToACjkFont)
{
    int argc = 1;
    char name[] = "shell_font_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const QFont font(QStringLiteral("Microsoft YaHei"));
    EXPECT_TRUE(QFontInfo(font).family().startsWith("Noto Sans CJK")) << QFontInfo(font).family().toStdString();
    const QFontMetrics metrics(font);
    for (const char* text : {"中国大陆", "中國大陸", "安防客户端"})
        for (const QChar c : QString::fromUtf8(text))
            EXPECT_TRUE(metrics.inFont(c)) << text;
}
