// The cloud API client: answers, failures, exactly-once completion, destroy, concurrency.

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SdkTestEnvironment.h"
#include "brivel/IPlatform.h"
#include "harnet/IotAsyncManager.h"
#include "parvex/IParvex.h"
#include "tavrin/ITavrin.h"

namespace {

using sdktest::Completions;

// Drives the cloud API client against a scripted test cloud and checks what each completion
// delivers. A test scripts the gateway's answer for a path, posts a request and waits on a
// Completions recorder fed by both callbacks, then compares the recorded outcomes with the
// gateway's request log, the account service's counters or the SDK log. The cloud, the platform
// object and the transfer loop are shared by the process, so tests use different paths, and a test
// that stops the loop or clears the key puts it back itself.
Json::Value okData() {
    Json::Value data;
    data["ok"] = true;
    return data;
}

// Asks the account service itself, so a refresh counts only when the service saw it. Earlier tests
// may have added to the number, so callers compare two readings instead of expecting a fixed
// value.
int refreshCount() {
    return sdktest::cloud().controlGet("/control/account_service/state")["counts"]["refreshes"].asInt();
}

// Requests the gateway received for a path.
size_t received(const std::string& path) { return sdktest::cloud().requests("gateway", path).size(); }

// Polls up to 500 times with 10 ms between, so about five seconds plus the time of the queries. A
// timeout returns false and fails nothing by itself; callers wrap the call in ASSERT_TRUE.
bool waitUntilReceived(const std::string& path, size_t n) {
    for (int i = 0; i < 500; ++i) {
        if (received(path) >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Every test starts signed in and with a client of its own. A test may destroy that client itself:
// destroyParvex resets the pointer to null, and the teardown call then does nothing. A test that
// signs out is put right by the next SetUp.
class Client : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with a null
        // client.
        ASSERT_TRUE(sdktest::signIn("client-user", &error)) << error;
        client = createParvex();
    }
    void TearDown() override { destroyParvex(&client); }

    // Turns the asynchronous post into a plain call. The request is taken by value, so an id that
    // post fills in stays out of the caller's object.
    Completions::Outcome postOne(IotRequest request) {
        Completions done;
        client->post(request, done.failure(), done.answer());
        // EXPECT, because ASSERT returns without a value and would not compile in this function.
        // The check for an empty list below covers the timeout that EXPECT lets through.
        EXPECT_TRUE(done.waitFor(1));
        auto all = done.all();
        return all.empty() ? Completions::Outcome() : all[0];
    }

    IParvex* client = nullptr;
};

// Each row scripts one raw answer, checks the parsed fields, then posts a second request to see
// whether the first one caused a token renewal. Codes such as 500 and 401 still count as answered:
// the gateway replied with a whole code, so they come through the response callback, not the
// failure callback.
TEST_F(Client, answersAreParsedByTheirCode) {
    struct Row {
        const char* name;
        const char* path;
        const char* apiVer;
        const char* body;  // raw answer
        int code;
        const char* message;
        const char* localized;
        // Expected as compact JSON, so the first row's spaces are gone. Empty when the answer has
        // no data, and also for code 500, although that answer carries {"x":1}.
        const char* data;
        // Depends on the path as well as the code: 29003 counts for /thing/status/get but not for
        // /vision/customer/event/query.
        bool tellsAccountService;
    };
    const Row rows[] = {
        {"200 with data", "/a/ok", "1.0.0", R"({"code":200,"data":{"b": [1, 2], "c":"x"}})", 200, "", "", R"({"b":[1,2],"c":"x"})", false},
        {"200 without data", "/a/nodata", "1.0.0", R"({"code":200,"message":"success"})", 200, "", "", "", false},
        {"500 with message", "/a/err", "1.0.0", R"({"code":500,"message":"boom","data":{"x":1}})", 500, "boom", "", "", false},
        {"401 tells the account service", "/thing/properties/get", "1.0.2", R"({"code":401,"message":"m","localizedMsg":"l"})", 401, "m", "l", "", true},
        {"29003 tells the account service", "/thing/status/get", "1.0.4", R"({"code":29003,"message":"m"})", 29003, "m", "", "", true},
        {"29003 on a vision path does not", "/vision/customer/event/query", "2.1.5", R"({"code":29003,"message":"m"})", 29003, "m", "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json::Value answer;
        answer["path"] = row.path;
        answer["body"] = row.body;
        answer["times"] = 1;
        sdktest::scriptAnswer(answer);
        const int refreshesBefore = refreshCount();
        auto outcome = postOne(sdktest::request(row.path, "{}", row.apiVer));
        ASSERT_TRUE(outcome.answered) << outcome.failure.code << " " << outcome.failure.message;
        EXPECT_EQ(outcome.response.code, row.code);
        EXPECT_EQ(outcome.response.message, row.message);
        EXPECT_EQ(outcome.response.localizedMsg, row.localized);
        EXPECT_EQ(outcome.response.data, row.data);
        EXPECT_EQ(outcome.response.httpStatus, 200);

        // A told account service renews the token before the next request.
        sdktest::answerOk("/a/next", 1, okData());
        EXPECT_TRUE(postOne(sdktest::request("/a/next")).answered);
        // Read only after the second request has completed, because the renewal happens on the way
        // to it. If the count was 3 before the row, it must be 4 after the 401 row and still 3
        // after the row with the vision path.
        EXPECT_EQ(refreshCount(), refreshesBefore + (row.tellsAccountService ? 1 : 0));
    }
}

// The near misses matter most: 200.9 must not be cut to 200, the text "200" must not be converted
// and true must not become 1. Each would turn a malformed answer into a code that the caller acts
// on.
TEST_F(Client, answerWithoutAWholeCodeIsAFailureNeverSuccess) {
    struct Row {
        const char* name;
        const char* body;
    };
    const Row rows[] = {
        {"empty object", "{}"},
        {"null", "null"},
        {"array", "[]"},
        {"bare text", R"("done")"},
        {"data but no code", R"({"data":{"x":1}})"},
        {"fraction", R"({"code":200.9,"data":{"x":1}})"},
        {"code as text", R"({"code":"200","data":{"x":1}})"},
        {"code beyond an int", R"({"code":1e300})"},
        {"code true", R"({"code":true})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json::Value answer;
        answer["path"] = "/a/nocode";
        answer["body"] = row.body;
        answer["times"] = 1;
        sdktest::scriptAnswer(answer);
        const auto outcome = postOne(sdktest::request("/a/nocode"));
        EXPECT_FALSE(outcome.answered) << "answered with code " << outcome.response.code;
        // Tells this case apart from a body that is not JSON at all, which fails with 500 and
        // "response is empty".
        EXPECT_EQ(outcome.failure.code, IOT_ERR_RESPONSE_NO_CODE);
        EXPECT_FALSE(outcome.failure.message.empty());
    }
}

// Covers an unreadable answer, a missing key and a missing sign-in. Signing out comes last because
// the first part needs the signed-in user to get as far as an answer.
TEST_F(Client, failuresMadeByTheClientCarryTheirRecords) {
    // Answer body that is not JSON.
    Json::Value answer;
    answer["path"] = "/f/html";
    answer["body"] = "<html>gateway</html>";
    sdktest::scriptAnswer(answer);
    auto outcome = postOne(sdktest::request("/f/html"));
    EXPECT_FALSE(outcome.answered);
    EXPECT_EQ(outcome.failure.code, 500);
    EXPECT_EQ(outcome.failure.message, "response is empty");
    EXPECT_EQ(outcome.failure.localizedMsg, "");

    // No application key: nothing is sent.
    const std::string key = getSharedPlatformImpl()->getAppKey();
    // The key belongs to the process-wide platform object, so it is cleared for two posts only,
    // one through each form of post, and restored before their outcomes are checked.
    getSharedPlatformImpl()->setAppKey("");
    outcome = postOne(sdktest::request("/f/nokey"));
    // The object form is tried as well because its record differs: it carries a localized text,
    // while the two-function form leaves localizedMsg empty for the same failure.
    struct ObjectWaiter final : IParvexCallback {
        void onFailure(const IotRequest*, const IotException* e) override { done.failure()(&request, e); }
        void onResponse(const IotRequest*, const IotResponse* r) override { done.answer()(&request, r); }
        IotRequest request;
        Completions done;
    } object;
    IotRequest viaObject = sdktest::request("/f/nokey");
    client->post(viaObject, &object);
    ASSERT_TRUE(object.done.waitFor(1));
    getSharedPlatformImpl()->setAppKey(key);
    EXPECT_FALSE(outcome.answered);
    EXPECT_EQ(outcome.failure.code, 400);
    EXPECT_EQ(outcome.failure.message, "Appkey not set!");
    EXPECT_EQ(outcome.failure.localizedMsg, "");
    const auto objectOutcome = object.done.all().at(0);
    EXPECT_FALSE(objectOutcome.answered);
    EXPECT_EQ(objectOutcome.failure.code, 400);
    EXPECT_EQ(objectOutcome.failure.localizedMsg, "请设置有效的AppKey和AppSecret.");
    EXPECT_EQ(received("/f/nokey"), 0u);

    // Not signed in: 401 on the account service's thread, nothing sent.
    sdktest::signOut();
    Completions done;
    IotRequest request = sdktest::request("/f/notoken");
    client->post(request, done.failure(), done.answer());
    ASSERT_TRUE(done.waitFor(1));
    outcome = done.all().at(0);
    EXPECT_FALSE(outcome.answered);
    EXPECT_EQ(outcome.failure.code, 401);
    EXPECT_EQ(outcome.failure.message, "not login or refresh iotToken failure");
    EXPECT_EQ(outcome.failure.localizedMsg, "未登录或者登录状态过期");
    // Even though nothing was transferred, this failure does not arrive on the posting thread, so
    // callers must be ready for a callback from elsewhere.
    EXPECT_NE(outcome.thread, std::this_thread::get_id());
    EXPECT_EQ(received("/f/notoken"), 0u);
}

TEST_F(Client, emptyIdIsFilledBeforeTheRequestIsCopied) {
    sdktest::answerOk("/id/fill", 2, okData());
    Completions done;
    IotRequest request = sdktest::request("/id/fill");
    request.id.clear();
    client->post(request, done.failure(), done.answer());
    // Checked before any waiting: the generated id must be in the caller's own object as soon as
    // post returns, so that the caller can match the completion to it.
    EXPECT_EQ(request.id.size(), 32u);
    IotRequest kept = sdktest::request("/id/fill");
    kept.id = "caller-chosen-id";
    client->post(kept, done.failure(), done.answer());
    EXPECT_EQ(kept.id, "caller-chosen-id");
    ASSERT_TRUE(done.waitFor(2));
    std::set<std::string> ids;
    for (const auto& outcome : done.all()) {
        EXPECT_TRUE(outcome.answered);
        ids.insert(outcome.request.id);
        EXPECT_EQ(outcome.request.host.find("127.0.0.1:"), 0u) << "host filled in the client's copy";
    }
    // A set, since the two completions may come in either order. Had both carried the same id, it
    // would hold one member and the comparison would fail.
    EXPECT_EQ(ids, (std::set<std::string>{request.id, "caller-chosen-id"}));
}

TEST_F(Client, postWhileTheTransferLoopIsStoppedFailsInsteadOfHanging) {
    IotAsyncManager::getInstance()->deInit();
    Completions done;
    client->post(sdktest::request("/loop/stopped"), done.failure(), done.answer());
    // Kept in a variable and asserted only after init, because an ASSERT that returned here would
    // leave the shared loop stopped for the tests that follow.
    const bool completed = done.waitFor(1);
    IotAsyncManager::getInstance()->init();
    ASSERT_TRUE(completed);
    EXPECT_FALSE(done.all().at(0).answered);
    EXPECT_EQ(done.all().at(0).failure.code, IOT_ERR_TRANSFER_NOT_STARTED);
    EXPECT_EQ(received("/loop/stopped"), 0u);

    // Started again, the loop carries requests as before.
    sdktest::answerOk("/loop/again");
    EXPECT_TRUE(postOne(sdktest::request("/loop/again")).answered);
}

// The function takes the address of the pointer, so there are two null cases: no address at all,
// and a pointer that is already null. The fixture's teardown meets the second one whenever a test
// has destroyed its own client.
TEST_F(Client, destroyWithNullOrNullPointerDoesNothing) {
    destroyParvex(nullptr);
    IParvex* none = nullptr;
    destroyParvex(&none);
    EXPECT_EQ(none, nullptr);
    IParvex* one = createParvex();
    destroyParvex(&one);
    EXPECT_EQ(one, nullptr);
}

TEST_F(Client, concurrentPostsFromEightThreadsCompleteExactlyOnce) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 25;
    sdktest::answerOk("/burst", kThreads * kPerThread, okData());
    Completions done;
    std::vector<std::thread> threads;
    std::mutex idsMutex;
    std::set<std::string> posted;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                IotRequest request = sdktest::request("/burst", R"({"n":)" + std::to_string(i) + "}");
                // The id is made on the posting thread, so newRequestId runs concurrently too. A
                // duplicate would shrink the set and fail the size check after the joins.
                request.id = client->newRequestId();
                {
                    // Guards only the shared set. With post under the same lock the threads would
                    // take turns and hardly overlap inside the client.
                    std::lock_guard<std::mutex> lock(idsMutex);
                    posted.insert(request.id);
                }
                client->post(request, done.failure(), done.answer());
            }
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_EQ(posted.size(), size_t(kThreads * kPerThread));
    ASSERT_TRUE(done.waitFor(posted.size(), std::chrono::seconds(30)));
    std::map<std::string, int> seen;
    for (const auto& outcome : done.all()) {
        // Counting per id is needed because waitFor only shows that enough completions came: 200
        // could also be 199 ids with one of them completed twice.
        ++seen[outcome.request.id];
        EXPECT_TRUE(outcome.answered) << outcome.failure.code << " " << outcome.failure.message;
    }
    EXPECT_EQ(seen.size(), posted.size());
    for (const auto& entry : seen) EXPECT_EQ(entry.second, 1) << entry.first;
    destroyParvex(&client);
    // Destroy answers whatever is still pending, so an unchanged count also shows that nothing was
    // left over.
    EXPECT_EQ(done.count(), posted.size()) << "no completion after destroy";
}

TEST_F(Client, destroyAnswersEveryPendingRequestBeforeItReturns) {
    sdktest::scriptTransport("/slow/hang", "hang", 0, 0);
    Completions done;
    for (int i = 0; i < 3; ++i) {
        IotRequest request = sdktest::request("/slow/hang");
        client->post(request, done.failure(), done.answer());
    }
    // Makes sure the three requests are in flight at the gateway before the destroy. The fourth is
    // posted just before it and not waited for, so it is caught at an earlier stage.
    ASSERT_TRUE(waitUntilReceived("/slow/hang", 3));
    IotRequest waitingForToken = sdktest::request("/slow/hang");
    client->post(waitingForToken, done.failure(), done.answer());
    destroyParvex(&client);
    // Read directly, without waitFor: a completion that came only after destroyParvex returned
    // would reach a caller who may already have released what the callback uses.
    ASSERT_EQ(done.count(), 4u);
    for (const auto& outcome : done.all()) {
        EXPECT_FALSE(outcome.answered);
        EXPECT_TRUE(outcome.failure.code == IOT_ERR_CLIENT_DESTROYED || outcome.failure.code < 0)
            << outcome.failure.code << " " << outcome.failure.message;
    }
}

TEST_F(Client, destroyingOneClientLeavesAnothersRequestsRunning) {
    sdktest::scriptTransport("/two/slow", "pass", 800);
    sdktest::answerOk("/two/slow", 1, okData());
    Completions done;
    IotRequest request = sdktest::request("/two/slow");
    client->post(request, done.failure(), done.answer());
    ASSERT_TRUE(waitUntilReceived("/two/slow", 1));
    IParvex* other = createParvex();
    Completions otherDone;
    IotRequest otherRequest = sdktest::request("/two/other");
    other->post(otherRequest, otherDone.failure(), otherDone.answer());
    destroyParvex(&other);
    // Whether this request was answered or failed depends on timing, so only its single completion
    // is checked. The slow request of the first client must still get its real answer.
    EXPECT_EQ(otherDone.count(), 1u);
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_TRUE(done.all().at(0).answered);
}

TEST_F(Client, sameIdPostedAgainAfterCompletionGetsFreshEntries) {
    // Four answers for the four posts below: one for each of the first two recorders and two for
    // the last.
    sdktest::answerOk("/again", 4, okData());
    Completions first;
    IotRequest request = sdktest::request("/again");
    client->post(request, first.failure(), first.answer());
    ASSERT_TRUE(first.waitFor(1));
    Completions second;
    client->post(request, second.failure(), second.answer());
    ASSERT_TRUE(second.waitFor(1));
    EXPECT_EQ(first.count(), 1u);
    EXPECT_TRUE(second.all().at(0).answered);

    // Two running requests with one id both complete.
    Completions both;
    // Both are posted before either is waited for, so they can be pending together. If pending
    // requests were kept by id alone, the second could replace the first and the wait for two
    // would time out.
    client->post(request, both.failure(), both.answer());
    client->post(request, both.failure(), both.answer());
    ASSERT_TRUE(both.waitFor(2));
}

// The callback posts on the same client, which would hang if the client called back while holding
// a plain lock that post needs.
TEST_F(Client, completionRunsOnTheTransferThreadAndMayPostAgain) {
    sdktest::answerOk("/chain", 2, okData());
    Completions done;
    IotRequest second = sdktest::request("/chain");
    IParvex* c = client;
    client->post(sdktest::request("/chain"), done.failure(),
                 [&, c](const IotRequest* request, const IotResponse* response) {
                     // Recorded before the second post, so the first answer is at index 0 and the
                     // chained one at index 1.
                     done.answer()(request, response);
                     c->post(second, done.failure(), done.answer());
                 });
    ASSERT_TRUE(done.waitFor(2));
    const auto all = done.all();
    EXPECT_TRUE(all[0].answered && all[1].answered);
    EXPECT_NE(all[0].thread, std::this_thread::get_id());
}

// Here destroyParvex runs inside a completion of the same client. It must not wait for that
// completion to end, and the request and response must stay valid after it, since the callback
// still records them.
TEST_F(Client, clientMayBeDestroyedFromItsOwnCompletion) {
    sdktest::answerOk("/self", 1, okData());
    Completions done;
    std::atomic<bool> destroyed{false};
    IParvex** holder = &client;
    client->post(sdktest::request("/self"), done.failure(),
                 [&, holder](const IotRequest* request, const IotResponse* response) {
                     destroyParvex(holder);
                     // Set before the outcome is recorded, so the flag is already true when
                     // waitFor returns.
                     destroyed = true;
                     done.answer()(request, response);
                 });
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_TRUE(destroyed);
}

TEST_F(Client, callbackObjectVariantReceivesTheAnswer) {
    sdktest::answerOk("/object", 1, okData());
    struct Receiver final : IParvexCallback {
        void onFailure(const IotRequest* r, const IotException* e) override { done.failure()(r, e); }
        void onResponse(const IotRequest* r, const IotResponse* a) override { done.answer()(r, a); }
        Completions done;
    } receiver;
    IotRequest request = sdktest::request("/object", R"({"secretKey":"s3"})");
    client->post(request, &receiver);
    ASSERT_TRUE(receiver.done.waitFor(1));
    EXPECT_TRUE(receiver.done.all().at(0).answered);
    EXPECT_EQ(receiver.done.all().at(0).response.data, R"({"ok":true})");
    for (const std::string& line : sdktest::logLines()) {
        // Looks for the member's name and not only its value, so a body that names a credential
        // may not be logged even in part.
        EXPECT_EQ(line.find("secretKey"), std::string::npos) << line;
    }
}

TEST_F(Client, requestsAndAnswersNamingACredentialInAnyCaseAreLoggedAsTheMask) {
    struct Row {
        const char* name;
        const char* params;  // request parameters
        const char* data;    // answer data
        // Differs in each row, so a line found in the log points to the row that caused it.
        const char* value;   // must not reach the log
    };
    const Row rows[] = {
        {"password in the request", R"({"password":"pw-7c1e"})", R"({"ok":1})", "pw-7c1e"},
        {"authCode in the request", R"({"authCode":"ac-51d0"})", R"({"ok":1})", "ac-51d0"},
        {"refreshToken in the answer", "{}", R"({"refreshToken":"rt-93b2"})", "rt-93b2"},
        {"iotToken in the answer", "{}", R"({"iotToken":"it-0f44"})", "it-0f44"},
        {"upper-case PASSWORD", R"({"PASSWORD":"pw-e2a9"})", R"({"ok":1})", "pw-e2a9"},
        {"mixed-case Secret", "{}", R"({"clientSECRET":"cs-6d17"})", "cs-6d17"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json::Value answer;
        answer["path"] = "/masked/words";
        answer["body"] = std::string(R"({"code":200,"data":)") + row.data + "}";
        // One answer for each of the two forms of post below.
        answer["times"] = 2;
        sdktest::scriptAnswer(answer);
        EXPECT_TRUE(postOne(sdktest::request("/masked/words", row.params)).answered);
        // The callback-object variant logs the parameters before and after the token.
        struct Receiver final : IParvexCallback {
            void onFailure(const IotRequest* r, const IotException* e) override { done.failure()(r, e); }
            void onResponse(const IotRequest* r, const IotResponse* a) override { done.answer()(r, a); }
            Completions done;
        } receiver;
        IotRequest viaObject = sdktest::request("/masked/words", row.params);
        client->post(viaObject, &receiver);
        ASSERT_TRUE(receiver.done.waitFor(1));
        for (const std::string& line : sdktest::logLines()) EXPECT_EQ(line.find(row.value), std::string::npos) << line;
    }
}

TEST_F(Client, logShowsTheMaskWhereTheTokenWouldBe) {
    sdktest::answerOk("/masked", 1, okData());
    IotRequest request = sdktest::request("/masked", R"({"iotId":"dev-9"})");
    EXPECT_TRUE(postOne(request).answered);
    TavrinTokenInfo info;
    getSharedTavrin()->getTokenInfo(&info);
    // An empty token would be found in every line, as find returns 0 for an empty string, so it is
    // ruled out before the search.
    ASSERT_FALSE(info.iotToken.empty());
    bool bodyLogged = false;
    for (const std::string& line : sdktest::logLines()) {
        EXPECT_EQ(line.find(info.iotToken), std::string::npos) << line;
        if (line.find("body=") != std::string::npos && line.find(request.id) != std::string::npos) {
            bodyLogged = true;
            EXPECT_NE(line.find("\"iotToken\":\t\"xxxxxxx\""), std::string::npos) << line;
        }
    }
    // Without this flag the test would also pass if no body line had been logged at all.
    EXPECT_TRUE(bodyLogged);
}

}  // namespace
