// The sign-in controller against the test account server: every result code of the password
// and verification-code sign-in as the exact signal sequence over queued connections, the
// last-account decision, the same-account rule, the profile operations and the customer-
// service configuration.
//
// RequestManage holds one current login for the process: each test signs in as it needs.

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "AccountTestSupport.h"
#include "BL/BL_ConfigInfo.h"
#include "BL/BL_Login.h"
#include "BL/PoolJob.h"
#include "Common/AccountInfoModel.h"
#include "Common/CountryCodeConfig.h"
#include "Common/EncrptyUserConfig.h"
#include "Common/RequestManage.h"
#include "QtWait.h"
#include "SigninTestSupport.h"

namespace {

using accounttest::cloud;
using signintest::LoginSignals;
using signintest::parseJson;
using signintest::requestCount;
using testsupport::waitUntil;

// An account as both the scenario and the tests need it. `extra` is a raw JSON fragment, members
// without their braces, which SetUpTestSuite splices into the account's object unchanged, so
// quotes and commas inside it must already be valid JSON.
struct TestAccount {
    const char* account;
    int country;
    const char* password;
    const char* extra;
};

// Ann has no needs_code member, so her password alone signs her in; the tests that just need some
// valid session use her.
const TestAccount kAnn = {"ann@example.com", 49, "Ann#pass-7391", R"("nick_name": "Ann")"};
// Bob's password is answered with 87 and a code request follows. His account is all digits, which
// the controller accepts as a target for the code.
const TestAccount kBob = {"15550001", 1, "Bob#pass-2284", R"("needs_code": true)"};
// The code_answer member is the result the server gives to the code request itself, after the
// password step was answered 87: 15 here and 12 for Dora. Both end in the same signal.
const TestAccount kCara = {"15550002", 1, "Cara#pass-6675", R"("needs_code": true, "code_answer": 15)"};
const TestAccount kDora = {"15550005", 1, "Dora#pass-1187", R"("needs_code": true, "code_answer": 12)"};
// Fay signs in as "fay", but her code would go to the main account "155-0004". The hyphen makes
// that neither an e-mail address nor plain digits, so the controller reports it without sending a
// request.
const TestAccount kFay = {"fay", 1, "Fay#pass-3307", R"("main_account": "155-0004", "needs_code": true)"};
const TestAccount kGreta = {"greta@example.com", 44, "Greta#pass-5512", R"("needs_code": true)"};
const TestAccount kAll[] = {kAnn, kBob, kCara, kDora, kFay, kGreta};

// The token-check guard of the controller under test: long enough that a loaded machine
// still asks again within it, short enough to wait out.
constexpr int kTokenGuardMs = 1500;

RequestManage* rm()
{
    return RequestManage::getInstance();
}

// Reads the tokens the server lists for the account at this moment and forbids each one. A token
// issued later is not covered, so call it after the sign-in.
void forbidTokensOf(const std::string& account)
{
    const Json::Value state = cloud().controlGet("/control/account/state?account=" + account);
    for (const Json::Value& token : state["tokens"])
        testsupport::forbid(token.asString());
}

// Signs the request manager in directly (no signal), so profile operations have a token.
void signInDirectly(const TestAccount& a, const char* region = "eu")
{
    // Login gives its result code as text, "0" for success. In a helper a failed ASSERT returns
    // from the helper alone; the calling test continues.
    ASSERT_EQ(rm()->Login(std::to_string(a.country), region, "DE", a.account, a.password), "0");
    testsupport::forbid(rm()->GetAuthCode());
    forbidTokensOf(a.account);
}

// Puts every token the server currently lists for the account into the given state. The client is
// not told and keeps its token, so its next request meets the change. Call it after the sign-in: a
// token issued afterwards is not touched.
void setTokens(const std::string& account, const char* state)
{
    const Json::Value tokens = cloud().controlGet("/control/account/state?account=" + account)["tokens"];
    for (const Json::Value& token : tokens) {
        Json::Value body;
        body["token"] = token;
        body["state"] = state;
        cloud().control("/control/account/token", body);
    }
}

// Reads from the server the code it sent, since the client does not learn it. The key is the main
// account, which can differ from the name used to sign in. With no code on record the result is an
// empty string.
std::string sentCode(const std::string& mainAccount)
{
    const std::string code = cloud().controlGet("/control/account/code?account=" + mainAccount)["code"].asString();
    testsupport::forbid(code);
    return code;
}

// The remembered-account file holds the record, or is missing.
void remember(bool file, const LoggedInfo_t& record)
{
    // Removed in both cases: without a record the file must be missing, and with one nothing of
    // the previous row may remain.
    QFile::remove(EncrptyUserConfig::ConfigFilePath());
    if (file)
        EncrptyUserConfig::getInstance()->SaveUserInfo(record);
}

// Gives each test a controller and a signal recorder of its own, while the server's scenario is
// loaded once per suite and the current login is shared by the whole process. State on the server,
// such as a code already requested or a changed nickname, therefore carries from one test to the
// next.
class LoginTest : public ::testing::Test {
public:
    // Assembles the scenario as text and loads it once before the suite's first test. A suite
    // derived from this fixture inherits the function and so loads the scenario again.
    static void SetUpTestSuite()
    {
        std::string scenario = R"({"accounts": [)";
        for (const TestAccount& a : kAll) {
            // The comma goes in front of every account but the first: at the start the text ends
            // in '[', and after an account it ends in '}'.
            if (scenario.back() == '}')
                scenario += ",";
            // The country code is written as a string, 49 becoming "49". A comma precedes `extra`,
            // so each account in kAll needs at least one member there.
            scenario += std::string(R"({"account": ")") + a.account + R"(", "country_code": ")"
                        + std::to_string(a.country) + R"(", "password": ")" + a.password + "\", " + a.extra + "}";
            testsupport::forbid(a.password);
        }
        // A login whose country code is no number cannot be remembered.
        scenario += R"(, {"account": "ida@example.com", "country_code": "x1", "password": "Ida#pass-4471",
            "nick_name": "Ida"})";
        // This account is not in kAll, so the loop above did not forbid its password.
        testsupport::forbid("Ida#pass-4471");
        // ConfigInfoTest compares its answers with these values, such as phoneCustomer "+49 30
        // 555"; change both together.
        scenario += R"(], "customer_config": {"onlineCustomerStatus": 1, "onlineCustomer": 2,
            "phoneCustomerStatus": 1, "phoneCustomer": "+49 30 555", "emailCustomerStatus": 0,
            "emailCustomer": "help@example.com"}})";
        cloud().loadScenario(parseJson(scenario));
        // The login window loads the country table before any decision is asked for.
        CountryCodeConfig::getInstance()->GetAreaListForLogin();
    }

    // Runs after each test while m_login still exists, because the fixture's members are destroyed
    // only after TearDown.
    void TearDown() override
    {
        // Jobs hold the controller: none may outlive it.
        QThreadPool::globalInstance()->waitForDone();
        // With the jobs finished, signals they queued may still wait for delivery; this runs the
        // event loop so that they arrive while the controller and the recorder are alive.
        signintest::settle(50);
        // Sign-ins made through the controller issue tokens that no test step forbids by itself.
        // Ann's are fetched from the server; the request manager's current one covers whichever
        // account signed in last.
        forbidTokensOf(kAnn.account);
        testsupport::forbid(rm()->GetAuthCode());
    }

    // Runs one step and waits for a signal starting with `last`, then a little longer, so a
    // signal too many is seen.
    QStringList expectRun(const std::function<void()>& step, const QString& last)
    {
        // Cleared so that the returned list holds the signals of this step and none from an
        // earlier one.
        m_signals.clear();
        step();
        // An EXPECT, not an ASSERT: after a timeout the function still returns what did arrive,
        // and the caller's comparison shows the difference.
        EXPECT_TRUE(m_signals.waitFor(last)) << last.toStdString() << " never came; got "
                                             << m_signals.names.join(" ").toStdString();
        // The order matters: once the pool is idle no job can queue another signal, and the event
        // loop then gets 200 ms to deliver those already queued. The other way round, a late job's
        // extra signal could be missed or counted in the next step.
        QThreadPool::globalInstance()->waitForDone();
        signintest::settle(200);
        return m_signals.names;
    }

    // Signs in through the controller, so signals follow, unlike signInDirectly. A null password
    // means the account's own; a test passes another one to provoke a refusal.
    void login(const TestAccount& a, const char* password = nullptr, const char* region = "eu")
    {
        m_login.slot_Login(a.country, region, "DE", a.account, password ? password : a.password);
    }

    // Declared before m_signals, which takes its address: members are constructed in this order
    // and destroyed in reverse, so the recorder goes first.
    BL_Login m_login{nullptr, kTokenGuardMs};
    LoginSignals m_signals{&m_login};
};

// The rows run in order against one controller and one server, and some build on the row before.
// Bob's second sign-in is too soon only because the first just requested a code, and the resend
// after Fay's row takes no argument, so it repeats the request the controller remembers from her.
TEST_F(LoginTest, everySignInResultCodeGivesItsSignalsAndNoOther)
{
    struct Row {
        const char* what;
        std::function<void(LoginTest*)> step;
        // The complete sequence expected; its last entry is also the signal the step waits for.
        QStringList expected;
    };
    const Row rows[] = {
        {"0: signed in", [](LoginTest* t) { t->login(kAnn); }, {"sig_Logging", "sig_AuthCode(<code>)"}},
        {"2: wrong password", [](LoginTest* t) { t->login(kAnn, "Wrong#pass-1"); }, {"sig_PwdWrong"}},
        {"5: unknown account", [](LoginTest* t) { t->login({"nobody@example.com", 49, "Pass#word-9", ""}); },
         {"sig_Unregistered"}},
        {"87, then the code request 0", [](LoginTest* t) { t->login(kBob); },
         {"sig_RequestVerifyCodeSuccess(15550001)"}},
        {"87, then 9: asked again too soon", [](LoginTest* t) { t->login(kBob); },
         {"sig_RequestCodeTooOften(15550001)"}},
        {"87, then 15", [](LoginTest* t) { t->login(kCara); }, {"sig_RequestCodeOvermuch(15550002)"}},
        {"87, then 12", [](LoginTest* t) { t->login(kDora); }, {"sig_RequestCodeOvermuch(15550005)"}},
        {"87, then no request: neither e-mail nor digits", [](LoginTest* t) { t->login(kFay); },
         {"sig_RequestCodeTooOften(155-0004)"}},
        {"the code dialog's resend: the same request again",
         [](LoginTest* t) { t->m_login.slot_RequestVeriCode(); }, {"sig_RequestCodeTooOften(155-0004)"}},
        {"unreadable answer (-1)",
         [](LoginTest* t) {
             // Replaces the login answer with a body that is not JSON, so Ann's correct password
             // cannot be what fails.
             signintest::script("account", "/app/Login", parseJson(R"({"body": "<html>busy</html>"})"));
             t->login(kAnn);
         },
         {"sig_LoginErrorResp"}},
        {"an answer nested deeper than the reader allows (-1)",
         [](LoginTest* t) {
             Json::Value deep;
             // The 1500 brackets are balanced and resp_code is 0, so the text is well-formed and
             // claims success. Only its depth makes the reader refuse it, and the result must be
             // the same signal as for an unreadable body.
             deep["body"] = R"({"resp_code":0,"data":)" + std::string(1500, '[') + std::string(1500, ']') + "}";
             signintest::script("account", "/app/Login", deep);
             t->login(kAnn);
         },
         {"sig_LoginErrorResp"}},
    };
    for (const Row& row : rows) {
        const QStringList got = expectRun([&] { row.step(this); }, row.expected.last());
        EXPECT_EQ(got, row.expected) << row.what;
    }
    EXPECT_TRUE(testsupport::logContains("SMS Send Error!"));
}

// Bob's first step waits for the bare prefix "sig_Request" because either outcome will do: a code
// is sent now, or the request is refused as too soon and the earlier code still stands.
TEST_F(LoginTest, everyConfirmationResultCodeGivesItsSignal)
{
    // Greta's code request sends a code; Bob has one from a request a moment ago or gets one now.
    expectRun([&] { login(kBob); }, "sig_Request");
    const std::string bobCode = sentCode("15550001");
    // The later rows confirm with this code, so without one the test stops here.
    ASSERT_FALSE(bobCode.empty());
    struct Row {
        const char* what;
        std::function<void()> step;
        QStringList expected;
    };
    // Each step passes just the code; the account it belongs to is the one the controller kept
    // from Bob's sign-in above. Expiring comes last, as the rows before it need a code that has
    // not run out.
    const Row rows[] = {
        {"3: wrong code", [&] { m_login.slot_ConfirmVeriCode("abc"); }, {"sig_EnterVerifyCodeError"}},
        {"another code",
         [&] {
             // The correct code is sent on purpose: the refusal can then come from the scripted
             // result 7 alone, and a result without a signal of its own is reported like a wrong
             // code.
             signintest::script("account", "/app/ConfirmSmsCode", parseJson(R"({"json": {"resp_code": 7}})"));
             m_login.slot_ConfirmVeriCode(QString::fromStdString(bobCode));
         },
         {"sig_EnterVerifyCodeError"}},
        {"4: expired",
         [&] {
             // The server expires the code first, so the correct code now arrives too late and
             // must give the expired signal, not the one for a wrong code.
             cloud().control("/control/account/expire_code", parseJson(R"({"account": "15550001"})"));
             m_login.slot_ConfirmVeriCode(QString::fromStdString(bobCode));
         },
         {"sig_VerifyCodeExpired"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(expectRun(row.step, row.expected.last()), row.expected) << row.what;

    // Greta requests no code in any other test here, so unlike Bob's this request must succeed.
    EXPECT_EQ(expectRun([&] { login(kGreta); }, "sig_Request"),
              QStringList{"sig_RequestVerifyCodeSuccess(greta@example.com)"});
    const QString gretaCode = QString::fromStdString(sentCode("greta@example.com"));
    // A confirmed code signs in with the same two signals as a password that needs no code.
    EXPECT_EQ(expectRun([&] { m_login.slot_ConfirmVeriCode(gretaCode); }, "sig_AuthCode"),
              (QStringList{"sig_Logging", "sig_AuthCode(<code>)"}));
}

TEST_F(LoginTest, theLastAccountDecisionOffersTheRememberedAccountOnlyWhenComplete)
{
    // Filled directly by the two handlers below. Recorder and controller live on the same thread,
    // so the signals are delivered while slot_JudgeLoginLast is still running and the list can be
    // compared right after the call.
    QStringList decided;
    QObject::connect(&m_login, &BL_Login::sig_LoginLast, &m_signals, [&](LoggedInfo_t logged, AreaInfo_t area) {
        decided << QStringLiteral("last(%1,%2,%3,%4)").arg(logged.sAccount).arg(area.code).arg(area.region, area.en);
    });
    QObject::connect(&m_login, &BL_Login::sig_LoginNext, &m_signals, [&](AreaInfo_t area) {
        decided << QStringLiteral("next(%1,%2)").arg(area.code).arg(area.region);
    });
    const LoggedInfo_t full{49, "eu", "ann@example.com", kAnn.password, "/somewhere/avatar.jpg"};
    struct Row {
        const char* what;
        bool file;
        LoggedInfo_t remembered;
        QLocale locale;
        QString expected;
    };
    // Copies the complete record and applies one change to the copy, so each row differs from a
    // valid record in a single field.
    const auto with = [&](auto change) {
        LoggedInfo_t r = full;
        change(r);
        return r;
    };
    // The offered area of a "next" decision comes from the locale, not from the record: in the row
    // without a picture path the record says 49, but en_US gives "next(1,na)". The last row shows
    // that the region is not required: the account is offered with code 49 and an empty region and
    // country name.
    const Row rows[] = {
        {"nothing remembered: the area of the system locale", false, {}, QLocale("de_DE"), "next(49,eu)"},
        {"a locale without entry: the United States", false, {}, QLocale::c(), "next(1,na)"},
        {"a complete record", true, full, QLocale("de_DE"), "last(ann@example.com,49,eu,Germany)"},
        {"no picture path", true, with([](LoggedInfo_t& r) { r.sHeadPath.clear(); }), QLocale("en_US"), "next(1,na)"},
        {"no password", true, with([](LoggedInfo_t& r) { r.sPassword.clear(); }), QLocale("de_DE"), "next(49,eu)"},
        {"country code -1", true, with([](LoggedInfo_t& r) { r.nCountryCode = -1; }), QLocale("de_DE"), "next(49,eu)"},
        {"no region: still the last account", true, with([](LoggedInfo_t& r) { r.sRegion.clear(); }), QLocale("de_DE"),
         "last(ann@example.com,49,,)"},
    };
    for (const Row& row : rows) {
        remember(row.file, row.remembered);
        QLocale::setDefault(row.locale);
        decided.clear();
        m_login.slot_JudgeLoginLast();
        // Emitted and delivered inside the call.
        EXPECT_EQ(decided, QStringList{row.expected}) << row.what;
    }
    // The default locale and the file belong to the whole process, so neither may carry the last
    // row's values into a later test.
    QLocale::setDefault(QLocale::c());
    QFile::remove(EncrptyUserConfig::ConfigFilePath());
}

// The current login comes from the request manager, as signInDirectly does not go through m_login,
// and it is compared with the remembered file that each row writes anew.
TEST_F(LoginTest, theSameAccountNeedsAccountCountryCodeAndRegionOfTheRememberedLogin)
{
    signInDirectly(kAnn, "eu");
    // Password and picture path differ from the real login on purpose: the match must not depend
    // on them.
    const LoggedInfo_t same{49, "eu", kAnn.account, "Another#pass-1", "/x/avatar.jpg"};
    struct Row {
        const char* what;
        bool file;
        LoggedInfo_t remembered;
        bool expected;
    };
    // Each of the last three rows changes one of the compared fields. The final one differs just
    // by the capital A, so the comparison of accounts is case-sensitive.
    const Row rows[] = {
        {"nothing remembered", false, {}, false},
        {"same account, country and region (password differs)", true, same, true},
        {"another region", true, {49, "na", kAnn.account, kAnn.password, "/x"}, false},
        {"another country code", true, {44, "eu", kAnn.account, kAnn.password, "/x"}, false},
        {"another account", true, {49, "eu", "Ann@example.com", kAnn.password, "/x"}, false},
    };
    for (const Row& row : rows) {
        remember(row.file, row.remembered);
        EXPECT_EQ(m_login.IsSameLastAccount(), row.expected) << row.what;
    }
    QFile::remove(EncrptyUserConfig::ConfigFilePath());
}

TEST_F(LoginTest, theAvatarDownloadKeepsOnlyPicturesFromWebAddressesWithinTheLimits)
{
    const auto picture = [](const std::string& path) {
        return QString::fromStdString(cloud().url("pictures", path));
    };
    const QString avatar = QString::fromStdString(
        cloud().controlGet("/control/account/state?account=ann@example.com")["record"]["avatar_url"].asString());
    ASSERT_FALSE(avatar.isEmpty());
    const QString path = BL_Login::AvatarPath();
    signintest::script("account", "/avatar/text.png", parseJson(R"({"body": "hello", "content_type": "text/plain"})"));
    // `shown` is the path the signal carries, empty when there is no new picture to show.
    // `fileAfter` says whether a picture file exists afterwards; with an empty `shown` it means
    // the earlier picture was kept.
    struct Row {
        const char* what;
        QString url;
        QString shown;
        bool fileAfter;
    };
    // Two kinds of failure differ in what they leave behind. A download that fails, or an address
    // that is not a web address, removes the picture file; a body that arrives but is no
    // acceptable picture leaves the earlier file. The order matters: each "a picture again" row
    // restores the file that the row before removed. The 9000 x 9000 row has 81,000,000 pixels and
    // is refused for that count although its sides are allowed.
    const Row rows[] = {
        {"a picture", avatar, path, true},
        {"a text body keeps the earlier picture", QString::fromStdString(cloud().url("account", "/avatar/text.png")),
         "", true},
        {"HTTP 404 deletes the picture", QString::fromStdString(cloud().url("account", "/avatar/missing.png")), "",
         false},
        {"a picture again", avatar, path, true},
        {"a file address is never read", "file://" + path, "", false},
        {"a picture again", avatar, path, true},
        {"another scheme", QString::fromStdString("ftp://127.0.0.1:" + std::to_string(cloud().port("account")) + "/a.png"),
         "", false},
        // Pictures beyond the limits are refused before they are decoded.
        {"a picture within the limits", picture("/picture/ok.png?w=640&h=480"), path, true},
        {"16000 pixels a side, a small file", picture("/wide/side.png?w=16000&h=16000"), "", true},
        {"9000 x 9000: within the sides, beyond the pixel count", picture("/wide/count.png?w=9000&h=9000"), "", true},
        {"a header claiming 30000 x 30000", picture("/huge/claims.png"), "", true},
        {"a body beyond 16 MiB is a failed download", picture("/big/padded.png"), "", false},
    };
    // Size of the picture saved last. The rows that keep the file compare with it: after the 640 x
    // 480 row, the three refused pictures that follow must leave that size unchanged.
    QSize saved;
    for (const Row& row : rows) {
        const QStringList got = expectRun([&] { m_login.slot_DownloadAvatar(row.url); }, "sig_ShowHeadPortrait");
        EXPECT_EQ(got, QStringList{"sig_ShowHeadPortrait(" + row.shown + ")"}) << row.what;
        EXPECT_EQ(QFile::exists(path), row.fileAfter) << row.what;
        if (row.fileAfter) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // FF D8 are the first two bytes of any JPEG file, so this checks the format actually
            // written, whatever the address ends in.
            EXPECT_TRUE(file.read(2) == QByteArray("\xFF\xD8", 2)) << "saved as JPEG: " << row.what;
            if (row.shown.isEmpty()) {
                EXPECT_EQ(QImage(path).size(), saved) << "the earlier picture stays: " << row.what;
            } else {
                saved = QImage(path).size();
            }
        }
    }
}

TEST_F(LoginTest, aTokenCheckKeepsFurtherChecksOffForItsGuardTime)
{
    signInDirectly(kAnn);
    cloud().clearRequests();
    // Started before the first check, so the time it shows is never less than the age of the
    // guard. A reading below kTokenGuardMs thus proves that the guard had not run out at that
    // moment.
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    m_login.slot_JudgeToken();
    m_login.slot_JudgeToken();
    // Later, with the event loop running meanwhile, but within the guard time: dropped too.
    signintest::settle(300);
    const qint64 thirdAtMs = sinceFirst.elapsed();
    m_login.slot_JudgeToken();
    // On a very slow machine the test stops here with a clear reason instead of failing later on
    // the request count.
    ASSERT_LT(thirdAtMs, kTokenGuardMs) << "the third check came after the guard time";
    // A job ends after its request was answered.
    QThreadPool::globalInstance()->waitForDone();
    // Three checks were asked for and one request went out; the other two were dropped without
    // reaching the server.
    EXPECT_EQ(requestCount("account", "/app/GetAccountSetting"), 1);
    // The logged text says 10s although this controller was given a guard of 1500 ms, so the check
    // matches the wording and not the duration.
    EXPECT_TRUE(testsupport::logContains("Last JudgeToken in 10s."));

    // After the guard time a check goes out again; an expired token ends the session.
    waitUntil([&] { return sinceFirst.elapsed() > kTokenGuardMs + 100; }, kTokenGuardMs + 1000);
    signintest::settle(100);  // the overdue guard timer runs
    // Expired only now, so that the first check met a live token and did not end the session.
    setTokens(kAnn.account, "expired");
    EXPECT_EQ(expectRun([&] { m_login.slot_JudgeToken(); }, "sig_ForceLogout"), QStringList{"sig_ForceLogout"});
    // Counted since clearRequests at the start: the first check and this one.
    EXPECT_EQ(requestCount("account", "/app/GetAccountSetting"), 2);
}

TEST_F(LoginTest, anAccountRecordWhoseLoginCannotBeRememberedStoresNothing)
{
    // Signs in through the request manager because slot_Login takes the country code as a number
    // and could not pass "x1".
    ASSERT_EQ(rm()->Login("x1", "eu", "DE", "ida@example.com", "Ida#pass-4471"), "0");
    testsupport::forbid(rm()->GetAuthCode());
    forbidTokensOf("ida@example.com");
    AccountInfo_t before;
    // A marker in the model and no file on disk: anything stored by the call below would replace
    // the one or create the other.
    before.nick_name = "before";
    AccountInfoModel::getInstance()->SetAccountInfo(before);
    QFile::remove(EncrptyUserConfig::ConfigFilePath());

    EXPECT_EQ(expectRun([&] { m_login.GetLoginAccountInfo(); }, "sig_GetAccountInfoResp"),
              QStringList{"sig_GetAccountInfoResp(-1)"});
    // The server's record would carry the nickname "Ida". Still finding "before" shows that the
    // model is not updated when the login cannot be saved.
    EXPECT_EQ(AccountInfoModel::getInstance()->GetAccountInfo().nick_name, "before");
    EXPECT_FALSE(QFile::exists(EncrptyUserConfig::ConfigFilePath()));
}

// The first row expects the nickname from the suite's scenario, so this test has to run before the
// one that renames Ann to Annie on the server.
TEST_F(LoginTest, theUserInformationEndsTheSessionForExpiredCancelledAndReplacedTokens)
{
    struct Row {
        const char* what;
        const char* tokenState;  // null: the token stays live
        const char* script;      // a scripted answer, or null
        QString expected;
    };
    const Row rows[] = {
        {"0: the record", nullptr, nullptr, "sig_GetUserInfoSuccess(Ann)"},
        {"20: expired", "expired", nullptr, "sig_ForceLogout"},
        {"39: cancelled", "cancelled", nullptr, "sig_ForceLogout"},
        {"88: signed in elsewhere", "elsewhere", nullptr, "sig_ForceLogout"},
        {"another code", nullptr, R"({"json": {"resp_code": 7}})", "sig_GetAccountInfoResp(7)"},
    };
    for (const Row& row : rows) {
        // Signed in anew for each row, because the row before may have ended every token. The
        // state is changed afterwards so that it applies to the fresh token.
        signInDirectly(kAnn);
        if (row.tokenState)
            setTokens(kAnn.account, row.tokenState);
        if (row.script)
            signintest::script("account", "/app/GetAccountSetting", parseJson(row.script));
        // Waits for the signal's name without its arguments: "sig_GetAccountInfoResp(7)" becomes
        // "sig_GetAccountInfoResp", while "sig_ForceLogout" has no bracket and stays whole. A
        // wrong argument then shows up in the comparison instead of as a timeout.
        const QString last = row.expected.left(row.expected.indexOf('(') < 0 ? row.expected.size()
                                                                                : row.expected.indexOf('('));
        EXPECT_EQ(expectRun([&] { m_login.slot_GetUserInfo(); }, last), QStringList{row.expected}) << row.what;
    }
}

TEST_F(LoginTest, theVersionCheckOffersWhatTheServerAnswers)
{
    signInDirectly(kAnn);
    struct Row {
        const char* what;
        int upgradeSwitch;
        int rule;
        QString expected;
    };
    // The first two values of the signal are independent: the switch is passed on as it is, and an
    // upgrade_rule of 2 gives forced 1 while 1 gives 0. Switch 0 with rule 2 therefore reads
    // (0,1,...).
    const Row rows[] = {
        {"offered and forced", 1, 2, "sig_VersionUpgradeInfo(1,1,2.0.0,Fixes,https://dl.example.com/c)"},
        {"switched off but forced", 0, 2, "sig_VersionUpgradeInfo(0,1,2.0.0,Fixes,https://dl.example.com/c)"},
        {"offered, not forced", 1, 1, "sig_VersionUpgradeInfo(1,0,2.0.0,Fixes,https://dl.example.com/c)"},
    };
    for (const Row& row : rows) {
        Json::Value scenario;
        Json::Value& offer = scenario["upgrade"];
        offer["id"] = 3;
        offer["soft_ver"] = "2.0.0";
        offer["soft_ver_num"] = 200;
        offer["soft_url"] = "https://dl.example.com/c";
        offer["soft_hash"] = "";
        offer["memo"] = "";
        offer["upgrade_rule"] = row.rule;
        offer["upgrade_switch"] = row.upgradeSwitch;
        offer["language"] = "zh-CN";
        offer["description"] = "Fixes";
        cloud().loadScenario(scenario);
        EXPECT_EQ(expectRun([&] { m_login.slot_JudgeVersionUpgrade(); }, "sig_VersionUpgradeInfo"),
                  QStringList{row.expected})
            << row.what;
    }
    // An unreadable answer must count as no upgrade, so the caller still gets a signal to go on
    // with.
    signintest::script("account", "/app/PC-application/get/v1", parseJson(R"({"body": "garbage"})"));
    EXPECT_EQ(expectRun([&] { m_login.slot_JudgeVersionUpgrade(); }, "sig_NoVersionUpgrade"),
              QStringList{"sig_NoVersionUpgrade"});
}

TEST_F(LoginTest, aNewNicknameAndANewPictureReachTheServerAndThePictureFile)
{
    signInDirectly(kAnn);
    EXPECT_EQ(expectRun([&] { m_login.slot_ChangeUserNickname("Annie"); }, "sig_RefreshUserInfo"),
              QStringList{"sig_RefreshUserInfo(1)"});
    EXPECT_EQ(cloud().controlGet("/control/account/state?account=ann@example.com")["record"]["nick_name"].asString(),
              "Annie");

    const QString picture = QDir::temp().filePath("signin-new-avatar.png");
    // 24 x 12 is deliberately not square: swapped sides or an earlier avatar left in the file
    // would show in the size check below.
    QImage image(24, 12, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "PNG"));
    const QStringList got =
        expectRun([&] { m_login.slot_ChangeUserPhoto(picture.toStdString()); }, "sig_ShowHeadPortrait");
    // The server assigns the address during the upload, so it can be read only after the run and
    // is then compared with the one the signal carried.
    const QString newUrl = QString::fromStdString(
        cloud().controlGet("/control/account/state?account=ann@example.com")["record"]["avatar_url"].asString());
    EXPECT_EQ(got, (QStringList{"sig_DownloadAvatar(" + newUrl + ")", "sig_ShowHeadPortrait(" + BL_Login::AvatarPath() + ")"}));
    EXPECT_EQ(QImage(BL_Login::AvatarPath()).size(), QSize(24, 12));
    QFile::remove(picture);
}

TEST_F(LoginTest, theStartUpRequestIsSentAndTheDecisionFollowsAtOnce)
{
    // Without a remembered account the decision can only be the "next" one.
    QFile::remove(EncrptyUserConfig::ConfigFilePath());
    cloud().clearRequests();
    QStringList decided;
    QObject::connect(&m_login, &BL_Login::sig_LoginNext, &m_signals, [&](AreaInfo_t) { decided << "next"; });
    m_login.GetUpdateTime();
    // Compared before the event loop runs again: the decision may not wait for the server's answer
    // to the request.
    EXPECT_EQ(decided, QStringList{"next"});
    // Gives the request time to reach the server before its list is read.
    signintest::settle(100);
    const Json::Value sent = cloud().requests("account", "/app/GetUpdateTime");
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"].asString(), "{}");
    // The stop-service window lies in the past: a sign-in goes ahead.
    EXPECT_EQ(expectRun([&] { login(kAnn); }, "sig_AuthCode"), (QStringList{"sig_Logging", "sig_AuthCode(<code>)"}));
}

// Needs no controller or server. The second row throws an int, which a handler for std::exception
// alone would not catch, and the third shows that the callback stays silent after a normal end.
TEST(PoolJobTest, aJobThatThrowsReportsItsFailureOnceInsteadOfNothing)
{
    struct Row {
        const char* what;
        std::function<void()> job;
        int failures;
    };
    const Row rows[] = {
        {"a standard exception", [] { throw std::runtime_error("reader gave up"); }, 1},
        {"anything else thrown", [] { throw 7; }, 1},
        {"a job that ends normally", [] {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Atomic because the callback may run on a pool thread. The lambda holds a reference to
        // this local, so the wait below must finish before the row's scope ends.
        std::atomic<int> failures{0};
        RunPoolJob("test job", row.job, [&failures] { ++failures; });
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(failures.load(), row.failures);
    }
}

// ---- customer-service configuration ----------------------------------------------------------

// The scenario of the sign-in tests carries the configuration.
class ConfigInfoTest : public LoginTest {};

TEST_F(ConfigInfoTest, eachAnsweredRequestEmitsItsOwnConfigurationAndAFailureNothing)
{
    // Declared before `config`, so the list the handler writes to outlives the object that emits
    // the signal.
    std::vector<CustomerConfigInfo_t> answers;
    BL_ConfigInfo config;
    // Declared after `config` and therefore destroyed before it, while the object its jobs belong
    // to still exists.
    const signintest::PoolDrain drain;
    // The queued connection moves the handler to the thread `config` lives in, the test's own,
    // where it runs as the event loop turns. The list thus needs no lock.
    QObject::connect(&config, &BL_ConfigInfo::sig_GetCustomerConfigReponse, &config,
                     [&](CustomerConfigInfo_t info) { answers.push_back(info); }, Qt::QueuedConnection);
    config.slot_GetCustomerConfig();
    config.slot_GetCustomerConfig();
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }, 15000));
    EXPECT_EQ(answers[0].phoneCustomer, "+49 30 555");
    EXPECT_EQ(answers[1].onlineCustomer, 2);
    EXPECT_EQ(answers[1].emailCustomerStatus, 0);

    // An empty body is not a readable answer. Once the pool is idle and the event loop has run,
    // the count must still be 2: a failure emits neither an empty configuration nor a repeat of
    // the last one.
    signintest::script("account", "/app/GetCustomerConfig", parseJson(R"({"body": ""})"));
    config.slot_GetCustomerConfig();
    QThreadPool::globalInstance()->waitForDone();
    signintest::settle(200);
    EXPECT_EQ(answers.size(), 2u);
}

}  // namespace
