// The personal centre and the user-information editor in the main window, under a real
// window system: the menu button toggles the popup below it by clicks through the window,
// logout and closing put it away, a settings answer leaves as the window's request, and
// the nickname button shows the editor with fresh account data, whose changes show at once
// and whose account goes with the sign-out.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "Common/ConfigMgr.h"
#include "MainTestSupport.h"
#include "UI/MainWindow/PersonalCenter/UI_EditUserInfo.h"
#include "UI/MainWindow/PersonalCenter/UI_PersonalCenter.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_MenuBar.h"
#include "UiKit.h"

// Drives one real main window by clicks and direct slot calls and reads back what the popup and
// the editor show. The window stands without its controllers: m_signals records the requests it
// sends, in order, and nothing answers them. The popup and the editor are looked up among the
// top-level windows at every use, and the recorded names pile up over a whole test, so an
// unchanged list proves that a step sent nothing. The metatype declared here lets a QVariant carry
// the std::string of the nickname signal.
Q_DECLARE_METATYPE(std::string)

using uikit::child;

namespace {

class PersonalJoinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The road only notes the code, so the test process lives on after slot_CloseWindow and
        // can check it.
        m_window.SetExitRoad([this](int code) { m_exits << code; });
        m_window.move(20, 20);
        m_window.show();
        // The clicks go to the native window handle, which has to be on screen first; a failure
        // here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    QPushButton* button(const char* name) { return child<QPushButton>(&m_window, name); }
    UI_PersonalCenter* popup() { return uikit::topLevelOfType<UI_PersonalCenter>(); }
    UI_EditUserInfo* editor() { return uikit::topLevelOfType<UI_EditUserInfo>(); }
    // A click through the window system, with the time between press and release a hand
    // takes: what the press set off is delivered before the release.
    void clickMenuButton()
    {
        QWidget* menu = button("pushButton_menu");
        // The events are sent to the window and not to the button, so the button's centre is
        // converted to window coordinates.
        const QPoint at = menu->mapTo(&m_window, menu->rect().center());
        QTest::mousePress(m_window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        uikit::settle(50);
        QTest::mouseRelease(m_window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        uikit::settle(50);
    }

    UI_MainDlg m_window;
    // Declared after m_window because it takes its address; it is also destroyed before it.
    maintest::WindowSignals m_signals{&m_window};
    QList<int> m_exits;
};

AccountInfo_t annRecord()
{
    AccountInfo_t info;
    info.user_id = "u-ann";
    info.account = "ann@example.com";
    info.nick_name = "Ann";
    info.mail = "ann@example.com";
    info.phone = "4915112345678";
    return info;
}

TEST_F(PersonalJoinTest, theMenuButtonOpensThePopupBelowItAndASecondClickClosesIt)
{
    ASSERT_TRUE(button("pushButton_menu")->isEnabled());
    clickMenuButton();
    ASSERT_TRUE(uikit::waitFor([&] { return popup()->isVisible(); }));
    const QPoint corner = button("pushButton_menu")->mapToGlobal(QPoint(0, 0));
    // The popup sits 51 pixels left of the button's top left corner and 40 below it: a corner at
    // (900, 30) puts it at (849, 70).
    EXPECT_EQ(popup()->pos(), corner + QPoint(-51, 40));

    clickMenuButton();
    EXPECT_FALSE(popup()->isVisible()) << "the closing press does not reopen it";
    clickMenuButton();
    EXPECT_TRUE(uikit::waitFor([&] { return popup()->isVisible(); })) << "a third click opens it again";
    EXPECT_EQ(m_signals.names, QStringList()) << "opening asks nothing of the controllers";
}

TEST_F(PersonalJoinTest, logoutAndClosingPutThePopupAway)
{
    clickMenuButton();
    ASSERT_TRUE(uikit::waitFor([&] { return popup()->isVisible(); }));
    m_window.slot_Logout();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(m_signals.names, QStringList({"sig_Logout"}));

    // The next click needs an exposed window again after the logout.
    m_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    clickMenuButton();
    ASSERT_TRUE(uikit::waitFor([&] { return popup()->isVisible(); }));
    m_window.slot_CloseWindow();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(m_exits, QList<int>{0});
}

TEST_F(PersonalJoinTest, aConfirmedLanguageLeavesAsTheWindowsRequest)
{
    QList<int> languages;
    QObject::connect(&m_window, &UI_MainDlg::sig_ChangeLanguage, [&](LanguageStyle language) { languages << language; });
    clickMenuButton();
    ASSERT_TRUE(uikit::waitFor([&] { return popup()->isVisible(); }));
    uikit::click(child<QPushButton>(popup(), "pushButton_SystemSetting"));
    QWidget* settings = uikit::shownWindow("UI_SystemSetting");
    ASSERT_TRUE(settings);
    // QComboBox signals a change only when the index differs, so the box must not stand at 1
    // already. The change brings up the confirmation window used next.
    child<QComboBox>(settings, "comboBox_Language")->setCurrentIndex(1);
    uikit::click(child<QPushButton>(uikit::shownWindow("UI_ChangeLanguageTips"), "pushButton_Yes"));
    // Comparing the whole list also catches a request that is sent twice.
    EXPECT_EQ(languages, QList<int>{LANGUAGE_ENGLISH});
    EXPECT_EQ(ConfigMgr::getInstance()->GetCurLanguage(), "en-US");
}

TEST_F(PersonalJoinTest, theNicknameButtonShowsTheEditorWithFreshDataAndItsNicknameShowsAtOnce)
{
    // QSignalSpy looks up the argument types when it is built, so the name has to be registered
    // before that.
    qRegisterMetaType<std::string>("std::string");
    m_window.SetUserInfo(annRecord());
    QSignalSpy nicknames(&m_window, &UI_MainDlg::sig_ChangeUserNickName);

    uikit::click(button("pushButton_UserInfo"));
    // As nothing answers this request here, the name and id checked below come from the record
    // passed to SetUserInfo.
    EXPECT_EQ(m_signals.names, QStringList({"sig_GetUserInfo"}));
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(child<QLineEdit>(editor(), "lineEdit_Name")->text(), "Ann");
    EXPECT_EQ(child<QLabel>(editor(), "label_UserID")->text(), "u-ann");
    uikit::click(button("pushButton_UserInfo"));
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(m_signals.names, QStringList({"sig_GetUserInfo"})) << "hiding asks for nothing";

    uikit::click(button("pushButton_UserInfo"));
    auto* field = child<QLineEdit>(editor(), "lineEdit_Name");
    // Without clearing, the typed text would join the "Ann" already in the field.
    field->clear();
    uikit::typeText(field, QString::fromUtf8("安娜<b>"));
    uikit::click(child<QPushButton>(editor(), "ConfirmButton"));
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(nicknames.count(), 1);
    // The signal carries UTF-8: two characters of three bytes each and "<b>" make nine bytes, with
    // the tag kept as plain text.
    EXPECT_EQ(nicknames.at(0).at(0).value<std::string>(), "安娜<b>");
    EXPECT_EQ(button("pushButton_UserInfo")->text(), QString::fromUtf8("安娜<b>")) << "before any answer";
}

TEST_F(PersonalJoinTest, aForcedLogoutHidesTheEditorAndTheSignOutEmptiesIt)
{
    m_window.SetUserInfo(annRecord());
    uikit::click(button("pushButton_UserInfo"));
    ASSERT_TRUE(editor()->isVisible());
    m_window.slot_ForceLogout();
    EXPECT_FALSE(editor()->isVisible());

    // The forced logout is checked for hiding alone; the fields are read after this second step,
    // from the hidden editor.
    m_window.slot_Logout();
    for (const char* name : {"label_UserID", "label_UserPhone", "label_UserEmail"})
        EXPECT_EQ(child<QLabel>(editor(), name)->text(), QString()) << name;
    EXPECT_EQ(child<QLineEdit>(editor(), "lineEdit_Name")->text(), QString());
}

}  // namespace
