// The HTTP transport: URL, TLS verification, time-outs, HTTP errors, connection reuse.

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SdkTestEnvironment.h"
#include "SilentPort.h"
#include "brivel/IPlatform.h"
#include "harnet/IotAsyncManager.h"
#include "io/AsyncHttpRequest.h"
#include "io/IAsyncHttpReqCallback.h"
#include "parvex/IParvex.h"

namespace {

using Clock = std::chrono::steady_clock;
using sdktest::Completions;
using testsupport::SilentPort;

// Fixture whose tests each get their own client, while the signed-in account and the cloud are
// shared by the whole suite. A test that changes shared state, such as the app key or a listener,
// has to put it back before it ends.
class Transport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(sdktest::signIn("transport-user", &error)) << error;
    }
    void SetUp() override { client = createParvex(); }
    void TearDown() override { destroyParvex(&client); }

    // Turns the asynchronous post into a blocking call: both callbacks feed one Completions, and
    // the first outcome is returned. An empty host stays empty in the request, and the tests that
    // pass one expect to reach the gateway's scripted answers.
    Completions::Outcome postTo(const std::string& host, const std::string& path,
                                std::chrono::milliseconds* took = nullptr) {
        IotRequest request = sdktest::request(path);
        request.host = host;
        Completions done;
        const auto start = Clock::now();
        client->post(request, done.failure(), done.answer());
        // The 20 s bound lies above the 12 s that the slowest time-out test allows, so the
        // transport's own time-out is seen first. EXPECT is needed because a fatal ASSERT cannot
        // be used in a function that returns a value.
        EXPECT_TRUE(done.waitFor(1, std::chrono::seconds(20)));
        if (took) *took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        auto all = done.all();
        // Without a completion the caller gets a default outcome, so its own expectations run
        // instead of an access past the end of an empty vector.
        return all.empty() ? Completions::Outcome() : all[0];
    }

    static std::string hostOf(const std::string& listener) {
        return "127.0.0.1:" + std::to_string(sdktest::cloud().port(listener));
    }

    IParvex* client = nullptr;
};

TEST_F(Transport, urlIsSchemeHostAndPathWithNothingBetween) {
    struct Row {
        int protocol;
        const char* url;
    };
    // Protocol 0 selects https, while 1 and 2 both give http. Host "h:1" and path "/p/q" are
    // joined as they stand, so the port belongs to the host and the path brings its own leading
    // slash.
    for (const Row& row : {Row{0, "https://h:1/p/q"}, Row{1, "http://h:1/p/q"}, Row{2, "http://h:1/p/q"}}) {
        IotRequest request;
        request.protocol = row.protocol;
        request.host = "h:1";
        request.path = "/p/q";
        EXPECT_EQ(AsyncHttpRequest::urlOf(request), row.url);
    }
}

// The sign of a failure code tells its source: HTTP errors keep their positive status, such as
// 503, and libcurl errors are negated, so CURLE_PEER_FAILED_VERIFICATION (60) arrives as -60.
TEST_F(Transport, refusedAndBrokenTransfersEndAsFailures) {
    struct Row {
        const char* name;
        const char* listener;
        const char* path;
        Json::Value script;  // core script on that path, null for none
        int code;
    };
    Json::Value unavailable;
    unavailable["status"] = 503;
    unavailable["body"] = "<html>busy</html>";
    Json::Value closed;
    closed["action"] = "close";
    closed["times"] = 3;  // libcurl retries once when a reused connection dies unanswered
    const Row rows[] = {
        {"untrusted certificate authority", "untrusted", "/echo", Json::Value(), -CURLE_PEER_FAILED_VERIFICATION},
        {"certificate for another host name", "wrong_host", "/echo", Json::Value(), -CURLE_PEER_FAILED_VERIFICATION},
        {"HTTP error status", "gateway", "/t/busy", unavailable, 503},
        {"connection closed without answer", "gateway", "/t/closed", closed, -CURLE_GOT_NOTHING},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.script.isNull()) {
            Json::Value script = row.script;
            script["listener"] = row.listener;
            script["path"] = row.path;
            // One use is the default, so a script is spent by its own row; the row for the closed
            // connection keeps the 3 it set itself.
            if (!script.isMember("times")) script["times"] = 1;
            sdktest::cloud().script(script);
        }
        const auto outcome = postTo(hostOf(row.listener), row.path);
        EXPECT_FALSE(outcome.answered);
        EXPECT_EQ(outcome.failure.code, row.code) << outcome.failure.message;
        EXPECT_FALSE(outcome.failure.message.empty());
    }

    // A listener that is down refuses the connection.
    sdktest::cloud().setListener("media", false);
    const auto outcome = postTo(hostOf("media"), "/echo");
    // The cloud serves the whole program, so the listener must come back up for later tests.
    // postTo has no fatal assertion, which means this line is reached even when its wait fails.
    sdktest::cloud().setListener("media", true);
    EXPECT_EQ(outcome.failure.code, -CURLE_COULDNT_CONNECT) << outcome.failure.message;
}

TEST_F(Transport, plainHttpIsRefusedBeforeAnythingIsSent) {
    for (int protocol : {1, 2}) {
        SCOPED_TRACE(protocol);
        IotRequest request = sdktest::request("/t/plain");
        request.protocol = protocol;
        request.host = hostOf("gateway");
        Completions done;
        client->post(request, done.failure(), done.answer());
        // The wait has to be fatal here, because at(0) below would throw on an empty list.
        ASSERT_TRUE(done.waitFor(1));
        const auto outcome = done.all().at(0);
        EXPECT_FALSE(outcome.answered);
        EXPECT_EQ(outcome.failure.code, IOT_ERR_PLAIN_HTTP) << outcome.failure.message;
    }
    // The error code alone would not show when the request was refused; the gateway's empty record
    // for this path shows that neither protocol got through.
    EXPECT_EQ(sdktest::cloud().requests("gateway", "/t/plain").size(), 0u);
}

TEST_F(Transport, answerBeyondTheLimitIsAbortedAsAFailure) {
    struct Row {
        const char* name;
        size_t padding;  // bytes of the "data" text
        bool answered;
    };
    const size_t limit = AsyncHttpRequest::kMaxAnswerBytes;
    // Padding counts only the text inside "data". The JSON around it adds another 22 bytes, so a
    // padding equal to the limit already makes a body that is over it.
    const Row rows[] = {
        {"well under the limit", limit / 2, true},
        {"just over the limit", limit, false},
        {"fifty megabytes", 50u * 1024 * 1024, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json::Value script;
        script["listener"] = "gateway";
        script["path"] = "/t/large";
        script["body"] = R"({"code":200,"data":"{repeat}"})";
        // The pair gives the text and its count, which stand in for {repeat} in the body; the
        // script stays tiny even for the row of fifty megabytes.
        script["repeat"].append("x");
        script["repeat"].append(Json::UInt64(row.padding));
        script["times"] = 1;
        sdktest::cloud().script(script);
        const auto outcome = postTo("", "/t/large");
        EXPECT_EQ(outcome.answered, row.answered) << outcome.failure.message;
        if (row.answered) {
            // The response keeps "data" as JSON text, so the two quotation marks count as well: a
            // value of three x's would have size 5.
            EXPECT_EQ(outcome.response.data.size(), row.padding + 2);
        } else {
            EXPECT_EQ(outcome.failure.code, IOT_ERR_RESPONSE_TOO_LARGE) << outcome.failure.message;
        }
    }
}

TEST_F(Transport, requestTheGatewayRefusesFailsWithItsReason) {
    // Signed with a key the gateway does not know: its verifier refuses with HTTP 400.
    const std::string key = getSharedPlatformImpl()->getAppKey();
    // The platform object is shared by every client in the program. The real key is restored right
    // after the post and before the checks, or later requests would be refused too.
    getSharedPlatformImpl()->setAppKey("00000000");
    const auto outcome = postTo("", "/t/refused");
    getSharedPlatformImpl()->setAppKey(key);
    EXPECT_FALSE(outcome.answered);
    EXPECT_EQ(outcome.failure.code, 400);
    EXPECT_NE(outcome.failure.message.find("unknown x-ca-key"), std::string::npos) << outcome.failure.message;
}

// libcurl reports connect and total time-outs with the same code, so only the elapsed time tells
// them apart: 4.5 to 7.9 s is accepted here, against 7.5 to 12 s for a silent answer.
TEST_F(Transport, slowConnectEndsAfterTheConnectTimeOut) {
    SilentPort silent;
    std::chrono::milliseconds took{};
    const auto outcome = postTo("127.0.0.1:" + std::to_string(silent.port()), "/x", &took);
    EXPECT_FALSE(outcome.answered);
    EXPECT_EQ(outcome.failure.code, -CURLE_OPERATION_TIMEDOUT) << outcome.failure.message;
    EXPECT_GE(took.count(), 4500);
    EXPECT_LT(took.count(), 7900);
}

// Here the gateway accepts the request and then hangs, so the connect limit is already met and the
// limit on the whole transfer has to end it.
TEST_F(Transport, silentAnswerEndsAfterTheTotalTimeOut) {
    sdktest::scriptTransport("/t/silent", "hang");
    std::chrono::milliseconds took{};
    const auto outcome = postTo("", "/t/silent", &took);
    EXPECT_FALSE(outcome.answered);
    EXPECT_EQ(outcome.failure.code, -CURLE_OPERATION_TIMEDOUT) << outcome.failure.message;
    EXPECT_GE(took.count(), 7500);
    EXPECT_LT(took.count(), 12000);
}

TEST_F(Transport, slowAnswerWithinTheTimeOutArrives) {
    // Two scripts work together: "pass" holds the request for 2.5 s, below both time-outs, and
    // then lets it through to the answer set on the next line.
    sdktest::scriptTransport("/t/slow", "pass", 2500);
    sdktest::answerOk("/t/slow");
    const auto outcome = postTo("", "/t/slow");
    EXPECT_TRUE(outcome.answered) << outcome.failure.message;
}

TEST_F(Transport, connectionsAreReusedAcrossRequests) {
    // The counter also holds handshakes of earlier tests, so only the difference counts. The posts
    // run one after another, which leaves a connection free for the next one. If the count starts
    // at 5, an end value of 7 passes, while a handshake per request would give 25.
    const int before = sdktest::cloud().controlGet("/control/stats")["gateway"]["handshakes"].asInt();
    sdktest::answerOk("/t/reuse", 20);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(postTo("", "/t/reuse").answered);
    const int after = sdktest::cloud().controlGet("/control/stats")["gateway"]["handshakes"].asInt();
    EXPECT_LE(after - before, 2);
}

// Completion receiver for a bare transfer.
class Receiver final : public IAsyncHttpReqCallback {
public:
    // Each call builds a fresh callback and runs it at once; all of them write into the same done,
    // so a bare transfer can be waited for just like a client's post.
    void OnFailure(AsyncHttpRequest* request, const IotException* exception) override {
        done.failure()(&request->request(), exception);
    }
    void OnResponse(AsyncHttpRequest* request, IotResponse* response) override {
        done.answer()(&request->request(), response);
    }
    Completions done;
};

// Drives AsyncHttpRequest directly, without the client, so that the test alone decides the headers
// and the body.
TEST_F(Transport, emptyBodyAndNoHeadersPostAnEmptyBody) {
    // The test keeps its own share of the receiver, so done can still be read after the transfer
    // has finished with it.
    auto receiver = std::make_shared<Receiver>();
    AsyncHttpRequestManage* registry = IotAsyncManager::getInstance()->getAsyncHttpRequestManage();
    auto* transfer = new AsyncHttpRequest(AsyncHttpRequest::kCloudApiKind, registry, receiver, 0, "bare-1");
    IotRequest request;
    request.host = hostOf("gateway");
    request.path = "/echo";
    request.id = "bare-1";
    ASSERT_EQ(transfer->Post(request, {}, ""), AsyncHttpRequest::kPosted);
    ASSERT_TRUE(receiver->done.waitFor(1));
    const auto outcome = receiver->done.all().at(0);
    ASSERT_TRUE(outcome.answered) << outcome.failure.message;
    Json::Value echoed;
    // The echo listener's answer arrives as JSON text and must be parsed before its fields can be
    // compared. An empty body must not turn the request into another method.
    std::istringstream(outcome.response.data) >> echoed;
    EXPECT_EQ(echoed["method"].asString(), "POST");
    EXPECT_EQ(echoed["body"].asString(), "");
}

TEST_F(Transport, removingUnknownKeysChangesNothing) {
    AsyncHttpRequestManage* registry = IotAsyncManager::getInstance()->getAsyncHttpRequestManage();
    const size_t before = registry->runningCount();
    // The empty string is tried as well, since it must count as one more unknown key. The count is
    // compared with the one taken just before, so the test does not assume an empty registry.
    registry->RemoveRequests({"no-such-key", ""});
    EXPECT_EQ(registry->runningCount(), before);
}

}  // namespace
