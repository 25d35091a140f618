// The connection channel against the test cloud's real broker and responder.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelProbe.h"
#include "CloudSession.h"
#include "TestCloud.h"
#include "brivel/ZorbLog.h"
#include "brivel/ZyRandom.h"
#include "deployment/Deployment.h"
#include "melcast/IMelcast.h"

using namespace channeltest;
using testsupport::TestCloud;

namespace {

// The suite shares one cloud, one state probe and the channel that getSharedMelcast() returns, so
// whatever a test leaves behind reaches the next one. SetUp resets the cloud's side, and connect()
// gives the channel's side a fresh start.
class ChannelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        s_cloud = TestCloud::start(&error).release();
        ASSERT_NE(s_cloud, nullptr) << error;
        s_cloud->useAsDeployment();
        // Registered once for the whole suite: the probe is static, so it outlives each test, and
        // connect() empties it instead of registering it again.
        getSharedMelcast()->addConnectListener(&s_states);
    }

    void SetUp() override
    {
        ASSERT_NE(s_cloud, nullptr);
        // Repeated for each test because one of them points the settings at an edited deployment
        // file.
        s_cloud->useAsDeployment();
        s_cloud->reset();
    }

    void TearDown() override
    {
        s_cloud->control("/control/channel/behaviour", Json::Value(Json::objectValue));
        // A test that switched the broker off and then left early through an ASSERT would
        // otherwise leave the next one without a broker.
        s_cloud->setBroker(true);
    }

    static IMelcast* channel() { return getSharedMelcast(); }
    static std::string endpoint() { return deployment::current()->string("cloud.regions.cn.channel"); }

    // A fresh start at the cloud's broker, waited for until connected.
    static void connect()
    {
        // The order matters. stop() reports its DISCONNECTED before it returns, so clearing after
        // it leaves a list that holds only what the new start reports. Without the clear, an old
        // CONNECTED at the end of the list could satisfy the wait below at once.
        channel()->stop(0);
        s_states.clear();
        channel()->start(endpoint());
        ASSERT_TRUE(s_states.waitForState(MELCAST_STATE_CONNECTED));
    }

    // Hands the result back without judging it, since some tests expect a refusal. The fresh id
    // ties the answer to this call; an empty requestId in the result means that none came in time.
    static RequestResult bind(const std::string& token, RequestProbe& probe)
    {
        const std::string id = ZyRandom::getRandomGUID(32);
        channel()->bindAccount(id, token, &probe);
        return probe.waitForResult(id);
    }

    // Connected and bound with a live token of `account`.
    static void connectAndBind(const std::string& account = "channel-user")
    {
        connect();
        std::string error;
        const std::string token = signInToCloud(*s_cloud, account, &error);
        ASSERT_FALSE(token.empty()) << error;
        RequestProbe probe;
        ASSERT_TRUE(bind(token, probe).success);
    }

    static Json::Value channelState() { return s_cloud->controlGet("/control/channel/state"); }

    // `iotId` marks a push so that a test can recognise it in the payload. An answer without
    // clients fails here, at the cause, and not later as a wait that runs out.
    static void push(const std::string& topic, const std::string& iotId, int count = 1, int rate = 0)
    {
        Json::Value body;
        body["topic"] = topic;
        body["payload"]["method"] = "thing.status";
        body["payload"]["params"]["iotId"] = iotId;
        body["count"] = count;
        body["rate"] = rate;
        ASSERT_FALSE(s_cloud->control("/control/channel/push", body)["clients"].empty());
    }

    static TestCloud* s_cloud;
    static StateProbe s_states;
};

TestCloud* ChannelTest::s_cloud = nullptr;
StateProbe ChannelTest::s_states;

// ---- connection states ---------------------------------------------------------------------

TEST_F(ChannelTest, startReportsConnectingThenConnectedAndEachChangeOnce)
{
    connect();
    // Comparing the whole list also catches a repeated state, which waitForState() would miss as
    // it looks only at the last entry.
    EXPECT_EQ(s_states.states(), (std::vector<int>{MELCAST_STATE_CONNECTING, MELCAST_STATE_CONNECTED}));
    EXPECT_EQ(channel()->getConnectState(), MELCAST_STATE_CONNECTED);
}

TEST_F(ChannelTest, stopDisconnectsBeforeItReturns)
{
    connect();
    channel()->stop(0);
    EXPECT_EQ(channel()->getConnectState(), MELCAST_STATE_DISCONNECTED);
    // Read without waiting, so the report has to be made before stop() returns.
    EXPECT_EQ(s_states.states().back(), MELCAST_STATE_DISCONNECTED);
    channel()->stop(0);
    // The three are CONNECTING and CONNECTED from connect(), then DISCONNECTED from the first
    // stop.
    EXPECT_EQ(s_states.states().size(), 3u) << "a second stop is no change";
}

TEST_F(ChannelTest, brokerKilledAndRestartedReconnectsByItself)
{
    connect();
    s_cloud->setBroker(false);
    ASSERT_TRUE(s_states.waitForState(MELCAST_STATE_CONNECT_FAILED));
    // Cleared while the broker is still down. Done after the restart, this could wipe out the new
    // CONNECTED, and the wait would run out.
    s_states.clear();
    s_cloud->setBroker(true);
    ASSERT_TRUE(s_states.waitForState(MELCAST_STATE_CONNECTED, std::chrono::seconds(30)));
    const std::vector<int> states = s_states.states();
    // Only neighbours are compared: CONNECTING, CONNECT_FAILED, CONNECTING passes as a retry,
    // while CONNECTING twice in a row fails.
    for (size_t i = 1; i < states.size(); ++i) EXPECT_NE(states[i], states[i - 1]) << "reported without a change";
}

TEST_F(ChannelTest, endpointsThatCannotWorkNeverConnect)
{
    // Declared outside the loop so that the port stays open for as long as the channel may try it.
    SilentPort silent;
    struct Row {
        const char* name;
        bool untrustedCa;
        int port;  // 0: the cloud's broker
        int settlesIn;
    } rows[] = {
        {"broker certificate from a CA we do not trust", true, 0, MELCAST_STATE_CONNECT_FAILED},
        {"port that accepts and stays silent", false, silent.port(), MELCAST_STATE_CONNECTING},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        channel()->stop(0);
        // Only the CA changes and the port stays the real broker's, so the failure comes from the
        // certificate check and not from an unreachable server.
        if (row.untrustedCa) useDeploymentWithCa(*s_cloud, s_cloud->untrustedCaPath());
        const int port = row.port != 0 ? row.port : s_cloud->brokerPort();
        s_states.clear();
        channel()->start("mqtts://127.0.0.1:" + std::to_string(port));
        EXPECT_TRUE(s_states.waitForState(row.settlesIn));
        // Long enough for several attempts of the back-off, short of the attempt time-out.
        s_states.waitUntil([] { return false; }, std::chrono::seconds(3));
        EXPECT_FALSE(s_states.sawState(MELCAST_STATE_CONNECTED));
        // An attempt on the silent port is still hanging after the 3 s, so exactly one state is
        // expected. The certificate row fails and retries, so its list may hold several entries
        // and is not compared.
        if (row.settlesIn == MELCAST_STATE_CONNECTING) {
            EXPECT_EQ(s_states.states(), std::vector<int>{MELCAST_STATE_CONNECTING});
        }
        // Puts the cloud's own CA back, or the silent-port row would run with the untrusted one.
        s_cloud->useAsDeployment();
    }
    // Ends the attempts before `silent` is destroyed at the end of the test.
    channel()->stop(0);
}

TEST_F(ChannelTest, endpointWithoutTlsIsRefused)
{
    channel()->stop(0);
    s_states.clear();
    // The port is the one the TLS tests connect to, so the scheme alone makes the difference. No
    // CONNECTING may show up, which means the endpoint is turned down before an attempt is
    // reported.
    channel()->start("mqtt://127.0.0.1:" + std::to_string(s_cloud->brokerPort()));
    EXPECT_TRUE(s_states.waitForState(MELCAST_STATE_CONNECT_FAILED));
    EXPECT_FALSE(s_states.sawState(MELCAST_STATE_CONNECTING));
}

// ---- binding -------------------------------------------------------------------------------

TEST_F(ChannelTest, bindCarriesTheLiveTokenToTheResponder)
{
    connect();
    std::string error;
    const std::string token = signInToCloud(*s_cloud, "bind-user", &error);
    ASSERT_FALSE(token.empty()) << error;
    RequestProbe probe;
    EXPECT_TRUE(bind(token, probe).success);

    const Json::Value state = channelState();
    // SetUp's reset emptied the log, so the bind above is its only entry.
    ASSERT_EQ(state["requests"].size(), 1u);
    EXPECT_EQ(state["requests"][0]["op"].asString(), "bind");
    EXPECT_EQ(state["requests"][0]["token"].asString(), token);
    // The bindings map a client to its account. The test does not know the channel's client name,
    // so it searches the values.
    bool bound = false;
    for (const auto& client : state["bindings"].getMemberNames())
        bound = bound || state["bindings"][client].asString() == "bind-user";
    EXPECT_TRUE(bound);

    // The probe still holds the bind's result and returns the first match, so reusing that id
    // would report the old success at once.
    const std::string id = ZyRandom::getRandomGUID(32);
    channel()->unbindAccount(id, &probe);
    EXPECT_TRUE(probe.waitForResult(id).success);
    EXPECT_TRUE(channelState()["bindings"].empty());
}

TEST_F(ChannelTest, bindRefusalsReachTheListener)
{
    struct Row {
        const char* name;
        std::string token;
        bool connected;
        int code;
        // Tells a refusal by the responder from one made locally: the 401 needs one request to
        // arrive, the other two rows must send none.
        size_t requestsSeen;
    } rows[] = {
        {"token the account service never issued", "not-a-live-token", true, 401, 1},
        {"empty token publishes nothing", "", true, MELCAST_ERR_EMPTY_TOKEN, 0},
        {"not connected", "any-token", false, MELCAST_ERR_NOT_CONNECTED, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without a reset for each row, the request of the first row would still be counted in the
        // second, which expects 0.
        s_cloud->reset();
        if (row.connected)
            connect();
        else
            channel()->stop(0);
        RequestProbe probe;
        const RequestResult result = bind(row.token, probe);
        // A result that never came also has success false, so it has to be ruled out before the
        // checks below mean anything.
        ASSERT_FALSE(result.requestId.empty()) << "no result";
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(channelState()["requests"].size(), row.requestsSeen);
    }
}

// ---- pushes --------------------------------------------------------------------------------

TEST_F(ChannelTest, pushesArriveUnderTheirTopicNames)
{
    connectAndBind();
    PushProbe probe;
    channel()->addDownstreamListener(&probe);
    const std::vector<std::string> topics = {"/thing/status", "/thing/properties", "/thing/events",
                                             "/_thing/event/notify"};
    for (const std::string& topic : topics) push(topic, "dev-1");
    ASSERT_TRUE(probe.waitForCount(topics.size()));
    // Comparing by index also demands that the pushes arrive in the order they were sent.
    for (size_t i = 0; i < topics.size(); ++i) {
        EXPECT_EQ(probe.pushes()[i].topic, topics[i]);
        EXPECT_EQ(probe.pushes()[i].payload, R"({"method":"thing.status","params":{"iotId":"dev-1"}})");
    }
    channel()->removeDownstreamListener(&probe);
}

TEST_F(ChannelTest, listenerRefusingATopicGetsNoCommand)
{
    connectAndBind();
    PushProbe refusing([](const std::string& topic) { return topic != "/thing/events"; });
    channel()->addDownstreamListener(&refusing);
    push("/thing/events", "dev-1");
    // Follows the refused topic as a marker. Had "/thing/events" been delivered, it would be
    // recorded ahead of this push and the loop below would find it.
    push("/thing/status", "dev-1");
    ASSERT_TRUE(refusing.waitForCount(1));
    push("/thing/status", "dev-2");
    ASSERT_TRUE(refusing.waitForCount(2));
    for (const Push& p : refusing.pushes()) EXPECT_EQ(p.topic, "/thing/status");
    channel()->removeDownstreamListener(&refusing);
}

TEST_F(ChannelTest, listenerRegisteredTwiceGetsEachPushOnce)
{
    connectAndBind();
    PushProbe probe;
    channel()->addDownstreamListener(&probe);
    channel()->addDownstreamListener(&probe);
    StateProbe states;
    channel()->addConnectListener(&states);
    channel()->addConnectListener(&states);

    push("/thing/status", "dev-1", 20);
    ASSERT_TRUE(probe.waitForCount(20));
    // The condition never holds, so this is a plain 300 ms pause in which surplus calls can still
    // arrive. Calling the listener twice for each push would bring the count to 40.
    probe.waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(probe.count(), 20u);

    channel()->stop(0);
    // `states` was added after the connection stood, so the stop is the one change it can see, and
    // it must see it once.
    EXPECT_EQ(states.states(), std::vector<int>{MELCAST_STATE_DISCONNECTED});
    channel()->removeConnectListener(&states);
    channel()->removeDownstreamListener(&probe);
}

TEST_F(ChannelTest, removeUnderAPushFloodStopsCallsAtOnce)
{
    connectAndBind();
    PushProbe witness;  // stays registered: the channel keeps delivering after the remove
    PushProbe removed;
    std::atomic<bool> gone{false};
    std::atomic<int> lateCalls{0};
    removed.onPush = [&] {
        if (gone.load()) ++lateCalls;
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // widen the race window
    };
    channel()->addDownstreamListener(&removed);
    channel()->addDownstreamListener(&witness);

    const int flood = 1000;
    push("/thing/status", "dev-1", flood);
    // Fifty recorded pushes show that the flood is running, so the remove falls in the middle of
    // it.
    ASSERT_TRUE(removed.waitForCount(50));
    channel()->removeDownstreamListener(&removed);
    // Set only once the remove has returned, so `lateCalls` counts just the calls that begin after
    // that point.
    gone = true;
    // When the witness has all 1000, the channel has worked through the flood, and a late call
    // would have had its chance to happen.
    ASSERT_TRUE(witness.waitForCount(flood, std::chrono::seconds(60)));
    EXPECT_EQ(lateCalls.load(), 0);
    // Had `removed` received the full flood, the remove would have come too late to prove
    // anything.
    EXPECT_LT(removed.count(), static_cast<size_t>(flood));
    channel()->removeDownstreamListener(&witness);
}

TEST_F(ChannelTest, malformedPushesAreDroppedAndTheChannelKeepsRunning)
{
    connectAndBind();
    std::atomic<int> dropped{0};
    // The count hangs on this wording of the channel's log message, so a change there has to be
    // made here too.
    SetZyLogSink([&](int, const char*, const char*, int, const char*, const std::string& message) {
        if (message.find("dropped a malformed message") != std::string::npos) ++dropped;
    });
    PushProbe probe;
    channel()->addDownstreamListener(&probe);
    // Each entry breaks in its own way: no JSON, no object, an unknown or non-text method, a topic
    // or payload of the wrong type, a reply that names no request, and an empty message.
    const char* raws[] = {
        "not json at all",
        "[1,2,3]",
        R"({"method":"frobnicate","topic":"/thing/status","payload":{}})",
        R"({"method":7})",
        R"({"method":"push","topic":5,"payload":{}})",
        R"({"method":"push","topic":"/thing/status","payload":"a text"})",
        R"({"method":"reply","code":200})",
        "",
    };
    for (const char* raw : raws) {
        Json::Value body;
        body["payload"] = raw;
        s_cloud->control("/control/channel/raw", body);
    }
    // A valid push sent last: its arrival shows that the channel outlived the bad ones.
    push("/thing/status", "after-the-garbage");
    ASSERT_TRUE(probe.waitForCount(1));
    probe.waitUntil([&] { return dropped.load() >= static_cast<int>(std::size(raws)); }, std::chrono::seconds(5));
    // The sink refers to the local `dropped`, so it is taken off before the ASSERT below can leave
    // the test.
    SetZyLogSink(nullptr);
    ASSERT_EQ(probe.count(), 1u);
    EXPECT_NE(probe.pushes()[0].payload.find("after-the-garbage"), std::string::npos);
    EXPECT_EQ(dropped.load(), static_cast<int>(std::size(raws)));
    EXPECT_EQ(channel()->getConnectState(), MELCAST_STATE_CONNECTED);
    channel()->removeDownstreamListener(&probe);
}

}  // namespace
