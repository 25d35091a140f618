// The top bar as a real widget: the masked account, the token-check throttle, the page
// buttons, the maximise toggle and the round avatar from the saved user picture.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "Common/AppPaths.h"
#include "Common/SharedConstants.h"
#include "UI/MainWindow/UI_MenuBar.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

using uikit::child;

namespace {

// Checks the top bar by itself, without a main window: the masking of account names as a plain
// static function, and the rest by clicking a real bar and reading back its signals, button
// styles, texts and avatar pixels. The token-check throttle is a timer owned by the application
// object and shared by all bars, so the fixture opens it before each test. The avatar tests write
// real picture files, because the bar loads its picture from disk.
TEST(MenuBarNames, anAccountWithoutNicknameIsShownMasked)
{
    struct Row {
        const char* account;
        const char* shown;
    };
    // In an address, the first and last characters before the @ stay around three stars; a single
    // character is kept once, and with nothing before the @ the text is unchanged. Otherwise the
    // first three characters and four stars are followed by whatever comes after the seventh
    // character: 13800138000 becomes 138, ****, 8000, while 1234567 has nothing left to add.
    const Row rows[] = {
        {"a@example.com", "a***@example.com"},
        {"ab@example.com", "a***b@example.com"},
        {"anna@example.com", "a***a@example.com"},
        {"13800138000", "138****8000"},
        {"12345", "123****"},
        {"1234567", "123****"},
        {"@example.com", "@example.com"},
        {"1@2", "1***@2"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(UI_MenuBar::EncodeName(QString::fromUtf8(row.account)), QString::fromUtf8(row.shown)) << row.account;
}

class MenuBarTest : public ::testing::Test {
protected:
    MenuBarTest()
    {
        // The guard is one for the process: a test starts with it open.
        if (QTimer* guard = tokenGuard(); guard && guard->isActive()) {
            guard->stop();
            // Stopping a timer emits nothing, so whatever reopens the throttle on timeout would
            // not run. The signal is called by name because QTimer::timeout is private to QTimer
            // and cannot be emitted from outside.
            QMetaObject::invokeMethod(guard, "timeout");
        }
    }

    static QTimer* tokenGuard()
    {
        // Found by its object name among the application's children; the answer is null when no
        // such timer exists yet.
        return QCoreApplication::instance()->findChild<QTimer*>("menuBarTokenCheckGuard");
    }
    QPushButton* button(const char* name) { return child<QPushButton>(&m_bar, name); }
    QImage avatar() { return child<QLabel>(&m_bar, "IconLabel")->pixmap(Qt::ReturnByValue).toImage(); }

    UI_MenuBar m_bar;
};

// Every click changes the page, but only the first asks for a check while the guard runs: two
// clicks give two page signals and one check.
TEST_F(MenuBarTest, pageButtonsAskForATokenCheckAtMostOnceInTenSeconds)
{
    QSignalSpy pages(&m_bar, &UI_MenuBar::sig_ChangeDisplay);
    QSignalSpy checks(&m_bar, &UI_MenuBar::sig_JudgeToken);
    uikit::click(button("pushButton_Playback"));
    uikit::click(button("pushButton_Message"));
    EXPECT_EQ(pages.count(), 2);
    EXPECT_EQ(checks.count(), 1);

    QTimer* guard = tokenGuard();
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(guard->isActive());
    EXPECT_EQ(guard->interval(), 10000);
    UI_MenuBar second;  // the guard is the process's, not the bar's
    uikit::click(child<QPushButton>(&second, "pushButton_Live"));
    EXPECT_EQ(checks.count(), 1);

    // Plays the end of the interval without waiting for it; the next click may then ask again.
    QMetaObject::invokeMethod(guard, "timeout");  // ten seconds on
    uikit::click(button("pushButton_Live"));
    EXPECT_EQ(checks.count(), 2);
    EXPECT_EQ(pages.count(), 3);
}

// Page 2 is clicked twice in a row to show that a repeated click still sends its signal, then page
// 0 to show that the selected look moves on.
TEST_F(MenuBarTest, aPageButtonSelectsItsPageEvenWhenItIsShownAlready)
{
    QSignalSpy pages(&m_bar, &UI_MenuBar::sig_ChangeDisplay);
    const char* const names[] = {"pushButton_Live", "pushButton_Playback", "pushButton_Message",
                                 "pushButton_DeviceSetting"};
    // Runs parallel to names: the position in both arrays is the page number, which the signal's
    // value is compared with as well.
    const QString* const selected[] = {&STYLE_MENUBAR_LIVE_SELECTED, &STYLE_MENUBAR_PLAYBACK_SELECTED,
                                       &STYLE_MENUBAR_MESSAGE_SELECTED, &STYLE_MENUBAR_DEVICE_SELECTED};
    for (int clicked : {2, 2, 0}) {
        uikit::click(button(names[clicked]));
        for (int page = 0; page < 4; ++page)
            EXPECT_EQ(button(names[page])->styleSheet() == *selected[page], page == clicked) << names[page];
        // Taking the entry out of the spy means each click has to bring a signal of its own; one
        // left from the click before cannot stand in for it.
        EXPECT_EQ(pages.takeLast().at(0).value<DisplayWidgetStyle>(), clicked);
    }
}

// The button's style number is the only state: 2 sends true and becomes 3, and 3 sends false and
// becomes 2. With 5 the click sends nothing and leaves the number alone.
TEST_F(MenuBarTest, theMaximiseButtonTogglesByItsStyleNumberAndIgnoresAnyOther)
{
    auto* max = child<UI_PushButton>(&m_bar, "pushButton_max");
    QSignalSpy maximised(&m_bar, &UI_MenuBar::sig_Maximized);
    EXPECT_EQ(max->buttonStyle(), 2);
    uikit::click(max);
    EXPECT_EQ(max->buttonStyle(), 3);
    uikit::click(max);
    EXPECT_EQ(max->buttonStyle(), 2);
    ASSERT_EQ(maximised.count(), 2);
    EXPECT_TRUE(maximised.at(0).at(0).toBool());
    EXPECT_FALSE(maximised.at(1).at(0).toBool());
    max->setButtonStyle(5);
    uikit::click(max);
    EXPECT_EQ(maximised.count(), 2);
    EXPECT_EQ(max->buttonStyle(), 5);
}

// The avatar is the picture cut to a circle of 28 px: transparent outside the circle,
// the picture's colour inside.
void expectRoundAvatarOf(const QImage& shown, const QColor& centre)
{
    // The pixel positions below are valid only for this size. A circle of radius 14 leaves the
    // corners out, as (0, 0) is almost 20 px from the centre.
    ASSERT_EQ(shown.size(), QSize(28, 28));
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(27, 27).alpha(), 0);
    // Compared with a tolerance, because JPEG compression and scaling can shift a colour slightly.
    EXPECT_TRUE(uikit::sameColor(shown.pixelColor(14, 14), centre, 8)) << shown.pixelColor(14, 14).name().toStdString();
}

// The rows work on one file in turn: written, removed, then replaced by plain text. The bar has to
// look at the file again on each SetUserInfo, or the blue of the first row would remain.
TEST_F(MenuBarTest, theSavedPictureBecomesTheRoundAvatarAndAMissingOrBrokenOneTheDefault)
{
    const QString saved = AppPaths::DataFolder() + "/avatar.jpg";
    // QImage::save does not create missing folders.
    QDir().mkpath(AppPaths::DataFolder());
    // Scaled to the avatar's size first, so that the same pixel is compared.
    const QColor defaultCentre = QImage(IMG_LOGIN_DEFAULT_USER).scaled(28, 28).pixelColor(14, 14);
    QImage blue(64, 64, QImage::Format_RGB32);
    blue.fill(QColor(20, 60, 220));

    struct Row {
        const char* what;
        std::function<void()> prepare;
        QColor centre;
    };
    const Row rows[] = {
        {"a saved picture", [&] { ASSERT_TRUE(blue.save(saved, "JPG")); }, QColor(20, 60, 220)},
        {"no picture", [&] { QFile::remove(saved); }, defaultCentre},
        {"a file that is no picture",
         [&] {
             QFile file(saved);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a picture");
         },
         defaultCentre},
    };
    AccountInfo_t info;
    info.nick_name = "Ann";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.prepare();
        m_bar.SetUserInfo(info);
        expectRoundAvatarOf(avatar(), row.centre);
    }
    // Leaves no broken picture behind for a bar made by a later test.
    QFile::remove(saved);
}

// The green picture goes in first, so that the default appearing afterwards is a real change and
// not just the initial state.
TEST_F(MenuBarTest, aFailedDownloadShowsTheDefaultPictureRound)
{
    QImage green(30, 30, QImage::Format_RGB32);
    green.fill(QColor(10, 200, 40));
    const QString path = QDir::temp().filePath("ombrel-bar-green.png");
    ASSERT_TRUE(green.save(path));
    m_bar.ShowHeadPortrait(path);
    expectRoundAvatarOf(avatar(), QColor(10, 200, 40));
    m_bar.ShowHeadPortrait(QString());
    expectRoundAvatarOf(avatar(), QImage(IMG_LOGIN_DEFAULT_USER).scaled(28, 28).pixelColor(14, 14));
}

// The account stays set when the nickname is added, which shows that the nickname wins and that
// the masked account is only used without one.
TEST_F(MenuBarTest, theNicknameOrTheMaskedAccountIsShownAndResetBringsBackTheDefaults)
{
    AccountInfo_t info;
    info.account = "13800138000";
    m_bar.SetUserInfo(info);
    EXPECT_EQ(button("pushButton_UserInfo")->text(), "138****8000");
    info.nick_name = QString::fromUtf8("小安");
    m_bar.SetUserInfo(info);
    EXPECT_EQ(button("pushButton_UserInfo")->text(), QString::fromUtf8("小安"));
    m_bar.ResetUserInfo();
    EXPECT_EQ(button("pushButton_UserInfo")->text(), "user");
}

}  // namespace
