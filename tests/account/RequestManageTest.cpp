// The request manager against the test account server: every operation with its success and
// failure codes, the signatures the server verifies, and the unusable answers.
//
// RequestManage is one process-wide object: tests that depend on "nothing happened yet"
// come first in this file.

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AccountInfoModel.h"
#include "LogCapture.h"
#include "AccountTestSupport.h"
#include "BL/utils/httpsrequest.h"
#include "RequestManage.h"
#include "TempHome.h"
#include "deployment/Deployment.h"

namespace {

using accounttest::cloud;

// One registered user of the test server. extra is spliced into a JSON object after a comma, so
// for an entry of kAll it must hold at least one member.
struct TestAccount {
    const char* account;
    const char* country;
    const char* password;
    const char* extra;  // further members of the scenario entry, JSON
};

const TestAccount kAnn = {"ann@example.com", "49", "Ann#pass-7391",
                          R"("nick_name": "Ann", "area_name": "DE", "is_bind_dev": true, "status": 3)"};
// needs_code makes the password sign-in answer 87; the auth code then comes only after a code has
// been confirmed.
const TestAccount kBob = {"15550001", "1", "Bob#pass-2284", R"("needs_code": true)"};
// Like kBob but with an e-mail address, which sends the code request down the other road.
const TestAccount kGreta = {"greta@example.com", "44", "Greta#pass-5512", R"("needs_code": true)"};
// Asking for a code is answered with 15 for this account.
const TestAccount kCara = {"15550002", "1", "Cara#pass-6675", R"("needs_code": true, "code_answer": 15)"};
// Kept for the failure cases: a repeated code request within the minute answers 9, which would
// disturb the successful road of kBob.
const TestAccount kDan = {"15550003", "1", "Dan#pass-8841", R"("needs_code": true)"};
// Signs in normally, but its account setting answers 39.
const TestAccount kEve = {"eve@example.com", "33", "Eve#pass-1193", R"("setting_code": 39)"};
// The account typed in differs from the main account, and that one is neither all digits nor an
// e-mail address.
const TestAccount kFay = {"fay", "1", "Fay#pass-3307", R"("main_account": "155-0004", "needs_code": true)"};
// A second account that signs in by password alone, so that the concurrency test can switch
// between two complete logins.
const TestAccount kHal = {"hal@example.com", "49", "Hal#pass-4420", R"("area_name": "AT")"};
// An account has to be listed here to be registered with the server and to have its password and
// tokens barred from the log.
const TestAccount kAll[] = {kAnn, kBob, kGreta, kCara, kDan, kEve, kFay, kHal};

// Parse errors are not passed on; a caller notices an unreadable text when the members it expects
// are missing.
Json::Value parseJson(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    Json::parseFromStream(builder, in, &value, &errors);
    return value;
}

RequestManage* rm()
{
    return RequestManage::getInstance();
}

// Signs in with "DE" as the locale, and bars the resulting auth code from the log at once, before
// a later sign-in replaces it.
std::string login(const TestAccount& a, const char* region = "eu")
{
    const std::string code = rm()->Login(a.country, region, "DE", a.account, a.password);
    testsupport::forbid(rm()->GetAuthCode());
    return code;
}

void script(const std::string& path, const Json::Value& answer, int status = 200)
{
    accounttest::scriptAnswer(path, answer, status);
}

void scriptAction(const std::string& path, const std::string& action)
{
    accounttest::scriptAction(path, action);
}

// Gives the newest logged request for the path, or a null value if there is none, whose members
// then read as empty text.
Json::Value lastRequest(const std::string& path)
{
    const Json::Value log = cloud().requests("account", path);
    return log.empty() ? Json::Value() : log[log.size() - 1];
}

// Fetches the code the server issued, in place of the message a user would receive. It is looked
// up by main account, which may differ from the account typed in.
std::string sentCode(const std::string& mainAccount)
{
    const std::string code = cloud().controlGet("/control/account/code?account=" + mainAccount)["code"].asString();
    testsupport::forbid(code);
    return code;
}

class RequestManageTest : public ::testing::Test {
protected:
    // Registers the accounts once for the whole suite, so changes a test makes to one of them,
    // such as a new nickname, are still there for the tests after it.
    static void SetUpTestSuite()
    {
        std::string scenario = R"({"accounts": [)";
        for (const TestAccount& a : kAll) {
            // The text ends in '[' before the first account and in '}' after each one, so the
            // comma appears just between entries.
            if (scenario.back() == '}')
                scenario += ",";
            scenario += std::string(R"({"account": ")") + a.account + R"(", "country_code": ")" + a.country
                        + R"(", "password": ")" + a.password + "\", " + a.extra + "}";
            testsupport::forbid(a.password);
        }
        scenario += "]}";
        cloud().loadScenario(parseJson(scenario));
    }

    // The server's list of rejections grows over the suite, so the count at the start is what
    // TearDown compares with.
    void SetUp() override { m_rejectionsBefore = cloud().controlGet("/control/account/rejections").size(); }

    void TearDown() override
    {
        // No request of a test was refused for a header or signature fault unless it says so.
        if (!m_expectRejections) {
            const Json::Value rejections = cloud().controlGet("/control/account/rejections");
            EXPECT_EQ(rejections.size(), m_rejectionsBefore) << rejections.toStyledString();
        }
        // Whatever the server handed out must not reach the log.
        testsupport::forbid(rm()->GetAuthCode());
        // Asks the server for the tokens of each account, which also covers tokens the test itself
        // never saw.
        for (const TestAccount& a : kAll) {
            const Json::Value state = cloud().controlGet(std::string("/control/account/state?account=") + a.account);
            for (const Json::Value& token : state["tokens"])
                testsupport::forbid(token.asString());
        }
    }

    // Set by tests that provoke a refusal. It switches off the comparison of rejections alone; the
    // tokens are still barred from the log.
    bool m_expectRejections = false;
    Json::ArrayIndex m_rejectionsBefore = 0;
};

// The area sent here comes from an earlier account setting, so this holds only while none has been
// read. accountSettingFillsTheRecordWithTheToken makes the same call later and sends "DE".
TEST_F(RequestManageTest, customerConfigBeforeAnyAccountSettingSendsAnEmptyCountry)
{
    CustomerConfigInfo_t config;
    EXPECT_EQ(rm()->GetCustomerConfig(config), "0");
    EXPECT_EQ(lastRequest("/app/GetCustomerConfig")["body"].asString(), "{\"country_code\":\"\"}\n");
    EXPECT_EQ(config.onlineCustomerStatus, 1);
    EXPECT_EQ(config.phoneCustomer, "+49 30 1234567");
    EXPECT_EQ(config.emailCustomer, "help@example.com");
}

// Covers the whole sign-in: the fields RequestManage keeps, the exact body of the Login request
// and the GetMainAccount lookup.
TEST_F(RequestManageTest, passwordSignInIsAcceptedAndKeepsTheLogin)
{
    ASSERT_EQ(login(kAnn), "0");
    const std::string authCode = rm()->GetAuthCode();
    EXPECT_FALSE(authCode.empty());
    EXPECT_EQ(rm()->GetMainAccount(), "ann@example.com");
    std::string cc, region, locale, account, password;
    // Fills five references in the order country code, region, locale, account, password, which
    // differs from the argument order of Login only in naming, not in position.
    rm()->GetCurrentLogin(cc, region, locale, account, password);
    EXPECT_EQ(std::vector<std::string>({cc, region, locale, account, password}),
              std::vector<std::string>({"49", "eu", "DE", kAnn.account, kAnn.password}));

    // The sign-in body as the server received it: compact, sorted, one final line feed,
    // the machine id twice.
    const std::string body = lastRequest("/app/Login")["body"].asString();
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.back(), '\n');
    const Json::Value sent = parseJson(body);
    const std::string id = GetMachineUuid();
    std::ifstream machine("/etc/machine-id");
    std::string raw;
    std::getline(machine, raw);
    // Needs a host with a machine id: an empty raw would be found at position 0 and fail the
    // check.
    EXPECT_EQ(body.find(raw), std::string::npos) << "the system's machine id stays on the machine";
    EXPECT_EQ(sent["devinfo"]["DevID"].asString(), id);
    EXPECT_EQ(sent["devinfo"]["PhoneModel"].asString(), "PC_" + id);
    EXPECT_EQ(sent["devinfo"]["UserID"].asString(), "ann@example.com");
    EXPECT_EQ(sent["version"].asString(), cloud().secret("login_version"));
    EXPECT_EQ(sent["area_name"].asString(), "DE");
    // Position 1 is directly after the opening brace, so this fixes the order of the first members
    // and the absence of white space.
    EXPECT_EQ(body.find("\"account\":\"ann@example.com\",\"area_name\":\"DE\",\"auto\":0,\"countrycode\":\"49\","
                        "\"devinfo\":{\"DevID\":"),
              1u);
    // The password takes part only through the signature and must not appear in the body itself.
    EXPECT_EQ(body.find(kAnn.password), std::string::npos);

    // The main-account lookup went out in its hand-written layout and was verified as sent.
    const std::string lookup = lastRequest("/app/GetMainAccount")["body"].asString();
    // rfind with position 0 tests for a prefix. The signature covers the text as sent, so the line
    // breaks and the three-space indent belong to what must stay the same.
    EXPECT_EQ(lookup.rfind("{\r\n   \"data\" : {\r\n      \"account\" : \"ann@example.com\",\r\n"
                           "      \"country_code\" : \"49\"\r\n   },\r\n   \"sig\" : \"",
                           0),
              0u);
    // Unlike the sign-in body, this one has no line feed after the last brace.
    EXPECT_EQ(lookup.back(), '}');
}

TEST_F(RequestManageTest, tamperedSignInBodiesAreRejectedByTheServer)
{
    ASSERT_EQ(login(kHal), "0");
    const std::string body = lastRequest("/app/Login")["body"].asString();
    const Json::Value sent = parseJson(body);
    const std::string signature = sent["signature"].asString();
    // The rows below change the digits at positions 0 and 95, so the length must be certain first.
    ASSERT_EQ(signature.size(), 96u);
    m_expectRejections = true;

    // The untouched body is still accepted; one changed digit of the signature, or a
    // changed devinfo (the IV of the signature), is refused.
    const QString url = QString::fromStdString(cloud().url("account", "/app/Login"));
    // Sending the same bytes again succeeds, so a refusal in the rows below can come only from the
    // changed text.
    EXPECT_EQ(parseJson(httpsPost(url, QByteArray::fromStdString(body)))["resp_code"].asInt(), 0);
    // Each replacement has the length of the text it replaces. For the digits, '0' becomes '1' and
    // anything else becomes '0', so the result is sure to differ.
    struct Row {
        const char* name;
        std::string from;
        std::string to;
    } rows[] = {
        {"last digit", signature, signature.substr(0, 95) + (signature[95] == '0' ? "1" : "0")},
        {"first digit", signature, (signature[0] == '0' ? "1" : "0") + signature.substr(1)},
        {"devinfo", "\"TimeZone\":\"UTC+8\"", "\"TimeZone\":\"UTC+9\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string tampered = body;
        // The text to replace must occur in the body: otherwise find gives npos and replace throws
        // std::out_of_range.
        tampered.replace(tampered.find(row.from), row.from.size(), row.to);
        const Json::Value answer = parseJson(httpsPost(url, QByteArray::fromStdString(tampered)));
        EXPECT_EQ(answer["resp_code"].asInt(), 1);
        EXPECT_EQ(answer["msg"].asString(), "sign-in signature");
        EXPECT_FALSE(answer.isMember("data"));
    }
    // The log of requests holds the genuine signature and the altered ones; all of them are barred
    // from the program's log.
    for (const Json::Value& answer : cloud().requests("account", "/app/Login"))
        testsupport::forbid(parseJson(answer["body"].asString())["signature"].asString());
}

TEST_F(RequestManageTest, signInFailuresAnswerTheirCodesAndLeaveNoAuthCode)
{
    // The third row uses the right name and password with country code 1 instead of 49. The server
    // answers 5 as for an unknown account, so a user is found by country and name together.
    struct Row {
        const char* name;
        TestAccount account;
        const char* expected;
    } rows[] = {
        {"wrong password", {kAnn.account, kAnn.country, "Wrong#pass-0000", ""}, "2"},
        {"unregistered account", {"nobody@example.com", "49", "Any#pass-1111", ""}, "5"},
        {"registered under another country", {kAnn.account, "1", kAnn.password, ""}, "5"},
        {"code needed", kBob, "87"},
    };
    // Each row sends one Login request, so after this the index [1] used at the end is the row of
    // the unregistered account.
    cloud().clearRequests();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::forbid(row.account.password);
        EXPECT_EQ(login(row.account), row.expected);
        // Earlier tests may have left an auth code behind; a failed sign-in has to clear it.
        EXPECT_EQ(rm()->GetAuthCode(), "");
    }
    // An unknown account still signs in, with the empty main account.
    EXPECT_EQ(parseJson(cloud().requests("account", "/app/Login")[1]["body"].asString())["account"].asString(), "");
}

TEST_F(RequestManageTest, unusableSignInAnswersGiveMinusOne)
{
    // A row with an action breaks the exchange itself, the others script an answer. An answer
    // counts only with a successful HTTP status, one complete JSON value and a resp_code that is a
    // number.
    struct Row {
        const char* name;
        Json::Value answer;
        int status;
        const char* action;
    } rows[] = {
        {"empty body", "", 200, nullptr},
        {"not JSON", "<html>busy</html>", 200, nullptr},
        {"empty object", Json::Value(Json::objectValue), 200, nullptr},
        {"HTTP 500 without JSON", "Internal Server Error", 500, nullptr},
        {"resp_code is a text", parseJson(R"({"resp_code":"0","data":{"auth_code":"x"}})"), 200, nullptr},
        {"dropped connection", "", 200, "close"},
        {"HTTP 500 with a success body", parseJson(R"({"resp_code":0,"data":{"auth_code":"ac-500"}})"), 500, nullptr},
        {"HTTP 403 with a success body", parseJson(R"({"resp_code":0,"data":{"auth_code":"ac-403"}})"), 403, nullptr},
        {"garbage after the JSON", R"({"resp_code":0,"data":{"auth_code":"ac-tail"}}<html>)", 200, nullptr},
        {"two JSON values", R"({"resp_code":0,"data":{"auth_code":"ac-two"}}{"resp_code":0})", 200, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.action)
            scriptAction("/app/Login", row.action);
        else
            script("/app/Login", row.answer, row.status);
        EXPECT_EQ(login(kAnn), "-1");
        // Several rows carry an auth_code in their body; none of it may be taken over when the
        // answer as a whole is unusable.
        EXPECT_EQ(rm()->GetAuthCode(), "");
    }
    // A readable answer without "data" is still a success, so "0" from Login does not guarantee
    // that there is an auth code.
    script("/app/Login", parseJson(R"({"resp_code":0})"));
    EXPECT_EQ(login(kAnn), "0");
    EXPECT_EQ(rm()->GetAuthCode(), "");
}

TEST_F(RequestManageTest, answersNestedDeeperThanTheReaderAllowsAreUnreadableEverywhere)
{
    // About 5 KB: more levels than the reader takes, which makes it throw.
    const std::string deep = R"({"resp_code":0,"data":)" + std::string(2500, '[') + std::string(2500, ']') + "}";
    AccountInfo_t info;
    CustomerConfigInfo_t config;
    UpgradeInfo_t upgrade;
    // Pairs the scripted path with the operation that reads it. The failure value depends on the
    // operation: ReqMainAccount gives an empty text, the others -1.
    struct Row {
        const char* path;
        std::function<std::string()> call;
        std::string expected;
    } rows[] = {
        {"/app/Login", [] { return login(kAnn); }, "-1"},
        {"/app/GetAccountSetting", [&] { return std::to_string(rm()->GetAccountInfo(info)); }, "-1"},
        {"/app/GetMainAccount", [] { return rm()->ReqMainAccount(kAnn.account, kAnn.country); }, ""},
        {"/app/GetCustomerConfig", [&] { return rm()->GetCustomerConfig(config); }, "-1"},
        {"/app/PC-application/get/v1", [&] { return rm()->GetVersionUpgrade(upgrade); }, "-1"},
        {"/app/ChangeAccountNickName", [] { return rm()->ChangeUserNickname("Deep"); }, "-1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // The script is set directly before the call. A sign-in also makes a main-account lookup,
        // so a script for another path would stay unaffected by it.
        script(row.path, deep);
        EXPECT_EQ(row.call(), row.expected);
    }
}

// The order of calls for an account that needs a code: Login answers 87, GetLoginCode has the code
// sent, ConfirmSmsCode finishes the sign-in. There is no auth code before the last step succeeds.
TEST_F(RequestManageTest, smsCodeRoadSignsInAfterTheRightCode)
{
    ASSERT_EQ(login(kBob, "na"), "87");
    EXPECT_EQ(rm()->GetLoginCode(), "0");
    const Json::Value request = parseJson(lastRequest("/app/ReqSmsCode")["body"].asString());
    EXPECT_EQ(request["data"]["PHONE"].asString(), "15550001");
    EXPECT_EQ(request["data"]["LANGUAGE"].asString(), "zh-CN");
    const std::string code = sentCode("15550001");
    ASSERT_EQ(code.size(), 6u);

    // Picks a code that is certain to be wrong: "000000", or "111111" in the case that the real
    // one is "000000".
    const std::string wrong = code == "000000" ? "111111" : "000000";
    // A wrong code answers 3 and does not use up the right one, which is accepted two lines later.
    EXPECT_EQ(rm()->ConfirmSmsCode(wrong), "3");
    EXPECT_EQ(rm()->GetAuthCode(), "");
    EXPECT_EQ(rm()->ConfirmSmsCode(code), "0");
    EXPECT_FALSE(rm()->GetAuthCode().empty());

    const Json::Value confirm = parseJson(lastRequest("/app/ConfirmSmsCode")["body"].asString());
    EXPECT_EQ(confirm["data"]["DevID"].asString(), GetMachineUuid());
    // The confirmation names a fixed phone model, while the sign-in sends "PC_" followed by the
    // machine id.
    EXPECT_EQ(confirm["data"]["PhoneModel"].asString(), "WINDOWS_ruk");
    EXPECT_EQ(confirm["data"]["area_name"].asString(), "DE");
}

TEST_F(RequestManageTest, emailCodeRoadUsesTheEmailRequest)
{
    ASSERT_EQ(login(kGreta), "87");
    cloud().clearRequests();
    // GetLoginCode chooses the request by the form of the main account: an e-mail address goes to
    // /app/ReqEmail, a number to /app/ReqSmsCode.
    EXPECT_EQ(rm()->GetLoginCode(), "0");
    EXPECT_EQ(cloud().requests("account", "/app/ReqSmsCode").size(), 0u);
    const Json::Value request = parseJson(lastRequest("/app/ReqEmail")["body"].asString());
    EXPECT_EQ(request["data"]["EMAIL"].asString(), "greta@example.com");
    EXPECT_EQ(request["data"]["COMPANYIDX"].asString(), "Quarn");
    // Codes sent by e-mail are confirmed through the same call as SMS codes.
    EXPECT_EQ(rm()->ConfirmSmsCode(sentCode("greta@example.com")), "0");
    EXPECT_FALSE(rm()->GetAuthCode().empty());
}

TEST_F(RequestManageTest, codeRequestAndConfirmationFailures)
{
    ASSERT_EQ(login(kDan), "87");
    EXPECT_EQ(rm()->GetLoginCode(), "0");
    EXPECT_EQ(rm()->GetLoginCode(), "9");  // again within the minute
    // The refused second request does not replace the code, so this is still the one from the
    // first.
    const std::string code = sentCode("15550003");
    Json::Value expire;
    expire["account"] = "15550003";
    // Ages the code on the server, so the test need not wait for it. An expired code answers 4,
    // where a wrong one answers 3.
    cloud().control("/control/account/expire_code", expire);
    EXPECT_EQ(rm()->ConfirmSmsCode(code), "4");
    EXPECT_EQ(rm()->GetAuthCode(), "");

    ASSERT_EQ(login(kCara), "87");
    EXPECT_EQ(rm()->GetLoginCode(), "15");

    // A main account of digits and a dash is neither phone nor e-mail: nothing is sent.
    ASSERT_EQ(login(kFay), "87");
    // Cleared after the sign-in, which makes requests of its own; from here on the log of the
    // whole account listener must stay empty.
    cloud().clearRequests();
    EXPECT_EQ(rm()->GetLoginCode(), "");
    EXPECT_EQ(cloud().requests("account").size(), 0u);
    EXPECT_TRUE(testsupport::logContains("GetLoginCode 非法账号"));

    // Signs in again so that the main account is a phone number and no longer the unusable one of
    // kFay.
    ASSERT_EQ(login(kDan), "87");
    // Unusable answers give an empty text from these two calls, not the "-1" of Login, so a caller
    // has to handle both forms.
    for (const char* body : {"", "garbage", "{}"}) {
        SCOPED_TRACE(body);
        script("/app/ReqSmsCode", body);
        EXPECT_EQ(rm()->ReqSmsCode(), "");
        script("/app/ConfirmSmsCode", body);
        EXPECT_EQ(rm()->ConfirmSmsCode("123456"), "");
    }
}

TEST_F(RequestManageTest, accountSettingFillsTheRecordWithTheToken)
{
    ASSERT_EQ(login(kAnn), "0");
    AccountInfo_t info;
    // GetAccountInfo returns its code as an int, while most other operations used here return
    // text.
    ASSERT_EQ(rm()->GetAccountInfo(info), 0);
    EXPECT_FALSE(info.token.isEmpty());
    testsupport::forbid(info.token.toStdString());
    EXPECT_EQ(info.nick_name, "Ann");
    EXPECT_EQ(info.account, "ann@example.com");
    EXPECT_EQ(info.mail, "ann@example.com");
    EXPECT_TRUE(info.is_email);
    EXPECT_TRUE(info.is_bind_dev);
    EXPECT_EQ(info.status, 3);
    EXPECT_EQ(info.area_name, "DE");
    EXPECT_TRUE(info.avatar_url.endsWith(".png"));
    EXPECT_FALSE(info.user_id.isEmpty());
    // The test server builds this value from the user id, which shows that both members came from
    // the same account.
    EXPECT_EQ(info.identity_id, "id-" + info.user_id);

    // The area of the account now goes into the customer configuration.
    CustomerConfigInfo_t config;
    EXPECT_EQ(rm()->GetCustomerConfig(config), "0");
    EXPECT_EQ(lastRequest("/app/GetCustomerConfig")["body"].asString(), "{\"country_code\":\"DE\"}\n");

    // The model keeps its own record; RequestManage is not asked again for the value read back
    // here.
    AccountInfoModel::getInstance()->SetAccountInfo(info);
    EXPECT_EQ(AccountInfoModel::getInstance()->GetAccountInfo().user_id, info.user_id);
}

TEST_F(RequestManageTest, accountSettingReportsForcedLogoutCodes)
{
    ASSERT_EQ(login(kEve), "0");
    AccountInfo_t info;
    // The server's code passes through unchanged as the return value.
    EXPECT_EQ(rm()->GetAccountInfo(info), 39);

    ASSERT_EQ(login(kAnn), "0");
    ASSERT_EQ(rm()->GetAccountInfo(info), 0);
    const std::string token = info.token.toStdString();
    // Changes the state of the token on the server without a new sign-in: in use elsewhere answers
    // 88, expired answers 20. Both rows alter the same token, one after the other.
    for (const auto& row : {std::make_pair("elsewhere", 88), std::make_pair("expired", 20)}) {
        SCOPED_TRACE(row.first);
        Json::Value change;
        change["token"] = token;
        change["state"] = row.first;
        cloud().control("/control/account/token", change);
        EXPECT_EQ(rm()->GetAccountInfo(info), row.second);
    }
}

TEST_F(RequestManageTest, malformedAccountSettingsNeverPassForARecord)
{
    ASSERT_EQ(login(kAnn), "0");
    // Serves as the reference: each row below starts from a copy of it, so a partly written record
    // would show as a changed name or user id.
    AccountInfo_t before;
    ASSERT_EQ(rm()->GetAccountInfo(before), 0);

    // The fourth row lacks country_code and the fifth has a number as nick_name. One such member
    // makes the whole answer unusable, although its resp_code is 0.
    struct Row {
        const char* name;
        const char* answer;
        int expected;
    } rows[] = {
        {"not JSON", "{{{", -1},
        {"empty body", "", -1},
        {"empty object", "{}", -1},
        {"a text member missing",
         R"({"resp_code":0,"data":{"avatar_url":"a","nick_name":"X","user_id":"u","account":"a","phone":"",
             "mail":"","area_name":"","identity_id":""}})",
         -1},
        {"a text member of another type",
         R"({"resp_code":0,"data":{"avatar_url":"a","nick_name":7,"user_id":"u","account":"a","phone":"",
             "mail":"","area_name":"","country_code":"","identity_id":""}})",
         -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        script("/app/GetAccountSetting", row.answer);
        AccountInfo_t info = before;
        EXPECT_EQ(rm()->GetAccountInfo(info), row.expected);
        EXPECT_EQ(info.nick_name, before.nick_name);
        EXPECT_EQ(info.user_id, before.user_id);
    }

    // Without "data" the code stands and the record keeps only the token.
    script("/app/GetAccountSetting", R"({"resp_code":0})");
    AccountInfo_t bare;
    EXPECT_EQ(rm()->GetAccountInfo(bare), 0);
    EXPECT_TRUE(bare.nick_name.isEmpty());
    // The scripted answer holds no token, so this one reached the record by another way than the
    // body.
    EXPECT_EQ(bare.token, before.token);
}

TEST_F(RequestManageTest, nicknameChangeReachesTheServer)
{
    ASSERT_EQ(login(kAnn), "0");
    EXPECT_EQ(rm()->ChangeUserNickname("Annie安"), "0");
    const Json::Value sent = lastRequest("/app/ChangeAccountNickName");
    EXPECT_EQ(sent["body"].asString(), "{\"feature\":\"one\",\"nick_name\":\"Annie\\u5b89\"}\n");
    AccountInfo_t info;
    ASSERT_EQ(rm()->GetAccountInfo(info), 0);
    EXPECT_EQ(info.nick_name, "Annie安");

    // A numeric code is handed on as text, while an unreadable answer or one without a code
    // becomes "-1".
    script("/app/ChangeAccountNickName", R"({"resp_code":7})");
    EXPECT_EQ(rm()->ChangeUserNickname("Other"), "7");
    script("/app/ChangeAccountNickName", "oops");
    EXPECT_EQ(rm()->ChangeUserNickname("Other"), "-1");
    script("/app/ChangeAccountNickName", "{}");
    EXPECT_EQ(rm()->ChangeUserNickname("Other"), "-1");
}

TEST_F(RequestManageTest, pictureUploadGivesTheNewAddressThatServesThePicture)
{
    ASSERT_EQ(login(kAnn), "0");
    const std::string dir = testsupport::makeTempDir();
    // 208 bytes: the 8-byte PNG signature and 200 filler bytes. It is not a complete picture,
    // which is enough because the test compares bytes and decodes nothing.
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\x42');
    const std::string path = dir + "/photo.png";
    // Binary mode keeps the line feeds of the signature unchanged, and the unnamed stream closes
    // the file before the upload reads it.
    std::ofstream(path, std::ios::binary) << picture;

    QString address;
    EXPECT_EQ(rm()->ChangeUserHeadPortrait(QString::fromStdString(path), address), "0");
    ASSERT_TRUE(address.startsWith(QString::fromStdString(cloud().url("account", "/avatar/"))));
    // Fetches the picture from the returned address; the bytes must be the ones uploaded.
    EXPECT_EQ(httpsPost(address, ""), picture);
    AccountInfo_t info;
    ASSERT_EQ(rm()->GetAccountInfo(info), 0);
    EXPECT_EQ(info.avatar_url, address);

    // Shared by two failures, a file that cannot be read and a refusal by the server. The single
    // check after both proves that neither wrote to the address.
    QString untouched = "unchanged";
    EXPECT_EQ(rm()->ChangeUserHeadPortrait("/nonexistent/photo.png", untouched), "-1");
    script("/app/UploadAccountAvatar", R"({"resp_code":30})");
    EXPECT_EQ(rm()->ChangeUserHeadPortrait(QString::fromStdString(path), untouched), "30");
    EXPECT_EQ(untouched, "unchanged");
    testsupport::removeTree(dir);
}

TEST_F(RequestManageTest, versionCheckReadsTheOfferAndItsFailures)
{
    ASSERT_EQ(login(kAnn), "0");
    // The language is asked for through this callback and appears in the request body.
    // RequestManage outlives the test, so the callback is removed again at the end.
    rm()->SetLanguageSource([] { return QStringLiteral("en-US"); });
    UpgradeInfo_t none;
    EXPECT_EQ(rm()->GetVersionUpgrade(none), "0");
    // "0" says only that the check worked. Whether there is an offer is told by upgrade_switch.
    EXPECT_EQ(none.upgrade_switch, 0);
    // This body has no final line feed, unlike that of the nickname change.
    EXPECT_EQ(lastRequest("/app/PC-application/get/v1")["body"].asString(),
              "{\"language\":\"en-US\",\"soft_ver\":\"1.0.1\"}");

    // Loads an upgrade and no accounts. Later tests still sign in with the suite's accounts, so
    // this must add to the scenario and not replace it.
    cloud().loadScenario(parseJson(R"({"upgrade": {"id": 4, "soft_ver": "1.2.0", "soft_ver_num": 120,
        "soft_url": "https://example.com/get", "soft_hash": "abc", "memo": "m", "upgrade_rule": 2,
        "upgrade_switch": 1, "language": "en-US", "description": "Faster"}})"));
    UpgradeInfo_t offer;
    EXPECT_EQ(rm()->GetVersionUpgrade(offer), "0");
    EXPECT_EQ(offer.id, 4);
    EXPECT_EQ(offer.soft_ver, "1.2.0");
    EXPECT_EQ(offer.soft_ver_num, 120);
    EXPECT_EQ(offer.soft_url, "https://example.com/get");
    EXPECT_EQ(offer.upgrade_rule, 2);
    EXPECT_EQ(offer.upgrade_switch, 1);
    EXPECT_EQ(offer.description, "Faster");

    // Unlike an account setting without "data", a success code with an empty offer counts as
    // unusable here and gives "-1".
    struct Row {
        const char* answer;
        const char* expected;
    } rows[] = {{R"({"resp_code":12})", "12"}, {R"({"resp_code":0,"resp":{}})", "-1"},
                {"not json", "-1"}, {"{}", "-1"}, {"", "-1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        script("/app/PC-application/get/v1", row.answer);
        // New for each row, so an empty soft_ver afterwards means that the failed check wrote
        // nothing.
        UpgradeInfo_t info;
        EXPECT_EQ(rm()->GetVersionUpgrade(info), row.expected);
        EXPECT_TRUE(info.soft_ver.isEmpty());
    }
    rm()->SetLanguageSource(nullptr);
}

TEST_F(RequestManageTest, customerConfigFailuresGiveTheirCodes)
{
    // Pairs of the scripted body and the result: the server's own code is passed on, and a body
    // without a readable code gives "-1".
    for (const auto& row : {std::make_pair("{\"resp_code\":3}", "3"), std::make_pair("nope", "-1"),
                            std::make_pair("{}", "-1")}) {
        SCOPED_TRACE(row.first);
        script("/app/GetCustomerConfig", row.first);
        CustomerConfigInfo_t config;
        EXPECT_EQ(rm()->GetCustomerConfig(config), row.second);
    }
    // Success without data leaves the record at its defaults, so a caller cannot tell it from a
    // configuration with no contact details.
    script("/app/GetCustomerConfig", R"({"resp_code":0})");
    CustomerConfigInfo_t empty;
    EXPECT_EQ(rm()->GetCustomerConfig(empty), "0");
    EXPECT_EQ(empty.onlineCustomer, 0);
    EXPECT_TRUE(empty.emailCustomer.isEmpty());
}

TEST_F(RequestManageTest, logoutEndsTheServerLoginButKeepsTheFields)
{
    ASSERT_EQ(login(kAnn), "0");
    const std::string authCode = rm()->GetAuthCode();
    // Logout returns the server's whole JSON answer, not just a code like the other operations, so
    // it has to be parsed here.
    const std::string answer = rm()->Logout();
    EXPECT_EQ(parseJson(answer)["resp_code"].asInt(), 0);
    // The auth code and main account stay in RequestManage. The end of the login shows only at the
    // server, which answers the next account setting with 20.
    EXPECT_EQ(rm()->GetAuthCode(), authCode);
    EXPECT_EQ(rm()->GetMainAccount(), "ann@example.com");
    AccountInfo_t info;
    EXPECT_EQ(rm()->GetAccountInfo(info), 20);
}

TEST_F(RequestManageTest, regionSelectsItsBaseAddressAndUnknownOnesFallBackToCn)
{
    // Distinct addresses per region, none reachable: each sign-in fails at once.
    const std::string dir = testsupport::makeTempDir();
    const std::string path = dir + "/deployment.json";
    // Each region has its own port, so the address returned by GetServerDomain tells which region
    // was chosen.
    std::ofstream(path) << R"({"account_server": {"app_secret": "x", "login_salt": "abcde", "login_version": "v1abc", "aes_filler": "Z", "regions": {"cn": "https://127.0.0.1:1",
        "sa": "https://127.0.0.1:2", "na": "https://127.0.0.1:3", "eu": "https://127.0.0.1:4",
        "test": "https://127.0.0.1:5", "utest": "https://127.0.0.1:6"}}})";
    setenv("OMBREL_DEPLOYMENT", path.c_str(), 1);
    deployment::reload();
    // The last three rows match no region and get the cn address with an error in the log. "EU" is
    // one of them, because names are compared with their case.
    struct Row {
        const char* region;
        const char* address;
        bool error;
    } rows[] = {{"cn", "https://127.0.0.1:1", false}, {"sa", "https://127.0.0.1:2", false},
                {"na", "https://127.0.0.1:3", false}, {"eu", "https://127.0.0.1:4", false},
                {"test", "https://127.0.0.1:5", false}, {"utest", "https://127.0.0.1:6", false},
                {"EU", "https://127.0.0.1:1", true}, {"", "https://127.0.0.1:1", true},
                {"mars", "https://127.0.0.1:1", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.region);
        // Login is what sets the region, and it stays set although the sign-in fails.
        EXPECT_EQ(rm()->Login("1", row.region, "US", "x@example.com", "Some#pass-999"), "-1");
        // Counted after Login, which may log the same error itself, so lines[before] is the first
        // line written by GetServerDomain.
        const size_t before = testsupport::logLines().size();
        EXPECT_EQ(rm()->GetServerDomain().toStdString(), row.address);
        const std::vector<std::string> lines = testsupport::logLines();
        // The size is checked first, because lines[before] does not exist when nothing was logged.
        const bool logged = lines.size() > before
                            && lines[before] == "E Domain name matching failed! Please check the Default Domain";
        EXPECT_EQ(logged, row.error);
    }
    // Returns to the test server's own deployment before the directory is deleted; the tests that
    // follow need its addresses.
    cloud().useAsDeployment();
    testsupport::removeTree(dir);
}

TEST_F(RequestManageTest, serverRefusesForeignIdentityAndAlteredEnvelopes)
{
    m_expectRejections = true;
    // Gives the reason of the newest rejection, or an empty text if there is none.
    auto lastRejection = [] {
        const Json::Value all = cloud().controlGet("/control/account/rejections");
        return all.empty() ? std::string() : all[all.size() - 1]["reason"].asString();
    };

    // Another installation's AppSecret.
    std::ifstream in(cloud().deploymentPath());
    std::stringstream text;
    text << in.rdbuf();
    Json::Value foreign = parseJson(text.str());
    // Everything else stays as in the server's own deployment, so the refusal can come only from
    // this one value.
    foreign["account_server"]["app_secret"] = "A0000000000000000000000000000000";
    const std::string dir = testsupport::makeTempDir();
    const std::string path = dir + "/deployment.json";
    std::ofstream(path) << foreign.toStyledString();
    // As in the region test, the variable must point to the finished file before reload() reads
    // it.
    setenv("OMBREL_DEPLOYMENT", path.c_str(), 1);
    deployment::reload();
    CustomerConfigInfo_t config;
    // The server refuses with HTTP 403, which is a failed exchange whatever its body says.
    EXPECT_EQ(rm()->GetCustomerConfig(config), "-1");
    EXPECT_EQ(lastRejection(), "identity header AppSecret");
    // The sign-in below needs the right secret again, so the deployment is restored first.
    cloud().useAsDeployment();
    testsupport::removeTree(dir);

    // A signed envelope whose data changed after signing.
    ASSERT_EQ(login(kDan), "87");
    // A scripted success makes this independent of the limit of one code per minute, which may
    // still apply to this number from an earlier test.
    script("/app/ReqSmsCode", R"({"resp_code":0})");
    ASSERT_EQ(rm()->ReqSmsCode(), "0");
    std::string body = lastRequest("/app/ReqSmsCode")["body"].asString();
    // One digit of the phone number changes while "sig" stays, so the signature no longer fits the
    // data.
    body.replace(body.find("15550003"), 8, "15550009");
    const QString url = QString::fromStdString(cloud().url("account", "/app/ReqSmsCode"));
    // Posted directly, because RequestManage would sign the changed data afresh and the envelope
    // would be valid again.
    EXPECT_EQ(parseJson(httpsPost(url, QByteArray::fromStdString(body)))["resp_code"].asInt(), 1);
    EXPECT_EQ(lastRejection(), "envelope sig");
}

// Three readers use RequestManage and the model while the main thread signs in alternately with
// two accounts. A reader must see either login complete, not parts of both.
TEST_F(RequestManageTest, concurrentOperationsSeeWholeFields)
{
    ASSERT_EQ(login(kAnn), "0");
    std::atomic<bool> done{false};
    // Counts the wrong observations of all readers; a single one fails the test at the end.
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!done) {
                AccountInfo_t info;
                const int code = rm()->GetAccountInfo(info);
                // 88 is allowed besides 0, since a new sign-in may take over from the token a
                // reader is just using.
                if (code != 0 && code != 88)
                    ++torn;
                std::string cc, region, locale, account, password;
                rm()->GetCurrentLogin(cc, region, locale, account, password);
                // Account and password must belong together: the account of kAnn with the password
                // of kHal would mean that the fields were read halfway through a change.
                if (!(account == kAnn.account && password == kAnn.password)
                    && !(account == kHal.account && password == kHal.password))
                    ++torn;
                AccountInfoModel::getInstance()->SetAccountInfo(info);
                (void)AccountInfoModel::getInstance()->GetAccountInfo();
            }
        });
    }
    // Signs in as kHal, kAnn and kHal again. EXPECT is needed here, not ASSERT: leaving the test
    // early would destroy threads that are still joinable, which ends the program.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(login(i % 2 ? kAnn : kHal), "0");
        testsupport::forbid(rm()->GetAuthCode());
    }
    // Set before joining, because the readers loop until they see it. They also refer to local
    // variables, so they have to end before the test returns.
    done = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
