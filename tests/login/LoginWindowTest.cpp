// The login window as its composition root sees it: the page table walked through every
// event, the places of the card, the toast and the region picker, the overlay, the title
// buttons, and the texts of every page in both languages.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "LoginTestSupport.h"
#include "UI/Login/UI_CountryCode.h"
#include "UI/Login/UI_LoginTips.h"
#include "UI/Login/UI_MainLogin.h"
#include "UiKit.h"

using logintest::area;
using uikit::child;

namespace {

// Only the account varies between callers. The head picture is made by the helper, so the record
// carries a picture the test itself supplies.
LoggedInfo_t remembered(const QString& account)
{
    LoggedInfo_t info;
    info.nCountryCode = 49;
    info.sRegion = "eu";
    info.sAccount = account;
    info.sPassword = "Ann#pass-7391";
    info.sHeadPath = logintest::makePicture("last", {96, 96});
    return info;
}

// Each test gets its own fixture and so its own window, built in SetUp. No page, text or flag
// carries over from one test to the next.
class LoginWindowTest : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<UI_MainLogin>(); }

    // The walk below ties the indexes to the pages: 0 is page_Last, 1 is page_Next, 2 is page_App,
    // and 3 is the page shown while a login runs.
    int page() { return child<QStackedWidget>(window.get(), "stackedWidget")->currentIndex(); }
    QWidget* overlay() { return child<QWidget>(window.get(), "label_Overlay"); }
    UI_LoginTips* toast() { return uikit::childOfType<UI_LoginTips>(window.get()); }
    UI_CountryCode* picker() { return uikit::childOfType<UI_CountryCode>(window.get()); }
    // The page is looked up first and the button inside it, so a button of the same name on
    // another page cannot be picked by mistake.
    QPushButton* button(const char* page, const char* name)
    {
        return child<QPushButton>(child<QWidget>(window.get(), page), name);
    }
    QString field(const char* name) { return child<QLineEdit>(window.get(), name)->text(); }

    // Declared before the window, so the language is set before SetUp builds the window and is
    // released only after the window is destroyed. Swapping the two members would reverse that.
    uikit::LanguageScope english{"en-US"};
    std::unique_ptr<UI_MainLogin> window;
};

TEST_F(LoginWindowTest, startsHiddenWithFourPagesTheLoginAreasAndTheProductTitle)
{
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(child<QStackedWidget>(window.get(), "stackedWidget")->count(), 4);
    EXPECT_EQ(child<QTableWidget>(picker(), "tableWidget")->rowCount(), 248);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ombrel"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->minimumSize(), QSize(1440, 900));
    // This is the starting value that the end of pageTableWalk relies on: there a sign-out has
    // turned it to false.
    EXPECT_TRUE(window->IsContinuePlay());
}

// One walk through the page table: after each event the page, the window, the overlay,
// the Back button, the toast and the account field are as the table says.
TEST_F(LoginWindowTest, pageTableWalk)
{
    // One row is an event and the whole state expected after it. Fields that the event does not
    // touch are still listed, so an unwanted side effect fails the row too.
    struct Step {
        const char* event;
        std::function<void()> run;
        int page;
        bool shown, overlay, back, toast;
        const char* account;
    };
    // The returned step finds its button only when it runs, and it holds the two names by value
    // because it outlives this call.
    const auto click = [this](const char* page, const char* name) {
        return [this, page, name] { uikit::click(button(page, name)); };
    };
    // The rows depend on their order, since each starts from the state the one before left. The
    // toast appears with sig_PwdWrong and stays, Back appears with Switch Account and stays, and
    // the account text lasts from Switch Account until slot_Logout empties it. A new row in the
    // middle can therefore change what later rows must expect.
    const std::vector<Step> steps = {
        {"sig_LoginNext", [&] { window->slot_LoginNext(area("DE")); }, 1, true, false, false, false, ""},
        {"sig_Logging", [&] { window->slot_Logging(); }, 3, true, true, false, false, ""},
        {"sig_PwdWrong", [&] { window->slot_PwdWrong(); }, 3, true, true, false, true, ""},
        {"LoginFail", [&] { window->LoginFail(); }, 1, true, false, false, true, ""},
        {"sig_LoginLast", [&] { window->slot_LoginLast(remembered("last@x.co"), area("DE")); }, 0, true, false,
         false, true, ""},
        {"Switch Account", click("page_Last", "pushButton_switch"), 1, true, false, true, true, "last@x.co"},
        {"Back", click("page_Next", "pushButton_back"), 0, true, false, true, true, "last@x.co"},
        {"Download App", click("page_Last", "pushButton_App"), 2, true, false, true, true, "last@x.co"},
        {"Login with Password", click("page_App", "pushButton_LoginNext"), 1, true, false, true, true,
         "last@x.co"},
        {"sig_Logging again", [&] { window->slot_Logging(); }, 3, true, true, true, true, "last@x.co"},
        {"LoginSuccess", [&] { window->LoginSuccess(); }, 3, false, false, true, true, "last@x.co"},
        {"slot_Logout", [&] { window->slot_Logout(); }, 1, false, false, true, true, ""},
        {"sig_LoginNext after the sign-out", [&] { window->slot_LoginNext(area("DE")); }, 1, true, false, true,
         true, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.event);
        step.run();
        EXPECT_EQ(page(), step.page);
        EXPECT_EQ(window->isVisible(), step.shown);
        // A child of a hidden window is never visible in Qt, so the overlay is expected only while
        // the window itself is shown.
        EXPECT_EQ(overlay()->isVisible(), step.overlay && step.shown);
        // isHidden reads the button's own flag, not whether it can be seen. After the "Back" row
        // page 0 is current, yet the button on page_Next still counts as not hidden.
        EXPECT_EQ(!button("page_Next", "pushButton_back")->isHidden(), step.back);
        // isVisibleTo asks whether the toast would show if the window did, so the LoginSuccess row
        // can expect true although the window is hidden.
        EXPECT_EQ(toast()->isVisibleTo(window.get()), step.toast);
        EXPECT_EQ(field("lineEdit_User"), QString(step.account));
    }
    // Read after the whole walk: LoginFail came after sig_PwdWrong, and no later row may have
    // replaced its text.
    EXPECT_EQ(child<QLabel>(toast(), "label_text")->text(),
              QStringLiteral("Network error. Check your network and try again."))
        << "LoginFail shows the network toast";
    EXPECT_FALSE(window->IsContinuePlay()) << "a sign-out ends the continued live view";
}

TEST_F(LoginWindowTest, switchAccountClearsThePasswordField)
{
    window->slot_LoginNext(area("DE"));
    // The text is typed on page 1 before the remembered account leads to page 0, so the switch
    // back has something to clear.
    uikit::typeText(child<QLineEdit>(window.get(), "lineEdit_Pwd"), "typed#pass");
    window->slot_LoginLast(remembered("last@x.co"), area("DE"));
    uikit::click(button("page_Last", "pushButton_switch"));
    EXPECT_EQ(field("lineEdit_Pwd"), QString());
}

TEST_F(LoginWindowTest, cardToastAndPickerSitWhereTheDesignPutsThem)
{
    window->move(0, 0);
    window->slot_LoginNext(area("US"));
    uikit::settle();
    EXPECT_EQ(child<QWidget>(window.get(), "stackedWidget")->geometry().topLeft(), QPoint(946, 262));
    window->slot_PwdWrong();
    EXPECT_EQ(toast()->pos(), QPoint(947, 649));

    QWidget* region = child<QWidget>(window.get(), "lineEdit_Region");
    // Two window positions show that the picker follows the window: at (120, 70) it must open at
    // (1091, 451), not at (971, 381) again.
    for (const QPoint& at : {QPoint(0, 0), QPoint(120, 70)}) {
        window->move(at);
        uikit::settle();
        uikit::click(child<QPushButton>(region, "pushButton_Action"));
        ASSERT_TRUE(picker()->isVisible());
        EXPECT_EQ(picker()->pos(), window->pos() + QPoint(971, 381));
        // Hidden again so that the visibility check of the next pass can only be met by a new
        // click.
        picker()->hide();
    }
}

TEST_F(LoginWindowTest, pickedAreaReachesTheAccountPage)
{
    window->slot_LoginNext(area("US"));
    uikit::click(child<QPushButton>(child<QWidget>(window.get(), "lineEdit_Region"), "pushButton_Action"));
    auto* table = child<QTableWidget>(picker(), "tableWidget");
    ASSERT_TRUE(table->item(0, 0)->text().endsWith("United States of America")) << "the held area first";
    // visualItemRect gives viewport coordinates, so the row has to be scrolled into view before
    // its centre can be clicked.
    table->scrollToItem(table->item(5, 0));
    // Two spaces separate the parts of the cell text, and the last part is the name that the
    // region field must end with.
    const QString name = table->item(5, 0)->text().split("  ").last();
    uikit::click(table->viewport(), Qt::LeftButton, table->visualItemRect(table->item(5, 0)).center());
    EXPECT_TRUE(field("lineEdit_Region").endsWith(" " + name));
}

TEST_F(LoginWindowTest, overlayHalvesTheBackground)
{
    window->slot_LoginNext(area("US"));
    // The card starts at x = 946, so this point shows plain background both before and after the
    // page changes.
    const QPoint outsideTheCard(300, 500);
    const QColor bare = uikit::pixel(window.get(), outsideTheCard);
    window->slot_Logging();
    const QColor dimmed = uikit::pixel(window.get(), outsideTheCard);
    // Each channel is halved with integer division and may be off by 2: a bare value of 101 gives
    // 50, so 48 to 52 pass.
    for (auto channel : {&QColor::red, &QColor::green, &QColor::blue})
        EXPECT_NEAR((dimmed.*channel)(), (bare.*channel)() / 2, 2);
    EXPECT_EQ(overlay()->geometry(), QRect(0, 0, 1440, 900));
}

TEST_F(LoginWindowTest, closeButtonEndsTheEventLoopWithZero)
{
    window->slot_LoginNext(area("US"));
    // A loop that does not end gives an empty result, which is not equal to 0, so the test also
    // fails when the click ends nothing.
    EXPECT_EQ(uikit::exitCodeOf([&] { uikit::click(child<QPushButton>(window.get(), "pushButton_close")); }), 0);
}

TEST_F(LoginWindowTest, returnOnTheWindowIsOnlyLogged)
{
    window->slot_LoginNext(area("US"));
    QSignalSpy sent(window.get(), &UI_MainLogin::LoginSignal);
    // Set just before the key press, so log lines from building and showing the window do not
    // count.
    const testsupport::LogMark mark;
    uikit::pressKey(window.get(), Qt::Key_Return);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_TRUE(mark.contains("keyPressEvent"));
}

TEST(LoginWindowTextsTest, noPageShowsARawKeyInEitherLanguage)
{
    for (const QString& code : uikit::languages()) {
        // Language first, window second: the window takes its texts while the scope is in force,
        // and is destroyed before the scope ends.
        uikit::LanguageScope language(code);
        UI_MainLogin window;
        window.slot_LoginLast(remembered("last@x.co"), area("GB"));
        window.slot_LoginErrorResp();
        auto* pages = child<QStackedWidget>(&window, "stackedWidget");
        for (int page = 0; page < pages->count(); ++page) {
            // The index is set directly, which reaches every page without going through the events
            // that normally lead there.
            pages->setCurrentIndex(page);
            EXPECT_EQ(uikit::rawKeysShown(&window), QStringList()) << code.toStdString() << " page " << page;
        }
    }
}

}  // namespace
