// Request body, gateway headers and signature, checked by the test cloud's own verifier.

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "SdkTestEnvironment.h"
#include "api/apiclient/HttpUtil.h"
#include "api/apiclient/IHttpUtilCallback.h"
#include "brivel/IPlatform.h"
#include "harnet/IotCacheManager.h"
#include "harnet/IotLanguageManager.h"
#include "tavrin/TavrinImpl.h"
#include "parvex/IParvex.h"

namespace {

using sdktest::Completions;

// Checks how requests are assembled and signed, at two levels. HttpUtil is called directly with an
// owner object that supplies key, language, environment and signature, so its body text and
// headers can be compared with fixed values. Whole requests go through the client to the test
// gateway, whose log shows what arrived and whose refusals are counted. The last test posts
// hand-made requests with libcurl, because they must contain faults the client would not produce.
// The owner here has a fixed key and language but signs with the shared platform object's secret.
class FixedOwner final : public IHttpUtilCallback {
public:
    std::string sign(const std::string& text) override { return getSharedPlatformImpl()->sign(text, 1); }
    std::string getAppKey() override { return key; }
    std::string getLanguage() override { return "zh-CN"; }
    int getEnv() override { return env; }
    std::string key = "12345678";
    int env = 0;
};

class Signing : public ::testing::Test {
protected:
    // One sign-in serves the whole suite, since these tests need a valid token but never sign out.
    // The client is still made anew for each test.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(sdktest::signIn("signer", &error)) << error;
    }
    void SetUp() override { client = createParvex(); }
    void TearDown() override {
        destroyParvex(&client);
        // The environment sits in a shared manager, so it returns to 0 after each test, even one
        // that an ASSERT ended early.
        setEnv(0);
    }
    static void setEnv(int env) {
        IotSmartInitConfig config;
        config.env = env;
        IotCacheManager::getInstance()->setSmartInitConfig(config);
    }
    // The logged gateway request whose body carries `id`.
    static Json::Value logged(const std::string& id) {
        // Finds the request by searching the raw body for the id. When nothing matches, callers
        // get a null value whose members read as empty strings, so their expectations fail instead
        // of crashing.
        for (const Json::Value& entry : sdktest::cloud().requests("gateway")) {
            if (entry["body"].asString().find(id) != std::string::npos) return entry;
        }
        return Json::Value();
    }
    // A vector of pairs, not a map, because the order of arrival is part of what is checked. Each
    // logged header is an array of name and value.
    static std::vector<std::pair<std::string, std::string>> headersOf(const Json::Value& entry) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const Json::Value& h : entry["headers"]) out.emplace_back(h[0].asString(), h[1].asString());
        return out;
    }
    IParvex* client = nullptr;
};

TEST_F(Signing, signedRequestPassesTheGatewayInEveryEnvironment) {
    struct Row {
        int env;
        const char* stage;  // null: no x-ca-stage header
    };
    // Environments 1 and 2 add a stage header. 0 and the unknown 7 must add none, so an unexpected
    // number does not lead to an invented stage.
    const Row rows[] = {{0, nullptr}, {1, "PRE"}, {2, "TEST"}, {7, nullptr}};
    // Refusals of earlier tests stay in the list, so only its growth during this test counts.
    const Json::Value::ArrayIndex refusedBefore = sdktest::gatewayRejections().size();
    for (const Row& row : rows) {
        SCOPED_TRACE("env " + std::to_string(row.env));
        setEnv(row.env);
        sdktest::answerOk("/test/sign");
        Completions done;
        IotRequest request = sdktest::request("/test/sign", R"({"iotId":"dev1"})", "1.0.2");
        client->post(request, done.failure(), done.answer());
        ASSERT_TRUE(done.waitFor(1));
        const auto outcome = done.all().at(0);
        ASSERT_TRUE(outcome.answered) << outcome.failure.code << " " << outcome.failure.message;
        EXPECT_EQ(outcome.response.code, 200);

        std::vector<std::string> names;
        std::map<std::string, std::string> values;
        for (const auto& header : headersOf(logged(request.id))) {
            // These two belong to the HTTP transport and not to the headers made for the gateway.
            if (header.first == "Host" || header.first == "Content-Length") continue;
            names.push_back(header.first);
            values[header.first] = header.second;
        }
        std::vector<std::string> expected = {"accept", "content-type", "date", "x-ca-key", "x-ca-nonce",
                                             "x-ca-signature", "x-ca-signature-headers", "x-ca-signature-method"};
        // Added before the version so that the expected names stay in alphabetical order, the
        // order in which the headers must arrive.
        if (row.stage) expected.push_back("x-ca-stage");
        expected.push_back("x-ca-version");
        EXPECT_EQ(names, expected);
        if (row.stage) {
            EXPECT_EQ(values["x-ca-stage"], row.stage);
        }
        EXPECT_EQ(values["x-ca-key"], sdktest::cloud().secret("sdk_app_key"));
    }
    EXPECT_EQ(sdktest::gatewayRejections().size(), refusedBefore) << sdktest::gatewayRejections().toStyledString();
}

TEST_F(Signing, bodyMembersComeInOrderAndEmptyTokenIsLeftOut) {
    FixedOwner owner;
    HttpUtil http(&owner);
    struct Row {
        const char* name;
        const char* params;  // null: not JSON, no "params"
        const char* token;
        const char* body;
    };
    const Row rows[] = {
        {"with token and params", R"({"a":1})", "tok",
         "{\n\t\"request\":\t{\n\t\t\"language\":\t\"zh-CN\",\n\t\t\"apiVer\":\t\"1.0.8\",\n\t\t\"iotToken\":\t\"tok\"\n\t},"
         "\n\t\"params\":\t{\n\t\t\"a\":\t1\n\t},\n\t\"id\":\t\"ID\",\n\t\"version\":\t\"1.0\"\n}"},
        {"empty token", R"({"a":1})", "",
         "{\n\t\"request\":\t{\n\t\t\"language\":\t\"zh-CN\",\n\t\t\"apiVer\":\t\"1.0.8\"\n\t},"
         "\n\t\"params\":\t{\n\t\t\"a\":\t1\n\t},\n\t\"id\":\t\"ID\",\n\t\"version\":\t\"1.0\"\n}"},
        {"parameters not JSON", nullptr, "tok",
         "{\n\t\"request\":\t{\n\t\t\"language\":\t\"zh-CN\",\n\t\t\"apiVer\":\t\"1.0.8\",\n\t\t\"iotToken\":\t\"tok\"\n\t},"
         "\n\t\"id\":\t\"ID\",\n\t\"version\":\t\"1.0\"\n}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cJSON* params = row.params ? cJSON_Parse(row.params) : nullptr;
        // Compares exact text, not parsed JSON, so the order of members, the tabs and the line
        // breaks are all fixed. An empty token or a null params tree must leave its member out
        // altogether, not write an empty or null one.
        EXPECT_EQ(http.buildBody(params, "1.0.8", "ID", row.token), row.body);
    }
}

TEST_F(Signing, parametersThatAreNotJsonAreLeftOutAndTheRequestIsStillSent) {
    sdktest::answerOk("/test/nojson", 1);
    Completions done;
    IotRequest request = sdktest::request("/test/nojson", "iotId=dev1");
    client->post(request, done.failure(), done.answer());
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_TRUE(done.all().at(0).answered);
    const std::string body = logged(request.id)["body"].asString();
    // Needed before the search: if the request was not found in the log, the body would be empty,
    // contain no "params" either, and pass the check.
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.find("\"params\""), std::string::npos) << body;
}

// The query must be signed and sent as the same text. Decoding a%20b for only one of the two would
// give a signature that does not fit what the gateway received.
TEST_F(Signing, pathWithAQueryIsSignedAsGivenAndAccepted) {
    const size_t refusedBefore = sdktest::gatewayRejections().size();
    sdktest::answerOk("/test/query", 1);
    Completions done;
    IotRequest request = sdktest::request("/test/query?tag=a%20b&n=1");
    client->post(request, done.failure(), done.answer());
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_TRUE(done.all().at(0).answered) << done.all().at(0).failure.message;
    EXPECT_EQ(logged(request.id)["query"].asString(), "tag=a%20b&n=1");
    EXPECT_EQ(sdktest::gatewayRejections().size(), refusedBefore) << sdktest::gatewayRejections().toStyledString();
}

TEST_F(Signing, twoRequestsInOneSecondDifferInNonceAndSignature) {
    FixedOwner owner;
    HttpUtil http(&owner);
    HttpUtil::HeaderMap first, second;
    // Retried until both fall into one second, which the date text shows.
    for (int attempt = 0; attempt < 5; ++attempt) {
        first.clear();
        second.clear();
        ASSERT_TRUE(http.MakeHttpHeader("/thing/status/get", "{}", &first, false));
        ASSERT_TRUE(http.MakeHttpHeader("/thing/status/get", "{}", &second, false));
        if (first["date"] == second["date"]) break;
    }
    // With different dates, differing signatures would prove nothing, as the date alone could
    // cause them. Equal dates, paths and bodies leave the nonce to explain the difference.
    ASSERT_EQ(first["date"], second["date"]);
    EXPECT_NE(first["x-ca-nonce"], second["x-ca-nonce"]);
    EXPECT_NE(first["x-ca-signature"], second["x-ca-signature"]);
    EXPECT_EQ(first["x-ca-nonce"].size(), 32u);

    // And both are accepted by the gateway, which refuses a nonce it has seen.
    sdktest::answerOk("/test/twice", 2);
    Completions done;
    IotRequest a = sdktest::request("/test/twice");
    IotRequest b = sdktest::request("/test/twice");
    client->post(a, done.failure(), done.answer());
    client->post(b, done.failure(), done.answer());
    ASSERT_TRUE(done.waitFor(2));
    for (const auto& outcome : done.all()) EXPECT_TRUE(outcome.answered) << outcome.failure.message;
}

TEST_F(Signing, headersWithoutAnAppKeyAreNotMade) {
    FixedOwner owner;
    owner.key.clear();
    HttpUtil http(&owner);
    HttpUtil::HeaderMap headers{{"keep", "me"}};
    EXPECT_FALSE(http.MakeHttpHeader("/p", "{}", &headers, false));
    // The caller's entry is still the only one, so a refusal for want of a key leaves no partly
    // built set of headers behind.
    EXPECT_EQ(headers.size(), 1u);
}

TEST_F(Signing, dateIsRfc1123InGmtWithEnglishNames) {
    struct Row {
        std::time_t when;
        const char* text;
    };
    // The time is passed in, so edge cases can be fixed: a leap day in a century year, and the
    // last second of 2026, where one second more would change day, month and year.
    const Row rows[] = {{1700000000, "Tue, 14 Nov 2023 22:13:20 GMT"},
                        {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
                        {1798761599, "Thu, 31 Dec 2026 23:59:59 GMT"}};
    for (const Row& row : rows) EXPECT_EQ(HttpUtil::makeDate(row.when), row.text);
}

TEST_F(Signing, languageOfTheSdkIsSent) {
    IotLanguageManager::getInstance()->setLanguage("zh-CN");
    sdktest::answerOk("/test/lang", 1);
    Completions done;
    IotRequest request = sdktest::request("/test/lang");
    client->post(request, done.failure(), done.answer());
    ASSERT_TRUE(done.waitFor(1));
    // Restored before the check, so the shared setting is back at en-US whatever the outcome.
    IotLanguageManager::getInstance()->setLanguage("en-US");
    EXPECT_NE(logged(request.id)["body"].asString().find("\"language\":\t\"zh-CN\""), std::string::npos);
}

// One raw HTTPS POST with headers in the given order; the HTTP status, the answer's "code"
// (0 when none) and the gateway's refusal reason.
struct RawAnswer {
    // Stays 0 when the transfer itself failed, so a network error cannot be taken for a refusal by
    // the gateway.
    long status = 0;
    int code = 0;
    std::string reason;
};

// Receives the body and the header lines alike, each into the string registered with it. The data
// has no terminating zero, so its length is passed along. Returning a number other than the bytes
// offered would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

RawAnswer rawPost(const std::string& path, const std::vector<std::pair<std::string, std::string>>& headers,
                  const std::string& body) {
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const auto& header : headers) list = curl_slist_append(list, (header.first + ": " + header.second).c_str());
    // A name with nothing after the colon tells libcurl to leave that header out. It may otherwise
    // add Expect to larger posts, and the gateway refuses headers it does not know.
    list = curl_slist_append(list, "Expect:");
    std::string received, head;
    const std::string url = sdktest::cloud().url("gateway", path);
    const std::string ca = sdktest::cloud().caPath();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // Must come before CURLOPT_COPYPOSTFIELDS, which copies the body at once. Without a size
    // libcurl would measure it with strlen and stop at a zero byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &head);
    RawAnswer answer;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    // Freed only now, because libcurl does not copy the header list and reads it during the
    // transfer.
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    Json::Value doc;
    // The check for an object comes first because looking up a member in an array or a text would
    // throw. A body that is not JSON leaves the code at 0.
    if (Json::Reader().parse(received, doc) && doc.isObject()) answer.code = doc["code"].asInt();
    const size_t at = head.find("X-Ca-Error-Message: ");
    // 20 is the length of the searched header name with its colon and space. For a reason of 5
    // characters the carriage return lies 25 after the match, and 25 - 20 gives 5.
    if (at != std::string::npos) answer.reason = head.substr(at + 20, head.find('\r', at) - at - 20);
    return answer;
}

// The gateway's verifier is what makes the other tests meaningful: it must refuse every
// fault a client could make, judging only from what it received.
TEST_F(Signing, gatewayRefusesEveryTamperedRequest) {
    // Uses the application key the gateway knows, unlike the fixed owner above. An untouched
    // request is therefore accepted, and a refusal can be put down to the row's change.
    class RealOwner final : public IHttpUtilCallback {
    public:
        std::string sign(const std::string& text) override { return getSharedPlatformImpl()->sign(text, 1); }
        std::string getAppKey() override { return getSharedPlatformImpl()->getAppKey(); }
        std::string getLanguage() override { return "en-US"; }
        int getEnv() override { return 0; }
    } owner;
    HttpUtil http(&owner);
    TavrinTokenInfo token;
    getSharedTavrin()->getTokenInfo(&token);
    ASSERT_FALSE(token.iotToken.empty());
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Made {
        Headers headers;
        std::string body;
    };
    const std::string path = "/verify/tamper";
    // Builds and signs a complete request with a new nonce. The signed path is a parameter because
    // it need not be the path posted to, which is how one row gets a proper signature for the
    // wrong path.
    auto make = [&](const std::string& signedPath, const std::string& iotToken, const char* params) {
        Made made;
        made.body = http.buildBody(params ? cJSON_Parse(params) : nullptr, "1.0.0", "req-1", iotToken);
        HttpUtil::HeaderMap map;
        EXPECT_TRUE(http.MakeHttpHeader(signedPath, made.body, &map, false));
        // Copied into a vector so that rows can swap, add or drop headers, which a map keyed by
        // name would not allow freely.
        made.headers.assign(map.begin(), map.end());
        return made;
    };
    auto set = [](Headers* headers, const std::string& name, const std::string& value) {
        for (auto& header : *headers) {
            if (header.first == name) header.second = value;
        }
    };
    // Returns straight after the erase, because the iterator is no longer valid then.
    auto erase = [](Headers* headers, const std::string& name) {
        for (auto it = headers->begin(); it != headers->end(); ++it) {
            if (it->first == name) {
                headers->erase(it);
                return;
            }
        }
    };
    struct Row {
        const char* name;
        std::function<void(Made*)> tamper;
        // Faults in the request itself give HTTP 400. The two token rows give 200 with code 401 in
        // the body: the request is well formed and signed, and only the token is refused.
        long status;
        int code;
        const char* reason;  // part of the refusal reason
    };
    // Rows that edit a signed request also break its signature, so the expected reason shows which
    // check must speak up. The wrong stage is inserted before the last header to keep the names in
    // order, and the body version is found together with the closing brace so that no other
    // version text is hit.
    const Row rows[] = {
        {"untouched request", [](Made*) {}, 200, 200, ""},
        {"signature of another path", [&](Made* m) { *m = make("/other/path", token.iotToken, "{}"); }, 400, 400,
         "signature mismatch"},
        {"headers out of order", [](Made* m) { std::swap(m->headers[0], m->headers[2]); }, 400, 400, "order"},
        {"header missing", [&](Made* m) { erase(&m->headers, "x-ca-version"); }, 400, 400, "order"},
        {"header added", [](Made* m) { m->headers.emplace_back("x-extra", "1"); }, 400, 400, "order"},
        {"date with German names", [&](Made* m) { set(&m->headers, "date", "Di, 14 Nov 2023 22:13:20 GMT"); }, 400,
         400, "RFC 1123"},
        {"date of another day", [&](Made* m) { set(&m->headers, "date", HttpUtil::makeDate(std::time(nullptr) - 86400)); },
         400, 400, "too far"},
        {"wrong stage", [](Made* m) { m->headers.insert(m->headers.end() - 1, {"x-ca-stage", "DEV"}); }, 400, 400,
         "x-ca-stage"},
        {"wrong version", [&](Made* m) { set(&m->headers, "x-ca-version", "2"); }, 400, 400, "x-ca-version"},
        {"body version 1.1",
         [](Made* m) { m->body.replace(m->body.find("\"1.0\"\n}"), 5, "\"1.1\""); }, 400, 400, "version"},
        {"params not an object", [&](Made* m) { *m = make(path, token.iotToken, "[1,2]"); }, 400, 400, "params"},
        {"unknown token", [&](Made* m) { *m = make(path, "not-a-token", "{}"); }, 200, 401, ""},
        {"no token", [&](Made* m) { *m = make(path, "", "{}"); }, 200, 401, ""},
    };
    sdktest::answerOk(path, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made afresh for each row, as a nonce used by an earlier row would be refused as a replay
        // before the row's own fault mattered.
        Made made = make(path, token.iotToken, "{}");
        row.tamper(&made);
        const RawAnswer got = rawPost(path, made.headers, made.body);
        EXPECT_EQ(got.status, row.status) << got.reason;
        EXPECT_EQ(got.code, row.code);
        // A row with an empty reason accepts any text here, since find returns 0 for an empty
        // string.
        EXPECT_NE(got.reason.find(row.reason), std::string::npos) << got.reason;
    }

    // The same nonce twice: the second is a replay.
    Made once = make(path, token.iotToken, "{}");
    // Must succeed, so that repetition is the only thing left to explain why the identical second
    // post is refused.
    EXPECT_EQ(rawPost(path, once.headers, once.body).status, 200);
    const RawAnswer replay = rawPost(path, once.headers, once.body);
    EXPECT_EQ(replay.status, 400);
    EXPECT_NE(replay.reason.find("replayed"), std::string::npos) << replay.reason;
}

}  // namespace
