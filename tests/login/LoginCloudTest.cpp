// The login window wired to the real sign-in controller the way the composition root
// wires it, against this program's private test cloud: the last-account decision, every
// sign-in answer as the user sees it, and the sign-out. The remembered account is the
// real file in the temporary home. No password may reach the log.

#include <memory>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <json/json.h>

#include "AccountTestSupport.h"
#include "BL/BL_ConfigInfo.h"
#include "BL/BL_Login.h"
#include "Common/EncrptyUserConfig.h"
#include "LogCapture.h"
#include "LoginTestSupport.h"
#include "UI/Login/UI_LoginTips.h"
#include "UI/Login/UI_MainLogin.h"
#include "UiKit.h"
#include "Wiring/LoginWiring.h"

using accounttest::cloud;
using logintest::area;
using uikit::child;

namespace {

const char* const kAnn = "ann@example.com";
const char* const kAnnPassword = "Ann#pass-7391";
constexpr int kAnswerMs = 15000;

Json::Value parse(const std::string& text)
{
    Json::Value value;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

class LoginCloudTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        cloud().loadScenario(parse(std::string(R"({"accounts": [{"account": ")") + kAnn
                                   + R"(", "country_code": "49", "password": ")" + kAnnPassword + R"("}]})"));
        for (const char* secret : {kAnnPassword, "Wrong#pass-1", "Nobody#pass-1"})
            testsupport::forbid(secret);
    }

protected:
    void SetUp() override
    {
        QFile::remove(EncrptyUserConfig::ConfigFilePath());
        cloud().clearRequests();
        ConnectLoginWindow(&window, &login, &config);
    }

    void TearDown() override
    {
        // Jobs hold the controller: none may outlive it.
        QThreadPool::globalInstance()->waitForDone();
        uikit::settle();
    }

    int page() { return child<QStackedWidget>(&window, "stackedWidget")->currentIndex(); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(&window, name); }
    UI_LoginTips* toast() { return uikit::childOfType<UI_LoginTips>(&window); }
    QString toastText() { return child<QLabel>(toast(), "label_text")->text(); }

    void signIn(const QString& account, const QString& password)
    {
        window.slot_LoginNext(area("DE"));
        window.slot_Logout();  // empty fields
        uikit::typeText(edit("lineEdit_User"), account);
        uikit::typeText(edit("lineEdit_Pwd"), password);
        uikit::click(child<QPushButton>(child<QWidget>(&window, "page_Next"), "pushButton_Login"));
    }

    uikit::LanguageScope english{"en-US"};
    BL_Login login;
    BL_ConfigInfo config;
    UI_MainLogin window;
};

TEST_F(LoginCloudTest, nothingRememberedOpensTheAccountPageInTheLocalesArea)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    login.slot_JudgeLoginLast();
    QLocale::setDefault(QLocale::system());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(page(), UI_MainLogin::PageNext);
    EXPECT_EQ(edit("lineEdit_Region")->text(), QStringLiteral("49 Germany"));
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
    EncrptyUserConfig::getInstance()->SaveUserInfo(last);

    login.slot_JudgeLoginLast();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(page(), UI_MainLogin::PageLast);
    EXPECT_EQ(child<QLabel>(&window, "label_user")->text(), QString(kAnn));
    EXPECT_EQ(child<QLabel>(&window, "label_HeadPortrait")->pixmap(Qt::ReturnByValue).size(), QSize(84, 42));
    EXPECT_EQ(child<QLabel>(&window, "label_region")->text(), QStringLiteral("Germany"));
}

TEST_F(LoginCloudTest, refusedSignInsShowTheirToastOnTheAccountPage)
{
    struct Row {
        const char* what;
        const char* account;
        const char* password;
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
        toast()->hide();
        if (row.dropConnection)
            cloud().script(parse(R"({"listener": "account", "path": "/app/Login", "action": "close", "times": 1})"));
        signIn(row.account, row.password);
        ASSERT_TRUE(uikit::waitFor([&] { return toast()->isVisible(); }, kAnswerMs));
        EXPECT_EQ(toastText(), QString(row.toast));
        EXPECT_EQ(page(), UI_MainLogin::PageNext);
        EXPECT_FALSE(child<QWidget>(&window, "label_Overlay")->isVisible());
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
    const Json::Value body = parse(sent[0]["body"].asString());
    EXPECT_EQ(body["account"].asString(), kAnn);
    EXPECT_EQ(body["countrycode"].asString(), "49");
}

TEST_F(LoginCloudTest, signOutEndsOnTheAccountPageWithEmptyFieldsAndBack)
{
    signIn(kAnn, kAnnPassword);
    ASSERT_TRUE(uikit::waitFor([&] { return page() == UI_MainLogin::PageLogging; }, kAnswerMs));
    window.LoginSuccess();
    // What the composition root does after the cloud sign-in: the account is remembered.
    login.GetLoginAccountInfo();
    ASSERT_TRUE(uikit::waitFor([] { return QFile::exists(EncrptyUserConfig::ConfigFilePath()); }, kAnswerMs));
    QThreadPool::globalInstance()->waitForDone();

    login.slot_JudgeLoginLast();
    window.slot_Logout();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(page(), UI_MainLogin::PageNext);
    EXPECT_EQ(edit("lineEdit_User")->text(), QString());
    EXPECT_EQ(edit("lineEdit_Pwd")->text(), QString());
    EXPECT_TRUE(child<QWidget>(&window, "pushButton_back")->isVisible());
    EXPECT_FALSE(window.IsContinuePlay());
}

}  // namespace
