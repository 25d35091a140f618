// The application font "Microsoft YaHei", and the Chinese name "微软雅黑" the forms use,
// resolve to a CJK font through the fontconfig aliases of scripts/setup.d/fonts.sh.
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
    for (const char* family : {"Microsoft YaHei", "微软雅黑"}) {
        const QFont font(QString::fromUtf8(family));
        EXPECT_TRUE(QFontInfo(font).family().startsWith("Noto Sans CJK"))
            << family << " -> " << QFontInfo(font).family().toStdString();
        const QFontMetrics metrics(font);
        for (const char* text : {"中国大陆", "中國大陸", "安防客户端"})
            for (const QChar c : QString::fromUtf8(text))
                EXPECT_TRUE(metrics.inFont(c)) << family << " " << text;
    }
}
