// The login window's dialogs as real widgets: the verification-code dialog with its
// masks, countdown and errors, the upgrade and server-stop notice, the help centre with
// its copy tip, and the window's side of them: the overlay, the version offers, the only
// addresses it opens, "Contact Us" and the forced exit (in a child process).

#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "BL/utils/httpsrequest.h"
#include "ChildProcess.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "LogCapture.h"
#include "LoginTestSupport.h"
#include "TempHome.h"
#include "UI/Login/UI_CustomerServiceCenter.h"
#include "UI/Login/UI_MainLogin.h"
#include "UI/Login/UI_UpgradeNotice.h"
#include "UI/Login/UI_VerificationCode.h"
#include "UI/MainWindow/UI_PopupTips.h"
#include "UiKit.h"

using logintest::codeTip;
using uikit::child;

namespace {

// Background of the resend button while the count runs; kReadyRed replaces it when the count is
// over. Both are compared with a tolerance of 3.
const QColor kCountingRed(0xEF, 0x99, 0x9F);
const QColor kReadyRed(0xD7, 0x00, 0x10);

// ---- the verification-code dialog ---------------------------------------------------------

class CodeDialogTest : public ::testing::Test {
protected:
    QTimer* countdown() { return uikit::childOfType<QTimer>(&dialog); }
    QPushButton* resend() { return child<QPushButton>(&dialog, "pushButton_SendAgain"); }
    QString tips() { return child<QLabel>(&dialog, "label_Tips")->text(); }
    QString error() { return child<QLabel>(&dialog, "label_Error")->text(); }
    // The six cells are numbered from 1, not from 0.
    QLineEdit* cell(int n) { return child<QLineEdit>(&dialog, QString("lineEdit_%1").arg(n)); }
    // Joins the cells into one string with an underscore for each empty one, so gaps show: 1, 2
    // and 3 in the first cells give "123___".
    QString digits()
    {
        QString all;
        for (int n = 1; n <= 6; ++n)
            all += cell(n)->text().isEmpty() ? QStringLiteral("_") : cell(n)->text();
        return all;
    }
    // Samples a point near the corner, clear of the caption, so that it gives the background
    // colour.
    QColor resendColour() { return uikit::pixel(resend(), QPoint(6, 6)); }

    uikit::LanguageScope english{"en-US"};
    UI_VerificationCode dialog;
};

// Digits keep the first three and what follows the seventh: 13812345678 gives 138****5678, and
// 12345 gives 123****. With an "@", the part before the first one keeps its first and last
// character, or just the one it has. Accounts that fit neither form are shown unmasked and leave
// an error line in the log. Digits get 5 minutes, the other rows 30.
TEST_F(CodeDialogTest, tipShowsTheMaskedAccountAndHowLongTheCodeHolds)
{
    const struct {
        const char* account;
        const char* masked;
        const char* minutes;
        const char* errorLine;  // "" when none
    } rows[] = {
        {"13812345678", "138****5678", "5", ""},
        {"12345", "123****", "5", ""},
        {"1234567", "123****", "5", ""},
        {"abc+1", "abc+1", "30", "E The mobile phone number or email address cannot be encrypted!"},
        {"a@x.com", "a***@x.com", "30", ""},
        {"ab@x.com", "a***b@x.com", "30", ""},
        {"abcd@x.com", "a***d@x.com", "30", ""},
        {"@x.com", "@x.com", "30", "E contains NOT match the indexOf, acc:@x.com"},
        {"a@b@c.com", "a***@b@c.com", "30", ""},
        // A "%2" in the account is text, not the place of the validity.
        {"a%2b@x.co", "a***b@x.co", "30", ""},
        {"a@x%2.co", "a***@x%2.co", "30", ""},
        {"a%2b", "a%2b", "30", "E The mobile phone number"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.account);
        // A new mark for each row limits the search to the lines logged since, so an error from an
        // earlier row is not counted.
        const testsupport::LogMark mark;
        dialog.ShowVerification(row.account);
        EXPECT_EQ(tips(), codeTip(row.minutes, QString::fromUtf8(row.masked)));
        // Tests the first character: an empty string stands for a row that must log no error.
        if (*row.errorLine)
            EXPECT_TRUE(mark.contains(row.errorLine));
        else
            EXPECT_FALSE(mark.contains("E ")) << "no error line";
    }
    // Plain text keeps an account containing markup characters from being rendered as markup.
    EXPECT_EQ(child<QLabel>(&dialog, "label_Tips")->textFormat(), Qt::PlainText);
}

TEST_F(CodeDialogTest, countdownRunsFrom120ToReadyWithItsColours)
{
    dialog.ShowVerification("13812345678");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(resend()->text(), QStringLiteral("Retrieve (120s)"));
    EXPECT_TRUE(uikit::sameColor(resendColour(), kCountingRed, 3)) << resendColour().name().toStdString();
    EXPECT_EQ(countdown()->interval(), 1000);
    // Fires the one-second timer 119 times without waiting: 120 - 119 leaves 1.
    uikit::fire(countdown(), 119);
    EXPECT_EQ(resend()->text(), QStringLiteral("Retrieve (1s)"));
    // The 120th tick ends the count: the number goes, the caption keeps its trailing space, the
    // timer stops and the colour changes.
    uikit::fire(countdown());
    EXPECT_EQ(resend()->text(), QStringLiteral("Retrieve "));
    EXPECT_FALSE(countdown()->isActive());
    EXPECT_TRUE(uikit::sameColor(resendColour(), kReadyRed, 3)) << resendColour().name().toStdString();
}

TEST_F(CodeDialogTest, resendTakesOneClickAndOnlyOnceTheCountIsOver)
{
    QSignalSpy again(&dialog, &UI_VerificationCode::sig_SendAgain);
    dialog.ShowVerification("13812345678");
    // The button takes no clicks while the count runs, so repeated clicking asks for nothing.
    for (int i = 0; i < 3; ++i)
        uikit::click(resend());
    EXPECT_EQ(again.count(), 0) << "clicks while counting";
    uikit::fire(countdown(), 120);
    uikit::click(resend());
    // The first click after the count uses up the button. It stays without effect until
    // ShowVerification starts another count, so a double click sends one request.
    uikit::click(resend());
    EXPECT_EQ(again.count(), 1);
    EXPECT_EQ(resend()->text(), QStringLiteral("Retrieve ")) << "a click starts no count";
    EXPECT_FALSE(countdown()->isActive());
    // Stands for the answer to the request: showing the dialog again starts the count that makes
    // the button usable once more.
    dialog.ShowVerification("13812345678");
    uikit::fire(countdown(), 120);
    uikit::click(resend());
    EXPECT_EQ(again.count(), 2) << "the next count ends ready again";
}

TEST_F(CodeDialogTest, showingAgainRestartsTheCountClearsTheErrorAndKeepsTheDigits)
{
    dialog.ShowVerification("13812345678");
    uikit::fire(countdown(), 60);
    EXPECT_EQ(resend()->text(), QStringLiteral("Retrieve (60s)"));
    // Leaves an error and three digits behind, so the next showing has something to clear and
    // something to keep.
    dialog.SetCodeError(CODE_WRONG);
    cell(1)->setFocus();
    uikit::typeIntoFocus(&dialog, "123");
    uikit::click(child<QPushButton>(&dialog, "pushButton_Close"));
    dialog.ShowVerification("13812345678");
    EXPECT_EQ(resend()->text(), QStringLiteral("Retrieve (120s)"));
    EXPECT_EQ(error(), QString());
    // Unlike the count and the error, the digits typed so far survive closing and showing.
    EXPECT_EQ(digits(), "123___");
}

TEST_F(CodeDialogTest, theSixthDigitSendsTheCodeAndEveryLaterEditAgain)
{
    QSignalSpy sent(&dialog, &UI_VerificationCode::sig_EnterCode);
    dialog.ShowVerification("13812345678");
    cell(1)->setFocus();
    uikit::typeIntoFocus(&dialog, "12345");
    EXPECT_EQ(sent.count(), 0) << "five cells";
    uikit::typeIntoFocus(&dialog, "6");
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toString(), QStringLiteral("123456"));
    cell(3)->setFocus();
    // Typing into a full cell replaces its digit: 123456 with a 9 in the third cell becomes
    // 129456, and since all six cells are filled the code goes out again.
    uikit::typeIntoFocus(&dialog, "9");
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent.at(1).at(0).toString(), QStringLiteral("129456"));
    // QLineEdit reports setText through textChanged but not through textEdited. A cell filled by
    // the program must not count as typing, or it would send a code the user did not enter.
    cell(4)->setText("7");
    EXPECT_EQ(sent.count(), 2) << "the program's own changes send nothing";
}

TEST_F(CodeDialogTest, errorsShowTheirTextAndAnyOtherKindEmptiesTheLine)
{
    // The position in this list is the error kind, so the order matters: 0 expired, 1 wrong, 2 too
    // frequent, 3 daily limit.
    const char* texts[] = {"Verification code expired. Please get a new one.", "Incorrect verification code",
                           "Verification code request too frequent. Please wait and try again.",
                           "Daily verification code limit reached. Please try again tomorrow."};
    for (int kind = 0; kind < 4; ++kind) {
        dialog.SetCodeError(kind);
        EXPECT_EQ(error(), QString(texts[kind]));
    }
    // The values just outside the range 0 to 3. An error is set first each time, so the check
    // proves that the line is emptied and not merely that it was empty.
    for (int kind : {4, -1}) {
        dialog.SetCodeError(CODE_WRONG);
        dialog.SetCodeError(kind);
        EXPECT_EQ(error(), QString()) << kind;
    }
}

TEST_F(CodeDialogTest, closeHidesAndCancelsWhileTheCountGoesOn)
{
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    dialog.ShowVerification("13812345678");
    QSignalSpy cancelled(&dialog, &UI_VerificationCode::sig_CancelInputLoginCode);
    uikit::click(child<QPushButton>(&dialog, "pushButton_Close"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(cancelled.count(), 1);
    // Closing does not stop the timer. The tick fired below takes the hidden dialog's count from
    // 120 to 119, so hiding the dialog is no way round the wait.
    ASSERT_TRUE(countdown()->isActive());
    uikit::fire(countdown());
    EXPECT_EQ(resend()->text(), QStringLiteral("Retrieve (119s)"));
}

// ---- the upgrade and server-stop notice ----------------------------------------------------

class NoticeTest : public ::testing::Test {
protected:
    QPushButton* button(const char* name) { return child<QPushButton>(notice.get(), name); }

    uikit::LanguageScope english{"en-US"};
    // Held by pointer so that a test can put a new notice in its place for each row.
    std::unique_ptr<UI_UpgradeNotice> notice = std::make_unique<UI_UpgradeNotice>();
};

TEST_F(NoticeTest, buttonsActByTheStoredType)
{
    const char* const url = "https://dl.example.com/ombrel.exe";
    // Each row is one click: the type, the button, whether the notice is still up afterwards, and
    // how often each signal must have come. Close on a stop notice ends the event loop and has its
    // own test. For an unknown type such as 4242, the buttons do nothing and the notice stays.
    const struct {
        int type;
        const char* button;
        bool shownAfter;
        int known, contact, start, cancel, exit;
    } rows[] = {
        {_ServerStop, "pushButton_Ok", false, 1, 0, 0, 0, 0},
        {_ServerStop, "pushButton_Cancel", true, 0, 1, 0, 0, 0},
        {_EnableUpgrade, "pushButton_Ok", true, 0, 0, 1, 0, 0},
        {_EnableUpgrade, "pushButton_Cancel", false, 0, 0, 0, 1, 0},
        {_EnableUpgrade, "pushButton_Close", false, 0, 0, 0, 1, 0},
        {_ForceUpgrade, "pushButton_Ok", true, 0, 0, 1, 0, 0},
        {_ForceUpgrade, "pushButton_Cancel", true, 0, 0, 0, 0, 1},
        {4242, "pushButton_Ok", true, 0, 0, 0, 0, 0},
        {4242, "pushButton_Cancel", true, 0, 0, 0, 0, 0},
        {4242, "pushButton_Close", true, 0, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " " + row.button);
        // A new notice for each row keeps the type and visibility left by one click out of the
        // next. The spies are created after it and end with the iteration, before the notice is
        // replaced.
        notice = std::make_unique<UI_UpgradeNotice>();
        QSignalSpy known(notice.get(), &UI_UpgradeNotice::sig_Known);
        QSignalSpy contact(notice.get(), &UI_UpgradeNotice::sig_ContactUs);
        QSignalSpy start(notice.get(), &UI_UpgradeNotice::sig_StartUpgrade);
        QSignalSpy cancel(notice.get(), &UI_UpgradeNotice::sig_CancelUpgrade);
        QSignalSpy exit(notice.get(), &UI_UpgradeNotice::sig_ForceExit);
        // The address is stored before the notice is shown, and sig_StartUpgrade later carries it
        // as its argument.
        notice->SetUpgradeUrl(url);
        notice->SetNoticeType("text", row.type);
        // isHidden tells whether the button itself was hidden, whatever the state of its window. A
        // forced upgrade offers no Close button.
        EXPECT_EQ(!button("pushButton_Close")->isHidden(), row.type != _ForceUpgrade);
        uikit::click(button(row.button));
        EXPECT_EQ(notice->isVisible(), row.shownAfter);
        EXPECT_EQ(known.count(), row.known);
        EXPECT_EQ(contact.count(), row.contact);
        EXPECT_EQ(start.count(), row.start);
        EXPECT_EQ(cancel.count(), row.cancel);
        EXPECT_EQ(exit.count(), row.exit);
        if (row.start) {
            EXPECT_EQ(start.at(0).at(0).toString(), QString(url));
        }
    }
}

TEST_F(NoticeTest, captionsFollowTheType)
{
    const struct {
        int type;
        const char *title, *ok, *cancel;
    } rows[] = {
        {_ServerStop, "Server Maintenance Notice", "OK", "Contact Us"},
        {_EnableUpgrade, "Latest Version", "Upgrade", "Cancel"},
        {_ForceUpgrade, "Latest Version", "Upgrade Now", "Exit"},
    };
    // One notice runs through the types in turn, so each call must replace the captions left by
    // the one before.
    for (const auto& row : rows) {
        notice->SetNoticeType("text", row.type);
        EXPECT_EQ(child<QLabel>(notice.get(), "label_Title")->text(), QString(row.title));
        EXPECT_EQ(button("pushButton_Ok")->text(), QString(row.ok));
        EXPECT_EQ(button("pushButton_Cancel")->text(), QString(row.cancel));
    }
    EXPECT_EQ(notice->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("ombrel"));
}

TEST_F(NoticeTest, aForcedUpgradeStaysUntilAnOptionalOneReplacesIt)
{
    QSignalSpy cancel(notice.get(), &UI_UpgradeNotice::sig_CancelUpgrade);
    notice->SetNoticeType("text", _ForceUpgrade);
    // QWidget::close returns false when the widget refuses the close event, so Alt+F4 cannot get
    // past a required upgrade.
    EXPECT_FALSE(notice->close());
    EXPECT_TRUE(notice->isVisible());
    // Changing the type lifts the lock and brings the Close button back on the same, still visible
    // window.
    notice->SetNoticeType("text", _EnableUpgrade);
    EXPECT_FALSE(button("pushButton_Close")->isHidden());
    EXPECT_TRUE(notice->close()) << "Alt+F4 closes an optional upgrade";
    EXPECT_FALSE(notice->isVisible());
    // Closing through the window system sends no cancel signal, unlike a click on the notice's own
    // Close or Cancel button.
    EXPECT_EQ(cancel.count(), 0);
}

TEST_F(NoticeTest, stopNoticeCloseButtonEndsTheEventLoopWithZeroWhileAltF4OnlyClosesIt)
{
    notice->SetNoticeType("text", _ServerStop);
    // Runs an event loop for up to 300 ms; an empty result means nothing ended it in that time.
    EXPECT_FALSE(uikit::exitCodeOf([&] { notice->close(); }, 300).has_value()) << "the event loop goes on";
    EXPECT_FALSE(notice->isVisible());
    notice->SetNoticeType("text", _ServerStop);
    // The same notice, closed by its own button, ends the event loop with exit code 0. The two
    // ways of closing must therefore stay apart in the dialog.
    EXPECT_EQ(uikit::exitCodeOf([&] { uikit::click(button("pushButton_Close")); }), 0);
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(NoticeTest, aShownNoticeChangesInPlaceAndShowsTheTextAsWritten)
{
    const testsupport::LogMark mark;
    notice->SetNoticeType("first", _EnableUpgrade);
    // The tags are there to show that the text is displayed as written and not rendered as bold.
    const QString second = QStringLiteral("Version: V2.0\n\n<b>Fixes</b>");
    notice->SetNoticeType(second, _ForceUpgrade);
    int shown = 0;
    // Each comparison adds 0 or 1. Two calls must leave one such line, because the second one
    // finds the notice already shown and just changes it.
    for (const std::string& line : mark.lines())
        shown += line.find("SetNoticeType type") != std::string::npos;
    EXPECT_EQ(shown, 1);
    auto* content = child<QLabel>(notice.get(), "label_Content");
    EXPECT_EQ(content->text(), second);
    EXPECT_EQ(content->textFormat(), Qt::PlainText);
}

TEST_F(NoticeTest, longTextScrollsAndTheButtonsStay)
{
    notice->SetNoticeType("short", _EnableUpgrade);
    uikit::settle();
    // Taken after the layout has settled, as the place the button must keep when the text grows.
    const QRect okBefore = button("pushButton_Ok")->geometry();
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QString("Fix %1: the player keeps its picture after a reconnect.").arg(i);
    notice->SetNoticeType(lines.join("\n"), _EnableUpgrade);
    uikit::settle();
    const QScrollBar* bar = child<QScrollArea>(notice.get(), "scrollArea")->verticalScrollBar();
    // A maximum above 0 means the text is taller than the view, so the 40 lines scroll instead of
    // enlarging the notice.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->width(), 4) << "the notice's thin bar";
    EXPECT_EQ(button("pushButton_Ok")->geometry(), okBefore);
    EXPECT_EQ(notice->size(), QSize(412, 267));
}

// ---- the help centre -------------------------------------------------------------------------

class HelpCenterTest : public ::testing::Test {
protected:
    UI_PopupTips* tip() { return uikit::topLevelOfType<UI_PopupTips>(); }
    QTimer* tipTimer() { return uikit::childOfType<QTimer>(tip()); }
    void copy() { uikit::click(child<QPushButton>(&help, "pushButton_copyEmail")); }
    // Centres the tip under the popup with a gap of 20. For a popup 400 wide at x = 300 and a tip
    // 100 wide, x would be 300 + 200 - 50 = 450. Each half is rounded down by itself, which
    // matters for odd widths.
    QPoint tipPlace()
    {
        const QRect popup = help.geometry();
        return {popup.x() + popup.width() / 2 - tip()->width() / 2, popup.y() + popup.height() + 20};
    }

    uikit::LanguageScope english{"en-US"};
    UI_CustomerServiceCenter help;
};

TEST_F(HelpCenterTest, showsOnlyTheMailRowWithTheServiceAddressWhereItWas)
{
    // Moved before it is shown, to prove that showing the window does not put it somewhere else.
    help.move(123, 77);
    help.HandleNavlo();
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.pos(), QPoint(123, 77));
    const QString address = trKey("Quarn Mail");
    // The address comes from the translation table. The key has no "@", so this check also fails
    // if the key itself came back untranslated.
    EXPECT_TRUE(address.contains('@')) << address.toStdString();
    EXPECT_EQ(child<QLabel>(&help, "label_usermail")->text(), address);
    for (const char* name : {"label_mail", "label_usermail", "pushButton_copyEmail", "labelLine_Email"})
        EXPECT_TRUE(child<QWidget>(&help, name)->isVisible()) << name;
    // The rows for online service and phone exist in the window but must stay hidden, leaving the
    // mail row as the one on offer.
    for (const char* name : {"label_onlineService", "pushButton_onlineService", "label_phone", "label_userphone",
                             "pushButton_copyPhone", "labelLine_Phone", "labelLine_Service"})
        EXPECT_FALSE(child<QWidget>(&help, name)->isVisible()) << name;
    EXPECT_EQ(help.windowModality(), Qt::ApplicationModal);
}

TEST_F(HelpCenterTest, copyPutsTheAddressOnTheClipboardWithATipCentredBelow)
{
    help.HandleNavlo();
    // Two places, because the tip has to follow the popup each time and not keep the position
    // worked out for the first copy.
    for (const QPoint& at : {QPoint(300, 200), QPoint(640, 420)}) {
        help.move(at);
        uikit::settle();
        // A known text on the clipboard beforehand shows that the click really replaced it, above
        // all in the second round.
        uikit::setClipboardText("before");
        copy();
        EXPECT_EQ(uikit::clipboardText(), trKey("Quarn Mail"));
        ASSERT_TRUE(tip()->isVisible());
        EXPECT_EQ(child<QLabel>(tip(), "TipLabel")->text(), QStringLiteral("Copied"));
        EXPECT_EQ(tip()->pos(), tipPlace()) << "popup at " << at.x() << "," << at.y();
        // Ends the tip at once instead of waiting for its second, so the next round starts without
        // one.
        uikit::fire(tipTimer());
    }
}

TEST_F(HelpCenterTest, twoCopiesWithinASecondShowOneTipGoneASecondAfterTheFirst)
{
    help.HandleNavlo();
    QElapsedTimer clock;
    clock.start();
    copy();
    uikit::settle(300);
    // The time left after about 300 ms. If the second copy restarted the timer, the value read
    // after it would be larger.
    const int remaining = tipTimer()->remainingTime();
    copy();
    EXPECT_LE(tipTimer()->remainingTime(), remaining) << "the second copy does not extend the tip";
    ASSERT_TRUE(uikit::waitFor([&] { return !tip()->isVisible(); }, 3000));
    // Allows 50 ms less than a full second, because Qt's default coarse timers may fire up to 5%
    // early.
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_EQ(uikit::clipboardText(), trKey("Quarn Mail"));
}

TEST_F(HelpCenterTest, aSecondAnswerShowsTheSameWindowAgain)
{
    help.HandleNavlo();
    // A repeated answer must reuse the window: the lookup below still has to find this object,
    // with the same rows shown and hidden.
    help.HandleNavlo();
    EXPECT_EQ(uikit::topLevelOfType<UI_CustomerServiceCenter>(), &help);
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(child<QLabel>(&help, "label_usermail")->text(), trKey("Quarn Mail"));
    EXPECT_FALSE(child<QWidget>(&help, "pushButton_copyPhone")->isVisible());
}

TEST_F(HelpCenterTest, closeHidesAndSignals)
{
    help.HandleNavlo();
    QSignalSpy closed(&help, &UI_CustomerServiceCenter::sig_Close);
    uikit::click(child<QPushButton>(&help, "pushButton_Close"));
    EXPECT_FALSE(help.isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(HelpCenterTest, onlineServiceWithoutAConfiguredChatOpensNothing)
{
    uikit::UrlRecorder desktop;
    // The id holds a space, "&" and "=", characters with a meaning of their own inside an address.
    help.SetServiceUserId("u 1&k=x");
    help.HandleNavlo();
    // The button is hidden, so it is pressed through click(), which works on an enabled button
    // without the mouse. With no chat address set up, the click still closes the help centre but
    // opens nothing.
    child<QPushButton>(&help, "pushButton_onlineService")->click();
    EXPECT_FALSE(help.isVisible());
    EXPECT_TRUE(desktop.urls().isEmpty());
}

// ---- the window's side ------------------------------------------------------------------

class LoginWindowDialogsTest : public ::testing::Test {
protected:
    // Building the window also creates its three dialogs, which are then found among the top-level
    // windows. GoogleTest skips the test body when an ASSERT fails here, so the tests can use the
    // pointers without checking them.
    void SetUp() override
    {
        window = std::make_unique<UI_MainLogin>();
        code = uikit::topLevelOfType<UI_VerificationCode>();
        notice = uikit::topLevelOfType<UI_UpgradeNotice>();
        help = uikit::topLevelOfType<UI_CustomerServiceCenter>();
        ASSERT_TRUE(code && notice && help);
    }

    QWidget* overlay() { return child<QWidget>(window.get(), "label_Overlay"); }
    QString codeError() { return child<QLabel>(code, "label_Error")->text(); }
    QString noticeText() { return child<QLabel>(notice, "label_Content")->text(); }
    // Presses the notice's OK button, which means "Upgrade" when an upgrade offer is showing.
    void upgrade() { uikit::click(child<QPushButton>(notice, "pushButton_Ok")); }

    uikit::LanguageScope english{"en-US"};
    std::unique_ptr<UI_MainLogin> window;
    UI_VerificationCode* code = nullptr;
    UI_UpgradeNotice* notice = nullptr;
    UI_CustomerServiceCenter* help = nullptr;
};

TEST_F(LoginWindowDialogsTest, dialogsAreWindowsOfTheirOwnStartingHidden)
{
    // The casts give the three pointers one common type, without which the list in braces could
    // not be looped over.
    for (QWidget* dialog : {static_cast<QWidget*>(code), static_cast<QWidget*>(notice), static_cast<QWidget*>(help)}) {
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(LoginWindowDialogsTest, theOverlayFollowsTheCodeDialog)
{
    window->slot_LoginNext(logintest::area("US"));
    // The steps form one sequence, and each starts from the state the previous one left. The toast
    // step, for instance, must keep the "Incorrect verification code" set just before it, so the
    // order cannot be changed freely.
    const struct {
        const char* event;
        std::function<void()> run;
        bool dialog, overlay;
        const char* error;
    } steps[] = {
        {"code sent", [&] { window->slot_showVerification("13812345678"); }, true, true, ""},
        {"closed", [&] { uikit::click(child<QPushButton>(code, "pushButton_Close")); }, false, false, ""},
        {"too often", [&] { window->slot_RequestCodeTooOften("13812345678"); }, true, true,
         "Verification code request too frequent. Please wait and try again."},
        {"wrong code", [&] { window->slot_CodeWrong(); }, true, true, "Incorrect verification code"},
        {"a toast", [&] { window->slot_LoginErrorResp(); }, true, true, "Incorrect verification code"},
        {"daily limit", [&] { window->slot_RequestCodeOvermuch("13812345678"); }, true, true,
         "Daily verification code limit reached. Please try again tomorrow."},
        {"expired", [&] { window->slot_CodeExpried(); }, true, true,
         "Verification code expired. Please get a new one."},
        {"accepted: logging in", [&] { window->slot_Logging(); }, true, true,
         "Verification code expired. Please get a new one."},
        {"cloud sign-in failed", [&] { window->LoginFail(); }, false, false, ""},
        {"code sent again", [&] { window->slot_showVerification("13812345678"); }, true, true, ""},
        {"cloud sign-in succeeded", [&] { window->LoginSuccess(); }, false, false, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.event);
        step.run();
        EXPECT_EQ(code->isVisible(), step.dialog);
        // Reads the overlay's own flag. isVisible would also depend on the window, which
        // LoginSuccess hides.
        EXPECT_EQ(!overlay()->isHidden(), step.overlay);
        // The error text is compared only while the dialog is up; the empty strings in the closing
        // steps are not checked.
        if (step.dialog) {
            EXPECT_EQ(codeError(), QString(step.error));
        }
    }
    EXPECT_EQ(child<QStackedWidget>(window.get(), "stackedWidget")->currentIndex(), UI_MainLogin::PageNext)
        << "LoginFail's page; LoginSuccess keeps it";
}

TEST_F(LoginWindowDialogsTest, dialogRequestsBecomeTheWindowsOwn)
{
    // The spies listen to the window, not to the dialog, so they prove that the dialog's signals
    // are passed on together with the code.
    QSignalSpy again(window.get(), &UI_MainLogin::sig_SendAgain);
    QSignalSpy entered(window.get(), &UI_MainLogin::sig_EnterCode);
    window->slot_showVerification("13812345678");
    child<QLineEdit>(code, "lineEdit_1")->setFocus();
    uikit::typeIntoFocus(code, "246810");
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).toString(), QStringLiteral("246810"));
    uikit::fire(uikit::childOfType<QTimer>(code), 120);
    uikit::click(child<QPushButton>(code, "pushButton_SendAgain"));
    EXPECT_EQ(again.count(), 1);
}

TEST_F(LoginWindowDialogsTest, onlyANewerVersionIsOfferedAndOnlyWhenTheSwitchIsOn)
{
    // The installed version is 1.0.1, so 1.0.2 and 1.2.0 are offered. Equal, older and empty
    // versions are not, even when forced, and a switched-off offer is dropped although its version
    // is newer.
    const struct {
        const char* what;
        bool enable, force;
        const char* version;
        int shownAs;  // 0: nothing shown
    } rows[] = {
        {"newer, forced", true, true, "1.2.0", _ForceUpgrade},
        {"newer, optional", true, false, "1.0.2", _EnableUpgrade},
        {"the installed version, forced", true, true, "1.0.1", 0},
        {"older, forced", true, true, "1.0.0", 0},
        {"older, optional", true, false, "0.9", 0},
        {"no version", true, true, "", 0},
        {"switched off", false, true, "1.2.0", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Hidden before each row, so a visible notice can only come from this row's call.
        notice->hide();
        window->slot_VersionUpgradeInfo(row.enable, row.force, row.version, "Fixes", "https://dl.example.com/x");
        EXPECT_EQ(notice->isVisible(), row.shownAs != 0);
        if (row.shownAs) {
            EXPECT_EQ(noticeText(), QString("Version: V") + row.version + "\n\nFixes");
            // The Close button tells the two kinds apart: an optional upgrade has it, a forced one
            // does not.
            EXPECT_EQ(!child<QWidget>(notice, "pushButton_Close")->isHidden(), row.shownAs == _EnableUpgrade);
        }
    }
}

TEST_F(LoginWindowDialogsTest, upgradeOpensOnlyWebAddresses)
{
    // The recorder is given the refused schemes as well, so that an address wrongly opened would
    // be recorded and fail the row.
    uikit::UrlRecorder desktop({"http", "https", "file", "smb", "javascript", "ombrel", "mailto"});
    const struct {
        const char* url;
        bool opened;
    } rows[] = {
        {"https://dl.example.com/ombrel-1.2.0.exe", true},
        {"http://dl.example.com/ombrel-1.2.0.exe", true},
        {"file:///etc/passwd", false},
        {"smb://h/x", false},
        {"javascript:alert(1)", false},
        {"ombrel://open?x=1", false},
        {"", false},
        {"http://[::1", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        desktop.clear();
        // The notice from the previous row is still up, so each call also has to replace the
        // address stored for the Upgrade button.
        window->slot_VersionUpgradeInfo(true, false, "2.0.0", "Fixes", row.url);
        upgrade();
        ASSERT_EQ(desktop.urls().size(), row.opened ? 1 : 0);
        if (row.opened) {
            EXPECT_EQ(desktop.urls().at(0), QUrl(row.url));
        }
        EXPECT_TRUE(notice->isVisible()) << "an upgrade offer stays up";
    }
}

TEST_F(LoginWindowDialogsTest, aSwitchedOffOfferKeepsTheAddressOfTheLastOne)
{
    uikit::UrlRecorder desktop;
    window->slot_VersionUpgradeInfo(true, false, "2.0.0", "first", "https://dl.example.com/a");
    // With the switch off, the call must leave the visible offer alone, both its text and its
    // address. Otherwise "V2.0.0" would be on screen while the button opened the address meant for
    // 3.0.0.
    window->slot_VersionUpgradeInfo(false, false, "3.0.0", "second", "https://dl.example.com/b");
    EXPECT_EQ(noticeText(), QStringLiteral("Version: V2.0.0\n\nfirst"));
    upgrade();
    ASSERT_EQ(desktop.urls().size(), 1);
    EXPECT_EQ(desktop.urls().at(0), QUrl("https://dl.example.com/a"));
}

TEST_F(LoginWindowDialogsTest, stopNoticeShowsWhileTheWindowIsHiddenAndOkAcknowledges)
{
    // States the starting point: the stop notice has to appear although the main window has not
    // been shown yet.
    ASSERT_FALSE(window->isVisible());
    QSignalSpy known(window.get(), &UI_MainLogin::sig_Known);
    // Fixed dates make the text predictable; single-digit months, days, hours and minutes also
    // prove the padding with zeros.
    const QDate day(2027, 1, 2);
    window->slot_StopServeInfo(QDateTime(day, QTime(3, 4)), QDateTime(day, QTime(5, 6)));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(noticeText().startsWith("Server maintenance scheduled (2027-01-02 03:04-2027-01-02 05:06)."));
    uikit::click(child<QPushButton>(notice, "pushButton_Ok"));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(known.count(), 1);
}

TEST_F(LoginWindowDialogsTest, contactUsAsksForTheConfigurationFirstThenSetsTheMachineId)
{
    window->slot_StopServeInfo(QDateTime::currentDateTime(), QDateTime::currentDateTime().addSecs(3600));
    // Plants a known id, so the test can tell whether the request went out before or after the
    // window set the machine id.
    window->SetServiceUserId("earlier");
    QStringList idAtRequest;
    // The lambda runs inside the emitting call, so it records the id as it was when the request
    // was made. "earlier" means the machine id had not been set yet.
    QObject::connect(window.get(), &UI_MainLogin::sig_GetCustomerConfig,
                     [&] { idAtRequest << help->ServiceUserId(); });
    uikit::click(child<QPushButton>(notice, "pushButton_Cancel"));
    EXPECT_EQ(idAtRequest, QStringList{"earlier"});
    EXPECT_EQ(help->ServiceUserId(), QString::fromStdString(GetMachineUuid()));
    EXPECT_EQ(UI_MainLogin::GetMachineUuid(), QString::fromStdString(GetMachineUuid()));
    EXPECT_TRUE(notice->isVisible()) << "Contact Us keeps the notice";
    EXPECT_FALSE(help->isVisible()) << "shown only by the answer";
    // The answer, not the click, shows the help centre. Even a default-constructed configuration
    // is enough for that.
    window->slot_GetCustomerConfigReponse(CustomerConfigInfo_t());
    EXPECT_TRUE(help->isVisible());

    // Asks through the window directly, without the notice, and must send a request of its own.
    window->ContactUs();
    EXPECT_EQ(idAtRequest.size(), 2);
    window->SetServiceUserId("u-42");
    EXPECT_EQ(help->ServiceUserId(), QStringLiteral("u-42"));
}

TEST(LoginDialogsTextsTest, noDialogShowsARawKeyInEitherLanguage)
{
    for (const QString& code : uikit::languages()) {
        // Created before the dialogs in each round, so they build their texts in this language and
        // are gone before the language is put back.
        uikit::LanguageScope language(code);
        UI_VerificationCode dialog;
        dialog.ShowVerification("13812345678");
        // Fills the error line, which is empty after showing, so that its text is checked for raw
        // keys too.
        dialog.SetCodeError(CODE_TOO_OFTEN);
        EXPECT_EQ(uikit::rawKeysShown(&dialog), QStringList()) << code.toStdString();
        // A new notice for each type, because the captions depend on the type and each set has to
        // be checked.
        for (int type : {_ServerStop, _EnableUpgrade, _ForceUpgrade}) {
            UI_UpgradeNotice notice;
            notice.SetNoticeType("text", type);
            EXPECT_EQ(uikit::rawKeysShown(&notice), QStringList()) << code.toStdString() << " " << type;
        }
        UI_CustomerServiceCenter help;
        help.HandleNavlo();
        EXPECT_EQ(uikit::rawKeysShown(&help), QStringList()) << code.toStdString();
    }
}

// ---- the forced exit, in a child of this program --------------------------------------------

const char* const kForcedExitChild = "OMBREL_LOGIN_FORCED_EXIT_CHILD";

// Not a test in its own right: the forced exit ends the whole process, so LoginForcedExitTest runs
// this body in a second copy of the program. In an ordinary run the variable is unset and the test
// is skipped.
TEST(LoginForcedExitChild, leavesARequiredUpgrade)
{
    if (!qEnvironmentVariableIsSet(kForcedExitChild))
        GTEST_SKIP() << "the child of LoginForcedExitTest";
    uikit::LanguageScope english("en-US");
    UI_MainLogin window;
    // 9.0.0 is above the installed version and the offer is forced, so the Cancel button means
    // "Exit".
    window.slot_VersionUpgradeInfo(true, true, "9.0.0", "Required", "https://dl.example.com/x");
    uikit::click(child<QPushButton>(uikit::topLevelOfType<UI_UpgradeNotice>(), "pushButton_Cancel"));
    // Reached only if the click did not end the process; the failure then gives the child a
    // nonzero exit code, which the parent checks.
    ADD_FAILURE() << "the process outlived the forced exit";
}

TEST(LoginForcedExitTest, exitOfARequiredUpgradeEndsTheProcessWithZeroAndLogsIt)
{
    // The child logs into a directory of its own, so the line searched for below cannot come from
    // the parent's log.
    const std::string logs = testsupport::makeTempDir("ombrel-forced-exit-");
    testsupport::ChildOptions options;
    // The variable turns the skipped test on, the filter limits the child to it so that the rest
    // of the suite is not run again, and the last entry sends the logs to the new directory.
    options.set = {{kForcedExitChild, "1"},
                   {"GTEST_FILTER", "LoginForcedExitChild.*"},
                   {"OMBREL_TEST_LOG_DIR", logs}};
    options.output = logs + "/output.txt";
    testsupport::ChildProcess child;
    // Starts this same executable again, so the child runs exactly the code under test.
    ASSERT_TRUE(child.start(QCoreApplication::applicationFilePath().toStdString(), options));
    ASSERT_TRUE(child.waitForExit(std::chrono::seconds(60)));
    // WEXITSTATUS has a meaning only for a process that exited by itself, so this rules out an end
    // by signal first. The child's output goes into the message if either check fails.
    EXPECT_TRUE(WIFEXITED(child.status())) << testsupport::readFile(options.output);
    EXPECT_EQ(WEXITSTATUS(child.status()), 0) << testsupport::readFile(options.output);
    QString logged;
    // Gathers the text of all INFO logs in the directory, so the exact file name does not matter.
    for (const QString& name : QDir(QString::fromStdString(logs)).entryList({"*.log.INFO.*"}, QDir::Files))
        logged += QString::fromStdString(testsupport::readFile(logs + "/" + name.toStdString()));
    // The line must be on disk although the process ended right away, which shows that the exit
    // does not lose the last log entry.
    EXPECT_TRUE(logged.contains("sig_ForceExit, QUARN HOX EXIT!")) << logged.toStdString();
    testsupport::removeTree(logs);
}

}  // namespace
