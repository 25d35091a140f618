// The local test cloud itself: TLS with the test CA and only with it, scripted answers,
// the request log, the live stream sizes a scenario picks and the broker's TLS listener.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <mosquitto.h>

#include "TestCloud.h"

using testsupport::TestCloud;

namespace {

// rc is the outcome of the transfer and status that of HTTP: a 500 answer still has rc CURLE_OK,
// and status stays 0 when no response came.
struct Answer {
    CURLcode rc = CURLE_OK;
    long status = 0;
    std::string body;
};

// libcurl may deliver a body in several pieces, so each is appended. Returning anything but the
// full byte count would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Makes one blocking POST on a fresh handle, so no connection or setting carries over from one
// call to the next. The CA file given is what the server's certificate is checked against.
Answer post(const std::string& url, const std::string& ca, const std::string& body, long timeoutMs = 5000)
{
    Answer answer;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    // libcurl keeps this pointer without copying the text; body outlives the transfer, which ends
    // before the function returns. An empty body is still sent as a POST.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    answer.rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_easy_cleanup(curl);
    return answer;
}

// One cloud serves the whole suite, and a reset before each test clears what the previous one
// scripted. The static pointer owns it from SetUpTestSuite() to TearDownTestSuite().
class CloudSelfTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        s_cloud = TestCloud::start(&error).release();
        ASSERT_NE(s_cloud, nullptr) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_cloud;
        s_cloud = nullptr;
    }
    void SetUp() override
    {
        // If the cloud did not start, each test fails here instead of going on to use a null
        // pointer.
        ASSERT_NE(s_cloud, nullptr);
        s_cloud->reset();
    }
    static TestCloud* s_cloud;
};

TestCloud* CloudSelfTest::s_cloud = nullptr;

}  // namespace

TEST_F(CloudSelfTest, tlsSucceedsOnlyWithTheTestCa)
{
    // The first two rows differ only in the CA, and the last two keep the right CA but change the
    // listener, so each failure has a single cause.
    struct Row {
        const char* what;
        std::string listener;
        bool trustedCa;
        CURLcode expected;
    } rows[] = {
        {"trusted listener, test CA", "gateway", true, CURLE_OK},
        {"trusted listener, other CA", "gateway", false, CURLE_PEER_FAILED_VERIFICATION},
        {"untrusted certificate", "untrusted", true, CURLE_PEER_FAILED_VERIFICATION},
        {"certificate for another host", "wrong_host", true, CURLE_PEER_FAILED_VERIFICATION},
    };
    for (const Row& row : rows) {
        std::string ca = row.trustedCa ? s_cloud->caPath() : s_cloud->untrustedCaPath();
        Answer answer = post(s_cloud->url(row.listener, "/echo"), ca, "{}");
        EXPECT_EQ(answer.rc, row.expected) << row.what << ": " << curl_easy_strerror(answer.rc);
    }
}

TEST_F(CloudSelfTest, requestLogKeepsHeaderOrderAndBody)
{
    Answer answer = post(s_cloud->url("account", "/echo"), s_cloud->caPath(), "{\"k\":1}");
    ASSERT_EQ(answer.rc, CURLE_OK);
    EXPECT_EQ(answer.status, 200);

    Json::Value log = s_cloud->requests("account", "/echo");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["method"].asString(), "POST");
    EXPECT_EQ(log[0]["body"].asString(), "{\"k\":1}");
    // Host comes first in libcurl's header order, and is logged first.
    EXPECT_EQ(log[0]["headers"][0][0].asString(), "Host");

    s_cloud->clearRequests();
    EXPECT_EQ(s_cloud->requests("account").size(), 0u);
}

TEST_F(CloudSelfTest, scriptedAnswersApplyPerPathAndCount)
{
    Json::Value script;
    script["listener"] = "gateway";
    script["path"] = "/echo";
    script["status"] = 500;
    script["body"] = "not json";
    // The script is used up by one request: the first post gets the 500, the second the usual 200.
    // The post to the other listener shows that the same path there is untouched.
    script["times"] = 1;
    s_cloud->script(script);

    Answer first = post(s_cloud->url("gateway", "/echo"), s_cloud->caPath(), "{}");
    Answer second = post(s_cloud->url("gateway", "/echo"), s_cloud->caPath(), "{}");
    Answer otherListener = post(s_cloud->url("account", "/echo"), s_cloud->caPath(), "{}");

    EXPECT_EQ(first.status, 500);
    EXPECT_EQ(first.body, "not json");
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(otherListener.status, 200);
}

TEST_F(CloudSelfTest, scriptedCloseAndHang)
{
    Json::Value close;
    close["listener"] = "gateway";
    close["path"] = "/echo";
    close["action"] = "close";
    close["times"] = 1;
    s_cloud->script(close);
    // The server accepts the request and closes without a byte of answer, which libcurl reports
    // differently from a refused connection.
    EXPECT_EQ(post(s_cloud->url("gateway", "/echo"), s_cloud->caPath(), "{}").rc, CURLE_GOT_NOTHING);

    Json::Value hang;
    hang["listener"] = "gateway";
    hang["path"] = "/echo";
    hang["action"] = "hang";
    hang["times"] = 1;
    s_cloud->script(hang);
    auto begin = std::chrono::steady_clock::now();
    Answer hung = post(s_cloud->url("gateway", "/echo"), s_cloud->caPath(), "{}", 500);
    auto waited = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(hung.rc, CURLE_OPERATION_TIMEDOUT);
    // The client gives up after 500 ms; the 50 ms of slack allows for timer differences while
    // still proving that the connection was held open rather than dropped early.
    EXPECT_GE(waited, std::chrono::milliseconds(450));
}

TEST_F(CloudSelfTest, listenerDownRefusesConnections)
{
    s_cloud->setListener("probe", false);
    // Only the transfer result matters here: a listener that is down refuses the connection
    // itself, so no HTTP status exists to compare.
    EXPECT_EQ(post(s_cloud->url("probe", "/probe"), s_cloud->caPath(), "").rc, CURLE_COULDNT_CONNECT);
    s_cloud->setListener("probe", true);
    EXPECT_EQ(post(s_cloud->url("probe", "/probe"), s_cloud->caPath(), "").rc, CURLE_OK);
}

TEST_F(CloudSelfTest, liveSizesPickTheClipEachStreamServesUntilAReset)
{
    // Asks the cloud again on each call, so every check sees the state after the latest load or
    // reset.
    const auto clips = [] { return s_cloud->controlGet("/control/media/info")["live_clips"]["cam07"]; };
    EXPECT_EQ(clips()["0"].asString(), "live-hd-07.flv");
    EXPECT_EQ(clips()["1"].asString(), "live-smooth-07.flv");
    Json::Value scenario;
    scenario["live_sizes"]["1"] = "hd";
    scenario["live_sizes"]["0"] = "tiny";  // not a size: the stream keeps its own
    s_cloud->loadScenario(scenario);
    EXPECT_EQ(clips()["0"].asString(), "live-hd-07.flv");
    EXPECT_EQ(clips()["1"].asString(), "live-hd-07.flv");
    // The scenario object still holds "hd" for stream 1, so this second load changes stream 0 and
    // asks for the same size on stream 1 as before.
    scenario["live_sizes"]["0"] = "smooth";
    s_cloud->loadScenario(scenario);
    EXPECT_EQ(clips()["0"].asString(), "live-smooth-07.flv");
    s_cloud->reset();
    EXPECT_EQ(clips()["1"].asString(), "live-smooth-07.flv");
}

// Connects, subscribes and only then publishes, with the callbacks reporting progress through the
// shared state.
TEST_F(CloudSelfTest, brokerAcceptsTlsClientAndDeliversPublishedPush)
{
    mosquitto_lib_init();
    // The callbacks run on the thread that mosquitto_loop_start() creates while the test polls
    // these fields, hence the atomics.
    struct State {
        std::atomic<bool> connected{false};
        std::atomic<int> messages{0};
    } state;
    mosquitto* client = mosquitto_new("selftest", true, &state);
    // TLS has to be set up before the connect call, which would otherwise open a plain connection
    // to the TLS listener.
    ASSERT_EQ(mosquitto_tls_set(client, s_cloud->caPath().c_str(), nullptr, nullptr, nullptr, nullptr),
              MOSQ_ERR_SUCCESS);
    mosquitto_connect_callback_set(client, [](mosquitto* m, void* data, int rc) {
        if (rc == 0) {
            mosquitto_subscribe(m, nullptr, "selftest/#", 1);
        }
    });
    mosquitto_subscribe_callback_set(client, [](mosquitto*, void* data, int, int, const int*) {
        // Set when the broker confirms the subscription, not on connecting: a message published
        // before that could pass with no subscriber and never arrive.
        static_cast<State*>(data)->connected = true;
    });
    mosquitto_message_callback_set(client, [](mosquitto*, void* data, const mosquitto_message*) {
        ++static_cast<State*>(data)->messages;
    });
    ASSERT_EQ(mosquitto_connect(client, "127.0.0.1", s_cloud->brokerPort(), 30), MOSQ_ERR_SUCCESS);
    mosquitto_loop_start(client);
    // Up to 200 rounds of 25 ms, so five seconds at most; the wait for the message below has the
    // same limit.
    for (int i = 0; i < 200 && !state.connected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(state.connected);

    EXPECT_TRUE(s_cloud->publish("selftest/push", "{\"method\":\"x\"}"));
    for (int i = 0; i < 200 && state.messages == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(state.messages, 1);

    mosquitto_disconnect(client);
    // Without force, this call waits for the network thread to finish, which it does only after a
    // disconnect. The client can be destroyed once that thread is gone.
    mosquitto_loop_stop(client, false);
    mosquitto_destroy(client);
    mosquitto_lib_cleanup();
}
