// The login window wired to the real sign-in and customer-service controllers the way the
// composition root wires them, against this program's private test cloud: the
// last-account decision, every sign-in answer as the user sees it, the verification-code
// road, the upgrade offer, the stop notice with "Contact Us", and the sign-out. The
// remembered account is the real file in the temporary home. No password, code or chat
// address may reach the log.

#include <memory>

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>
#include <json/json.h>

#include "AccountTestSupport.h"
#include "BL/BL_ConfigInfo.h"
#include "BL/BL_Login.h"
#include "Common/EncrptyUserConfig.h"
#include "Common/SharedConstants.h"
#include "LogCapture.h"
#include "LoginTestSupport.h"
#include "UI/Login/UI_CustomerServiceCenter.h"
#include "UI/Login/UI_LoginTips.h"
#include "UI/Login/UI_MainLogin.h"
#include "UI/Login/UI_UpgradeNotice.h"
#include "UI/Login/UI_VerificationCode.h"
#include "UiKit.h"
#include "Wiring/LoginWiring.h"
#include "Wiring/WireTable.h"

using accounttest::cloud;
using logintest::area;
using uikit::child;

namespace {

// This account is loaded without needs_code, so its password alone takes the window to the logging
// page.
const char* const kAnn = "ann@example.com";
const char* const kAnnPassword = "Ann#pass-7391";
// Upper limit in milliseconds for every waitFor in these cloud tests; a slower answer fails the
// test.
constexpr int kAnswerMs = 15000;
// Goes into the cloud's upgrade offer and is later compared with the address the window opens, so
// both ends must use this one constant.
const char* const kUpgradeUrl = "https://dl.example.com/ombrel-1.2.0.exe";

// Accounts that sign in with a verification code; each test asks codes for its own, as
// the account server sends one code a minute per account.
struct CodeAccount {
    const char* account;
    // The cloud gets this as the account's country_code, while the locale picks the area the
    // window signs in with. The two must name the same place, as 44 does with GB.
    const char* country;
    const char* locale;
    const char* password;
    // Any other value goes to the cloud as code_answer. The refused-request test ties 9 to the
    // "too frequent" text, and 12 and 15 to the daily-limit text.
    int codeAnswer;  // 0: codes are sent
};
const CodeAccount kBob = {"15550001", "1", "US", "Bob#pass-2284", 0};
const CodeAccount kGreta = {"greta@example.com", "44", "GB", "Greta#pass-5512", 0};
const CodeAccount kHugo = {"15550010", "1", "US", "Hugo#pass-1290", 0};
const CodeAccount kIvy = {"15550011", "1", "US", "Ivy#pass-8812", 0};
const CodeAccount kJack = {"15550012", "1", "US", "Jack#pass-4410", 0};
const CodeAccount kNine = {"15550009", "1", "US", "Nine#pass-0909", 9};
const CodeAccount kTwelve = {"15550005", "1", "US", "Dora#pass-1187", 12};
const CodeAccount kFifteen = {"15550002", "1", "US", "Cara#pass-6675", 15};
// SetUpTestSuite loads the accounts from this list and bars their passwords from the log. An
// account left out would be unknown to the cloud, and its password would go unchecked.
const CodeAccount kCodeAccounts[] = {kBob, kGreta, kHugo, kIvy, kJack, kNine, kTwelve, kFifteen};

// Malformed text raises no failure here: the caller gets a null or partly filled value, and the
// mistake shows up later in whatever reads its fields.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    std::string errors;
    // newCharReader hands over a raw pointer that the caller must delete, hence the unique_ptr.
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

class LoginCloudTest : public ::testing::Test {
public:
    // Runs once before the first test of the suite, so the tests share one loaded scenario. SetUp
    // clears the recorded requests but does not load the accounts again.
    static void SetUpTestSuite()
    {
        // The version test expects these values on screen: soft_ver 1.2.0 and the description
        // "Fixes" become "Version: V1.2.0", a blank line and "Fixes".
        Json::Value scenario = parse(R"({"upgrade": {"id": 1, "soft_ver": "1.2.0", "soft_ver_num": 120,
            "soft_hash": "", "memo": "", "upgrade_rule": 0, "upgrade_switch": 1, "language": "en-US",
            "description": "Fixes"}})");
        scenario["upgrade"]["soft_url"] = kUpgradeUrl;
        Json::Value ann;
        ann["account"] = kAnn;
        ann["country_code"] = "49";
        ann["password"] = kAnnPassword;
        scenario["accounts"].append(ann);
        for (const CodeAccount& a : kCodeAccounts) {
            Json::Value account;
            account["account"] = a.account;
            account["country_code"] = a.country;
            account["password"] = a.password;
            account["needs_code"] = true;
            // The key is left out for 0, so those accounts carry no scripted refusal.
            if (a.codeAnswer)
                account["code_answer"] = a.codeAnswer;
            scenario["accounts"].append(account);
            testsupport::forbid(a.password);
        }
        cloud().loadScenario(scenario);
        // The passwords of the refused sign-ins are barred too, because a password must stay out
        // of the log even when the server turns it down.
        for (const char* secret : {kAnnPassword, "Wrong#pass-1", "Nobody#pass-1"})
            testsupport::forbid(secret);
        testsupport::forbid(cloud().secret("chat_key"));
        testsupport::forbid(customerServiceChatAddress().toStdString());
    }

protected:
    void SetUp() override
    {
        // The sign-out test leaves a remembered account on disk. Without this removal,
        // slot_JudgeLoginLast in a later test could open the last-account page instead of the
        // account page.
        QFile::remove(EncrptyUserConfig::ConfigFilePath());
        // Tests compare the number of recorded requests with 1, so each must start from an empty
        // record.
        cloud().clearRequests();
        ConnectLoginWindow(wiring, &window, &login, &config);
    }

    void TearDown() override
    {
        // Jobs hold the controller: none may outlive it.
        QThreadPool::globalInstance()->waitForDone();
        // Handles what the finished jobs may still have queued while the window and controllers
        // exist; GoogleTest destroys the fixture's members after TearDown.
        uikit::settle();
    }

    int page() { return child<QStackedWidget>(&window, "stackedWidget")->currentIndex(); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(&window, name); }
    // The toast is a child of the window, while the dialogs below have no parent widget and must
    // be looked up among the top-level windows.
    UI_LoginTips* toast() { return uikit::childOfType<UI_LoginTips>(&window); }
    QString toastText() { return child<QLabel>(toast(), "label_text")->text(); }

    UI_VerificationCode* codeDialog() { return uikit::topLevelOfType<UI_VerificationCode>(); }
    UI_UpgradeNotice* notice() { return uikit::topLevelOfType<UI_UpgradeNotice>(); }
    UI_CustomerServiceCenter* help() { return uikit::topLevelOfType<UI_CustomerServiceCenter>(); }
    QWidget* overlay() { return child<QWidget>(&window, "label_Overlay"); }
    QString codeError() { return child<QLabel>(codeDialog(), "label_Error")->text(); }

    // Signs in with the password and waits for the code dialog.
    void signInForCode(const CodeAccount& a)
    {
        signIn(a.account, a.password, a.locale);
        // The wait asks only for visibility, so a dialog left open by an earlier sign-in would
        // satisfy it at once; loops must close or hide it first. A failed ASSERT leaves this
        // helper, not the calling test.
        ASSERT_TRUE(uikit::waitFor([&] { return codeDialog()->isVisible(); }, kAnswerMs));
    }
    // The code the cloud sent to the account; never logged.
    static std::string sentCode(const char* mainAccount)
    {
        const std::string code =
            cloud().controlGet(std::string("/control/account/code?account=") + mainAccount)["code"].asString();
        // Codes are made while the test runs, so each can be barred from the log only after it has
        // been fetched.
        testsupport::forbid(code);
        return code;
    }
    void typeCode(const std::string& code)
    {
        // Typing starts in the first cell and the focus moves on from cell to cell, so a second
        // call writes over the digits of the first.
        child<QLineEdit>(codeDialog(), "lineEdit_1")->setFocus();
        uikit::typeIntoFocus(codeDialog(), QString::fromStdString(code));
    }

    // The default locale DE goes with the country code 49 of the account that needs no code.
    // Accounts from the table must pass their own locale.
    void signIn(const QString& account, const QString& password, const char* locale = "DE")
    {
        // Sets the area first, then uses the sign-out slot to empty both fields, so that a second
        // sign-in in the same test does not add to the text already typed.
        window.slot_LoginNext(area(locale));
        window.slot_Logout();  // empty fields
        uikit::typeText(edit("lineEdit_User"), account);
        uikit::typeText(edit("lineEdit_Pwd"), password);
        // The search starts at page_Next, so the button found is the one on the account page.
        uikit::click(child<QPushButton>(child<QWidget>(&window, "page_Next"), "pushButton_Login"));
    }

    // Declared first so that the language is set before the window builds its texts and lasts
    // until the window is destroyed; members are destroyed in reverse order.
    uikit::LanguageScope english{"en-US"};
    BL_Login login;
    BL_ConfigInfo config;
    UI_MainLogin window;
    WireTable wiring;
};

TEST_F(LoginCloudTest, nothingRememberedOpensTheAccountPageInTheLocalesArea)
{
    // A fixed German locale makes the chosen area independent of the machine. It is put back right
    // after the slot, before the checks, so it does not reach other tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    login.slot_JudgeLoginLast();
    QLocale::setDefault(QLocale::system());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(page(), UI_MainLogin::PageNext);
    EXPECT_EQ(edit("lineEdit_Region")->text(), QStringLiteral("49 Germany"));
    // With no account remembered there is no last-account page to return to; the sign-out test
    // shows the button once there is one.
    EXPECT_FALSE(child<QWidget>(&window, "pushButton_back")->isVisible());
}

TEST_F(LoginCloudTest, rememberedAccountOpensTheLastAccountPage)
{
    LoggedInfo_t last;
    last.nCountryCode = 49;
    last.sRegion = "eu";
    last.sAccount = kAnn;
    last.sPassword = kAnnPassword;
    last.sHeadPath = logintest::makePicture("remembered", {200, 100});
    // The account must be saved before the slot runs, because the slot decides the page from what
    // is remembered at that moment.
    EncrptyUserConfig::getInstance()->SaveUserInfo(last);

    login.slot_JudgeLoginLast();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(page(), UI_MainLogin::PageLast);
    EXPECT_EQ(child<QLabel>(&window, "label_user")->text(), QString(kAnn));
    // The picture keeps its proportions: 200 x 100 scaled to a width of 84 gives a height of 100 *
    // 84 / 200 = 42.
    EXPECT_EQ(child<QLabel>(&window, "label_HeadPortrait")->pixmap(Qt::ReturnByValue).size(), QSize(84, 42));
    EXPECT_EQ(child<QLabel>(&window, "label_region")->text(), QStringLiteral("Germany"));
}

TEST_F(LoginCloudTest, refusedSignInsShowTheirToastOnTheAccountPage)
{
    struct Row {
        const char* what;
        const char* account;
        const char* password;
        // When set, the password is the right one, so the dropped connection alone makes the
        // sign-in fail.
        bool dropConnection;
        const char* toast;
    } rows[] = {
        {"2: wrong password", kAnn, "Wrong#pass-1", false, "Incorrect account or password. Try again."},
        {"5: not registered", "nobody@example.com", "Nobody#pass-1", false,
         "Account not registered. Download the mobile app and register there first."},
        {"connection dropped", kAnn, kAnnPassword, true, "Network error. Check your network and try again."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Hides the toast of the previous row; otherwise the wait below would end at once and the
        // old text would be read.
        toast()->hide();
        if (row.dropConnection)
            cloud().script(parse(R"({"listener": "account", "path": "/app/Login", "action": "close", "times": 1})"));
        signIn(row.account, row.password);
        ASSERT_TRUE(uikit::waitFor([&] { return toast()->isVisible(); }, kAnswerMs));
        EXPECT_EQ(toastText(), QString(row.toast));
        EXPECT_EQ(page(), UI_MainLogin::PageNext);
        // A refused sign-in must lift the overlay again, or the user could not correct the fields.
        EXPECT_FALSE(child<QWidget>(&window, "label_Overlay")->isVisible());
        // Lets the job of this row finish before the next row signs in on the same controller.
        QThreadPool::globalInstance()->waitForDone();
    }
}

TEST_F(LoginCloudTest, acceptedSignInShowsTheLoggingPageAndReachedTheCloudAsTyped)
{
    signIn(kAnn, kAnnPassword);
    ASSERT_TRUE(uikit::waitFor([&] { return page() == UI_MainLogin::PageLogging; }, kAnswerMs));
    EXPECT_TRUE(child<QWidget>(&window, "label_Overlay")->isVisible());
    const Json::Value sent = cloud().requests("account", "/app/Login");
    ASSERT_EQ(sent.size(), 1u);
    // The recorded body is itself JSON held as a string, so it needs a second parse before its
    // fields can be read.
    const Json::Value body = parse(sent[0]["body"].asString());
    EXPECT_EQ(body["account"].asString(), kAnn);
    EXPECT_EQ(body["countrycode"].asString(), "49");
}

TEST_F(LoginCloudTest, signOutEndsOnTheAccountPageWithEmptyFieldsAndBack)
{
    signIn(kAnn, kAnnPassword);
    ASSERT_TRUE(uikit::waitFor([&] { return page() == UI_MainLogin::PageLogging; }, kAnswerMs));
    // Called by hand, as this test runs no cloud sign-in to report success.
    window.LoginSuccess();
    // What the composition root does after the cloud sign-in: the account is remembered.
    login.GetLoginAccountInfo();
    // The remembered account is written in the course of GetLoginAccountInfo's work; the test
    // waits for the file because the next step reads it.
    ASSERT_TRUE(uikit::waitFor([] { return QFile::exists(EncrptyUserConfig::ConfigFilePath()); }, kAnswerMs));
    QThreadPool::globalInstance()->waitForDone();

    // The controller now finds an account, so the window has a last-account page behind it.
    // Signing out still ends on the account page, but with the back button shown.
    login.slot_JudgeLoginLast();
    window.slot_Logout();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(page(), UI_MainLogin::PageNext);
    EXPECT_EQ(edit("lineEdit_User")->text(), QString());
    EXPECT_EQ(edit("lineEdit_Pwd")->text(), QString());
    EXPECT_TRUE(child<QWidget>(&window, "pushButton_back")->isVisible());
    EXPECT_FALSE(window.IsContinuePlay());
}

// ---- the verification-code road ---------------------------------------------------------

TEST_F(LoginCloudTest, codeSignInShowsTheDialogWithTheMaskedMainAccountAndClosingLiftsTheOverlay)
{
    // A phone number keeps its first three digits and what follows the seventh, so 15550001
    // becomes 155****1. A mail name keeps its first and last letter. The codes hold 5 and 30
    // minutes.
    const struct {
        CodeAccount account;
        const char* masked;
        const char* minutes;
    } rows[] = {{kBob, "155****1", "5"}, {kGreta, "g***a@example.com", "30"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.account.account);
        signInForCode(row.account);
        EXPECT_TRUE(overlay()->isVisible());
        EXPECT_EQ(child<QLabel>(codeDialog(), "label_Tips")->text(), logintest::codeTip(row.minutes, row.masked));
        // The result is not needed here; the call is made to bar the code from the log.
        sentCode(row.account.account);
        uikit::click(child<QPushButton>(codeDialog(), "pushButton_Close"));
        EXPECT_FALSE(codeDialog()->isVisible());
        EXPECT_FALSE(overlay()->isVisible());
        QThreadPool::globalInstance()->waitForDone();
    }
}

TEST_F(LoginCloudTest, aWrongCodeIsReportedAndTheCloudsCodeSignsInUnderTheDialog)
{
    signInForCode(kHugo);
    const std::string code = sentCode(kHugo.account);
    // Picks a code that is certain to be wrong even if the cloud happened to send 000000.
    typeCode(code == "000000" ? "111111" : "000000");
    ASSERT_TRUE(uikit::waitFor([&] { return !codeError().isEmpty(); }, kAnswerMs));
    EXPECT_EQ(codeError(), QStringLiteral("Incorrect verification code"));

    typeCode(code);
    ASSERT_TRUE(uikit::waitFor([&] { return page() == UI_MainLogin::PageLogging; }, kAnswerMs));
    EXPECT_TRUE(codeDialog()->isVisible()) << "the dialog stays up until the cloud sign-in ends";
    EXPECT_TRUE(overlay()->isVisible());
    // The dialog outlives the accepted code, so this call has to take down the dialog, the overlay
    // and the window together.
    window.LoginSuccess();
    EXPECT_FALSE(codeDialog()->isVisible());
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(LoginCloudTest, anExpiredCodeIsReportedAndAFailedCloudSignInHidesTheDialog)
{
    signInForCode(kIvy);
    const std::string code = sentCode(kIvy.account);
    Json::Value expire;
    expire["account"] = kIvy.account;
    // Ages the code on the cloud's side, so the test need not wait out its validity. The code
    // typed next is the right one, leaving its age as the reason for the refusal.
    cloud().control("/control/account/expire_code", expire);
    typeCode(code);
    ASSERT_TRUE(uikit::waitFor([&] { return !codeError().isEmpty(); }, kAnswerMs));
    EXPECT_EQ(codeError(), QStringLiteral("Verification code expired. Please get a new one."));
    window.LoginFail();
    EXPECT_FALSE(codeDialog()->isVisible());
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_EQ(page(), UI_MainLogin::PageNext);
}

TEST_F(LoginCloudTest, refusedCodeRequestsOpenTheDialogWithTheirErrorAndAFreshCount)
{
    const struct {
        CodeAccount account;
        const char* error;
    } rows[] = {
        {kNine, "Verification code request too frequent. Please wait and try again."},
        {kTwelve, "Daily verification code limit reached. Please try again tomorrow."},
        {kFifteen, "Daily verification code limit reached. Please try again tomorrow."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.account.codeAnswer);
        // The dialog of the previous row would otherwise meet the wait in signInForCode before
        // this row's answer arrives.
        codeDialog()->hide();
        signInForCode(row.account);
        EXPECT_EQ(codeError(), QString(row.error));
        // A refused request starts the full count too, so the user cannot ask again at once.
        EXPECT_EQ(child<QPushButton>(codeDialog(), "pushButton_SendAgain")->text(), QStringLiteral("Retrieve (120s)"));
        EXPECT_TRUE(uikit::childOfType<QTimer>(codeDialog())->isActive());
        QThreadPool::globalInstance()->waitForDone();
    }
}

TEST_F(LoginCloudTest, aNewCodeWithinTheServersMinuteIsRefusedAsTooOften)
{
    signInForCode(kJack);
    sentCode(kJack.account);
    QTimer* countdown = uikit::childOfType<QTimer>(codeDialog());
    // Fires the timer 120 times without waiting, which makes the button ready while the server's
    // own minute is still running.
    uikit::fire(countdown, UI_VerificationCode::kCountdownSeconds);
    uikit::click(child<QPushButton>(codeDialog(), "pushButton_SendAgain"));
    // The error line was empty after the first code was sent, so any text in it belongs to the
    // second request.
    ASSERT_TRUE(uikit::waitFor([&] { return !codeError().isEmpty(); }, kAnswerMs));
    EXPECT_EQ(codeError(), QStringLiteral("Verification code request too frequent. Please wait and try again."));
    EXPECT_EQ(child<QPushButton>(codeDialog(), "pushButton_SendAgain")->text(), QStringLiteral("Retrieve (120s)"));
}

// ---- notices and the help centre ---------------------------------------------------------

TEST_F(LoginCloudTest, theVersionCheckAfterSignInOffersTheUpgradeAndUpgradeOpensItsAddress)
{
    // Records the addresses handed to the desktop, so the test can compare them.
    uikit::UrlRecorder desktop;
    signIn(kAnn, kAnnPassword);
    ASSERT_TRUE(uikit::waitFor([&] { return page() == UI_MainLogin::PageLogging; }, kAnswerMs));
    login.slot_JudgeVersionUpgrade();
    ASSERT_TRUE(uikit::waitFor([&] { return notice()->isVisible(); }, kAnswerMs));
    EXPECT_EQ(child<QLabel>(notice(), "label_Content")->text(), QStringLiteral("Version: V1.2.0\n\nFixes"));
    uikit::click(child<QPushButton>(notice(), "pushButton_Ok"));
    // An ASSERT, because at(0) below needs the entry to exist.
    ASSERT_EQ(desktop.urls().size(), 1);
    EXPECT_EQ(desktop.urls().at(0), QUrl(kUpgradeUrl));
}

TEST_F(LoginCloudTest, acknowledgedStopNoticeLeadsToTheDecidedPage)
{
    window.slot_StopServeInfo(QDateTime::currentDateTime(), QDateTime::currentDateTime().addSecs(3600));
    ASSERT_TRUE(notice()->isVisible());
    uikit::click(child<QPushButton>(notice(), "pushButton_Ok"));
    EXPECT_FALSE(notice()->isVisible());
    EXPECT_TRUE(window.isVisible());
    // OK makes the controller decide the page; SetUp removed the remembered account, so the
    // decision falls on the account page.
    EXPECT_EQ(page(), UI_MainLogin::PageNext);
}

TEST_F(LoginCloudTest, contactUsShowsTheHelpCentreOnlyWhenTheConfigurationArrives)
{
    const struct {
        const char* what;
        bool fromNotice;
        bool failing;
    } rows[] = {
        {"Contact Us on the stop notice", true, false},
        {"the main window's service button", false, false},
        {"a failing request, from the notice", true, true},
        {"a failing request, from the service button", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        help()->hide();
        // Cleared for each row, so that the count of 1 awaited below means the request of this
        // row.
        cloud().clearRequests();
        if (row.failing)
            cloud().script(parse(R"({"listener": "account", "path": "/app/GetCustomerConfig", "times": 1,
                "action": "respond", "json": {"resp_code": 1}})"));
        if (row.fromNotice) {
            window.slot_StopServeInfo(QDateTime::currentDateTime(), QDateTime::currentDateTime().addSecs(3600));
            // On a stop notice the Cancel button carries "Contact Us".
            uikit::click(child<QPushButton>(notice(), "pushButton_Cancel"));
        } else {
            window.ContactUs();
        }
        ASSERT_TRUE(uikit::waitFor([] { return cloud().requests("account", "/app/GetCustomerConfig").size() == 1; },
                                   kAnswerMs));
        if (row.failing) {
            // A window that stays hidden can be checked only after the answer has been dealt with:
            // first the job ends, then 200 ms go to its queued results. An earlier check would
            // pass without proving anything.
            QThreadPool::globalInstance()->waitForDone();
            uikit::settle(200);
            EXPECT_FALSE(help()->isVisible());
        } else {
            EXPECT_TRUE(uikit::waitFor([&] { return help()->isVisible(); }, kAnswerMs));
        }
        // "Contact Us" leaves the notice up, so it is put away before the next row.
        notice()->hide();
    }
}

}  // namespace
