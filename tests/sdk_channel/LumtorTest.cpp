// The thing library against the test cloud: requests through the real gateway, the cached
// TSL, and pushes fanned out from the real broker to the things' observers.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelProbe.h"
#include "CloudSession.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "TestCloud.h"
#include "lumtor/IIotThingManager.h"
#include "melcast/IMelcast.h"
#include "sennox/ISennox.h"

using namespace channeltest;
using testsupport::TestCloud;

namespace {

// Holds copies of the five callback arguments, so the test thread can read them after the callback
// has returned. callback() fills the struct by position, so the member order must stay the order
// of the callback's arguments.
struct ThingResult {
    bool success = false;
    std::string data;
    int code = 0;
    std::string message;
    std::string localizedMsg;
};

// A result callback and the future of its one call.
struct ResultWaiter {
    // Shared with the callback, so an answer that comes after the waiter has gone still finds a
    // live promise. It has to be declared before the future, whose initialiser uses it.
    std::shared_ptr<std::promise<ThingResult>> promise = std::make_shared<std::promise<ThingResult>>();
    std::future<ThingResult> future = promise->get_future();
    // The lambda holds the shared pointer and not `this`. A promise takes one value and throws on
    // a second, so each request needs its own waiter.
    ThingResultCallback callback()
    {
        auto p = promise;
        return [p](bool success, const std::string& data, int code, const std::string& message,
                   const std::string& localized) { p->set_value({success, data, code, message, localized}); };
    }
    // Call it once per waiter: future.get() moves the result out and leaves the future invalid.
    ThingResult get()
    {
        EXPECT_EQ(future.wait_for(20s), std::future_status::ready);
        return future.valid() ? future.get() : ThingResult();
    }
};

struct Notice {
    std::string kind;
    std::string iotId;
    std::string payload;
};

// The three callbacks add to one list under different kinds, so a test can check the order of
// pushes across topics and not just their number.
class ObserverProbe final : public IThingObserver, public Recorder {
public:
    void onThingStatus(const std::string& iotId, const std::string& payload) override { add("status", iotId, payload); }
    void onThingEvent(const std::string& iotId, const std::string& payload) override { add("event", iotId, payload); }
    void onThingProperties(const std::string& iotId, const std::string& payload) override
    {
        add("properties", iotId, payload);
    }
    std::vector<Notice> notices()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_notices;
    }
    // True as soon as n notices are there. It doesn't rule out more, so tests that need an exact
    // number check the size as well.
    bool waitForCount(size_t n) { return waitUntil([&] { return m_notices.size() >= n; }); }
    // Set it before the probe is registered, because add() reads it without a lock.
    std::function<void()> onNotice;  // runs on the channel thread before the notice is recorded

private:
    void add(const char* kind, const std::string& iotId, const std::string& payload)
    {
        // The hook has finished before the notice is recorded, so a test that has seen the notice
        // through waitForCount can rely on what the hook did.
        if (onNotice) onNotice();
        record([&] { m_notices.push_back({kind, iotId, payload}); });
    }
    std::vector<Notice> m_notices;
};

// The expected data in the tests is this JSON in compact form. thing-1 has an answer for each kind
// of request, and Reboot is its one service, so any other service name is refused. thing-2 has a
// TSL without a profile, which leaves nothing to take a product key or device name from.
const char* kScenario = R"({"things": {
  "thing-1": {"tsl": {"profile": {"productKey": "pk-cam", "deviceName": "cam-0001"}, "services": []},
              "info": {"nickName": "Porch"}, "properties": {"Power": {"value": 1}},
              "events": [{"identifier": "alert"}], "status": {"status": 1},
              "services": {"Reboot": {"accepted": true}}},
  "thing-2": {"tsl": {"schema": "no profile here"}}
}})";

// The cloud, the channel connection and the signed-in account are set up once and shared by the
// tests. SetUp renews the cloud's side alone, so a test has to destroy the things it builds.
class LumtorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_home = new testsupport::TempHome();
        s_log = new LogCapture();
        std::string error;
        s_cloud = TestCloud::start(&error).release();
        ASSERT_NE(s_cloud, nullptr) << error;
        s_cloud->useAsDeployment();
        // Added before init starts the channel, or the change to connected could pass unseen and
        // the wait below would time out. The listener is a static object because it stays
        // registered after this function returns.
        getSharedMelcast()->addConnectListener(&s_states);
        SennoxInitConfig config;
        config.appKey = s_cloud->secret("sdk_app_key");
        config.appSecret = s_cloud->secret("sdk_app_secret");
        getSharedSennox()->init(config);
        ASSERT_TRUE(s_states.waitForState(MELCAST_STATE_CONNECTED));
        // Signing in while the channel is connected leads to the account being bound to it, which
        // waitForBinding() later looks for.
        ASSERT_FALSE(signInToCloud(*s_cloud, "thing-owner", &error).empty()) << error;
    }

    void SetUp() override
    {
        // The pointer stays null if the cloud didn't start. Stopping here keeps resetCloud() from
        // using it.
        ASSERT_NE(s_cloud, nullptr);
        resetCloud();
    }

    // Request log and counters cleared, the things' scenario loaded afresh.
    static void resetCloud()
    {
        s_cloud->reset();
        Json::Value scenario;
        std::istringstream(kScenario) >> scenario;
        s_cloud->loadScenario(scenario);
    }

    static IIotThingManager* manager() { return getSharedIotTingManager(); }

    // Fetched anew at each call, so it shows the requests up to that moment: "counts" by path and
    // then iotId, "calls" as a list with the path and the parameter text of each request.
    static Json::Value thingState() { return s_cloud->controlGet("/control/thing/state"); }

    static int requestCount(const std::string& path, const std::string& iotId)
    {
        // A path or thing without requests gives a null JSON value, which asInt() turns into 0.
        return thingState()["counts"][path][iotId].asInt();
    }

    // Waits (bounded) until the responder knows this process's channel as bound.
    static void waitForBinding()
    {
        // Tests that push call this first, since push() fails when the broker finds no client to
        // deliver to.
        ASSERT_TRUE(pollUntil([] { return !s_cloud->controlGet("/control/channel/state")["bindings"].empty(); }));
    }

    // The method name is arbitrary: the tests tell pushes apart by topic and iotId. A push for a
    // thing nobody built still has to reach this client, so that ignoring it is the library's
    // doing.
    static void push(const std::string& topic, const std::string& iotId)
    {
        Json::Value body;
        body["topic"] = topic;
        body["payload"]["method"] = "thing.any";
        body["payload"]["params"]["iotId"] = iotId;
        ASSERT_FALSE(s_cloud->control("/control/channel/push", body)["clients"].empty());
    }

    // A new thing whose TSL request has been answered.
    static IIotThing* buildLoaded(const std::string& iotId)
    {
        // Counted before the thing is built, because lines from earlier things are still in the
        // log and the answer may come before polling starts. With 3 such lines beforehand, the
        // wait ends at the fourth. The product key can't serve as the signal, as it stays empty
        // for thing-2 even after loading.
        const size_t loaded = s_log->count("tsl loaded.");
        IIotThing* thing = manager()->buildThing(iotId);
        EXPECT_TRUE(pollUntil([&] { return s_log->count("tsl loaded.") > loaded; }));
        return thing;
    }

    static TestCloud* s_cloud;
    static testsupport::TempHome* s_home;
    static LogCapture* s_log;
    static StateProbe s_states;
};

TestCloud* LumtorTest::s_cloud = nullptr;
testsupport::TempHome* LumtorTest::s_home = nullptr;
LogCapture* LumtorTest::s_log = nullptr;
StateProbe LumtorTest::s_states;

TEST_F(LumtorTest, tslIsCachedAfterOneRequest)
{
    IIotThing* thing = manager()->buildThing("thing-1");
    // The product key comes from the TSL, so a key that is no longer empty means the answer to the
    // request made by buildThing() has been stored.
    ASSERT_TRUE(pollUntil([&] { return !thing->getProductKey().empty(); }));
    EXPECT_EQ(thing->getProductKey(), "pk-cam");
    EXPECT_EQ(thing->getDeviceName(), "cam-0001");

    // A plain local is enough because a cached TSL is delivered inside getTsl(). If the answer
    // came later, the check right after the call would fail.
    bool answered = false;
    thing->getTsl([&](bool success, const std::string& data, int code, const std::string& message,
                      const std::string& localized) {
        answered = true;  // at once, on this thread
        EXPECT_TRUE(success);
        EXPECT_NE(data.find("\"productKey\":\"pk-cam\""), std::string::npos) << data;
        EXPECT_EQ(code, 200);
        EXPECT_EQ(message, "");
        EXPECT_EQ(localized, "");
    });
    EXPECT_TRUE(answered);
    // The one request is that of buildThing(); getTsl() added none.
    EXPECT_EQ(requestCount("/thing/tsl/get", "thing-1"), 1);
    manager()->destroyThing(thing);
}

TEST_F(LumtorTest, tslWithoutProfileLeavesProductKeyAndNameEmpty)
{
    IIotThing* thing = buildLoaded("thing-2");
    bool cached = false;
    thing->getTsl([&](bool success, const std::string& data, int, const std::string&, const std::string&) {
        // Compared as exact text: the space after the colon in the scenario is gone in the compact
        // form handed out.
        cached = success && data == R"({"schema":"no profile here"})";
    });
    EXPECT_TRUE(cached);
    // A TSL without a profile counts as loaded too, so getTsl() doesn't ask the cloud again.
    EXPECT_EQ(requestCount("/thing/tsl/get", "thing-2"), 1);
    EXPECT_EQ(thing->getProductKey(), "");
    EXPECT_EQ(thing->getDeviceName(), "");
    manager()->destroyThing(thing);
}

TEST_F(LumtorTest, requestsSendTheirPathVersionAndParameters)
{
    // The TSL request must be over before the loop clears the request log. If it were still under
    // way, it could turn up among a row's calls and make them 2 instead of 1.
    IIotThing* thing = buildLoaded("thing-1");
    using Call = std::function<void(IIotThing*, ThingResultCallback)>;
    // Parameters and data are compared as text, so member order and spacing count. In the last row
    // "delay=5" can't be parsed as JSON: the request goes out without "args" and still succeeds.
    struct Row {
        const char* name;
        Call call;
        const char* path;
        const char* params;
        const char* data;
    } rows[] = {
        {"info", [](IIotThing* t, ThingResultCallback cb) { t->getThingInfo(cb); }, "/thing/info/get",
         R"({"iotId":"thing-1"})", R"({"nickName":"Porch"})"},
        {"properties", [](IIotThing* t, ThingResultCallback cb) { t->getProperties(cb); }, "/thing/properties/get",
         R"({"iotId":"thing-1"})", R"({"Power":{"value":1}})"},
        {"events", [](IIotThing* t, ThingResultCallback cb) { t->getEvents(cb); }, "/thing/events/get",
         R"({"iotId":"thing-1"})", R"([{"identifier":"alert"}])"},
        {"status", [](IIotThing* t, ThingResultCallback cb) { t->getStatus(cb); }, "/thing/status/get",
         R"({"iotId":"thing-1"})", R"({"status":1})"},
        {"set properties", [](IIotThing* t, ThingResultCallback cb) { t->setProperties(R"({"Power":0})", cb); },
         "/thing/properties/set", R"({"iotId":"thing-1","items":{"Power":0}})", "{}"},
        {"service with arguments",
         [](IIotThing* t, ThingResultCallback cb) { t->invokeService("Reboot", R"({"delay":5})", cb); },
         "/thing/service/invoke", R"({"iotId":"thing-1","identifier":"Reboot","args":{"delay":5}})",
         R"({"accepted":true})"},
        {"service with arguments that are not JSON",
         [](IIotThing* t, ThingResultCallback cb) { t->invokeService("Reboot", "delay=5", cb); },
         "/thing/service/invoke", R"({"iotId":"thing-1","identifier":"Reboot"})", R"({"accepted":true})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the log for each row, so calls[0] below is this row's request and not the one
        // before.
        resetCloud();
        ResultWaiter waiter;
        row.call(thing, waiter.callback());
        const ThingResult result = waiter.get();
        EXPECT_TRUE(result.success) << result.code << " " << result.message;
        EXPECT_EQ(result.code, 200);
        EXPECT_EQ(result.data, row.data);
        const Json::Value calls = thingState()["calls"];
        // Fatal, because the next lines index the list. It also shows that one method call makes
        // exactly one request.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]["path"].asString(), row.path);
        EXPECT_EQ(calls[0]["params_text"].asString(), row.params);
    }
    manager()->destroyThing(thing);
}

TEST_F(LumtorTest, refusedRequestReportsTheCodeWithoutData)
{
    IIotThing* thing = manager()->buildThing("thing-1");
    ResultWaiter waiter;
    // The scenario has no such service, so the refusal comes from the cloud. Its code and message
    // are passed on, while data stays empty.
    thing->invokeService("SelfDestruct", "{}", waiter.callback());
    const ThingResult result = waiter.get();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.code, 9201);
    EXPECT_EQ(result.data, "");
    EXPECT_EQ(result.message, "service not found");
    manager()->destroyThing(thing);
}

TEST_F(LumtorTest, pushesReachTheObserversOfThatDeviceOnly)
{
    waitForBinding();
    // Two things with the same iotId are separate objects with their own observers, and a push for
    // that id must reach both.
    IIotThing* first = manager()->buildThing("thing-1");
    IIotThing* twin = manager()->buildThing("thing-1");
    IIotThing* other = manager()->buildThing("thing-2");
    // These probes are locals, so each must be unregistered, or its thing destroyed, before the
    // test ends.
    ObserverProbe onFirst, onTwin, onOther;
    first->registerThingObserver(&onFirst);
    first->registerThingObserver(&onFirst);  // again: still one call per push
    twin->registerThingObserver(&onTwin);
    other->registerThingObserver(&onOther);

    // Three of the seven pushes have both a thing topic and the id thing-1, so onFirst and onTwin
    // should each end with 3 notices. Once the last push has reached onOther, the earlier ones
    // have been handled and those numbers are final, without a sleep.
    push("/thing/status", "thing-1");
    push("/thing/events", "thing-1");
    push("/thing/properties", "thing-1");
    push("/_thing/event/notify", "thing-1");  // not a thing topic
    push("/thing/status/sub", "thing-1");     // only begins like one
    push("/thing/status", "thing-unknown");
    push("/thing/status", "thing-2");  // marks the end: pushes arrive in order
    ASSERT_TRUE(onOther.waitForCount(1));

    for (ObserverProbe* probe : {&onFirst, &onTwin}) {
        const std::vector<Notice> notices = probe->notices();
        // For onFirst this also covers the double registration, which would give 6 notices if it
        // counted twice.
        ASSERT_EQ(notices.size(), 3u);
        EXPECT_EQ(notices[0].kind, "status");
        EXPECT_EQ(notices[1].kind, "event");
        EXPECT_EQ(notices[2].kind, "properties");
        EXPECT_EQ(notices[0].iotId, "thing-1");
        // Observers get the whole payload as compact JSON, not just its "params".
        EXPECT_EQ(notices[0].payload, R"({"method":"thing.any","params":{"iotId":"thing-1"}})");
    }
    EXPECT_EQ(onOther.notices()[0].iotId, "thing-2");

    // Unregistered, and destroyed: no further calls; destroying twice or null does nothing.
    first->unregisterThingObserver(&onFirst);
    manager()->destroyThing(twin);
    manager()->destroyThing(twin);
    manager()->destroyThing(nullptr);
    push("/thing/status", "thing-1");
    push("/thing/status", "thing-2");
    // The push to thing-2 is again the end mark: after it, a wrong call for thing-1 would already
    // have been recorded.
    ASSERT_TRUE(onOther.waitForCount(2));
    EXPECT_EQ(onFirst.notices().size(), 3u);
    EXPECT_EQ(onTwin.notices().size(), 3u);

    manager()->destroyThing(first);
    manager()->destroyThing(other);
}

TEST_F(LumtorTest, observerRemovedByAnotherDuringAPushIsNotCalled)
{
    waitForBinding();
    IIotThing* thing = manager()->buildThing("thing-1");
    ObserverProbe remover, removed;
    // Unregisters the other observer from inside a callback, while the push is still being handed
    // round. The library therefore has to allow this call during delivery and check the
    // registration again before it calls the next observer.
    remover.onNotice = [&] { thing->unregisterThingObserver(&removed); };
    thing->registerThingObserver(&remover);
    thing->registerThingObserver(&removed);
    push("/thing/status", "thing-1");
    ASSERT_TRUE(remover.waitForCount(1));
    // The first notice of remover says nothing about what follows in the same push. Its second one
    // shows that the first push has been through all the observers, so the check for no notices is
    // final.
    push("/thing/status", "thing-1");
    ASSERT_TRUE(remover.waitForCount(2));
    EXPECT_TRUE(removed.notices().empty());
    thing->unregisterThingObserver(&remover);
    manager()->destroyThing(thing);
}

}  // namespace
