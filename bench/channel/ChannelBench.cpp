// Device pushes from the test cloud's responder through the real broker: how many arrive and
// how late, in a channel listener and in the observers of many things.
//
//   channel_bench [pushes=5000] [rate=500] [things=1000]
//
// Latency is the receiving wall-clock time minus the "sentAt" the responder stamped just
// before publishing; both run on this machine, so they share a clock.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ChannelProbe.h"
#include "CloudSession.h"
#include "TempHome.h"
#include "TestCloud.h"
#include "brivel/ZorbLog.h"
#include "brivel/ZyJson.h"
#include "lumtor/IIotThingManager.h"
#include "melcast/IMelcast.h"
#include "sennox/ISennox.h"

namespace {

using namespace std::chrono_literals;

// Starts a test cloud, connects and signs in, then asks the cloud for a run of numbered pushes and
// times their arrival. Each push can reach the program by two routes, the downstream listener and
// the thing observer, and each route feeds its own Arrivals. The main thread polls the two
// Arrivals until both hold every sequence number or time runs out, then prints their reports.
// Listener and things are in place before the push request goes out, since anything that arrived
// earlier would count as lost.
double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Latencies and a seen-mark per sequence number, from the channel thread.
class Arrivals {
public:
    explicit Arrivals(int expected) : m_seen(expected, 0) {}
    // Takes the clock reading before parsing and locking, so neither adds to the measured latency.
    // A payload that is not JSON, or lacks a numeric seq or sentAt, is ignored and so shows up as
    // lost.
    void record(const std::string& payload)
    {
        const double at = nowMs();
        std::unique_ptr<cJSON, zyjson::Deleter> root(cJSON_Parse(payload.c_str()));
        const cJSON* params = root ? cJSON_GetObjectItemCaseSensitive(root.get(), "params") : nullptr;
        const cJSON* seq = params ? cJSON_GetObjectItemCaseSensitive(params, "seq") : nullptr;
        const cJSON* sent = params ? cJSON_GetObjectItemCaseSensitive(params, "sentAt") : nullptr;
        if (!cJSON_IsNumber(seq) || !cJSON_IsNumber(sent)) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Guards the index below. Returning before the latency is stored also keeps stray numbers
        // out of the duplicate count in report.
        if (seq->valueint < 0 || seq->valueint >= static_cast<int>(m_seen.size())) return;
        ++m_seen[seq->valueint];
        m_latencies.push_back(at - sent->valuedouble);
    }
    // Counts each sequence number once however often it came, so duplicates cannot end the wait in
    // main early.
    int distinct()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(std::count_if(m_seen.begin(), m_seen.end(), [](int n) { return n > 0; }));
    }
    void report(const char* name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<double> sorted = m_latencies;
        std::sort(sorted.begin(), sorted.end());
        const int lost = static_cast<int>(std::count(m_seen.begin(), m_seen.end(), 0));
        // Every stored latency belongs to one seen number, so arrivals minus distinct numbers
        // leaves the repeats. With 5 expected and 0, 1, 1, 3 received, lost is 2 and duplicates is
        // 4 - (5 - 2) = 1.
        const int duplicates = static_cast<int>(sorted.size()) - (static_cast<int>(m_seen.size()) - lost);
        // Picks a sorted sample by rank without interpolating: with 10 samples p50 is index 5 and
        // p99 is index 9, the largest. The clamp keeps a q of 1 inside the vector.
        auto at = [&](double q) {
            return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))];
        };
        std::printf("%-22s received %zu, lost %d, duplicates %d, latency ms p50 %.2f p99 %.2f max %.2f\n", name,
                    sorted.size(), lost, duplicates, at(0.50), at(0.99), sorted.empty() ? 0.0 : sorted.back());
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_seen;
    std::vector<double> m_latencies;
};

class CountingListener final : public IMobileDownstreamListener {
public:
    explicit CountingListener(Arrivals* arrivals) : m_arrivals(arrivals) {}
    bool acceptsTopic(const std::string& topic) override { return topic.find("/thing/") != std::string::npos; }
    void onCommand(const std::string&, const std::string& payload) override { m_arrivals->record(payload); }

private:
    Arrivals* m_arrivals;
};

class CountingObserver final : public IThingObserver {
public:
    explicit CountingObserver(Arrivals* arrivals) : m_arrivals(arrivals) {}
    // The thing's id is ignored: one observer serves all things, so their pushes share one
    // sequence range.
    void onThingStatus(const std::string&, const std::string& payload) override { m_arrivals->record(payload); }
    void onThingEvent(const std::string&, const std::string&) override {}
    void onThingProperties(const std::string&, const std::string&) override {}

private:
    Arrivals* m_arrivals;
};

// Text that is not a number becomes 0 through atoi, not the fallback.
int argOr(int argc, char** argv, int index, int fallback)
{
    return argc > index ? std::atoi(argv[index]) : fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    const int pushes = argOr(argc, argv, 1, 5000);
    const int rate = argOr(argc, argv, 2, 500);
    const int thingCount = argOr(argc, argv, 3, 1000);

    testsupport::TempHome home;
    std::string error;
    auto cloud = testsupport::TestCloud::start(&error);
    if (!cloud) {
        std::fprintf(stderr, "test cloud: %s\n", error.c_str());
        return 1;
    }
    cloud->useAsDeployment();
    SetZyLogLevel(ZY_LOG_ERROR);

    channeltest::StateProbe states;
    // Registered before init, so a connection made while init runs is not missed.
    getSharedMelcast()->addConnectListener(&states);
    SennoxInitConfig config;
    config.appKey = cloud->secret("sdk_app_key");
    config.appSecret = cloud->secret("sdk_app_secret");
    getSharedSennox()->init(config);
    if (!states.waitForState(MELCAST_STATE_CONNECTED) || channeltest::signInToCloud(*cloud, "bench-owner", &error).empty()) {
        std::fprintf(stderr, "channel or sign-in failed: %s\n", error.c_str());
        return 1;
    }
    if (!channeltest::pollUntil([&] { return !cloud->controlGet("/control/channel/state")["bindings"].empty(); })) {
        std::fprintf(stderr, "the channel was never bound\n");
        return 1;
    }

    Json::Value scenario;
    Json::Value iotIds(Json::arrayValue);
    for (int i = 0; i < thingCount; ++i) {
        const std::string id = "bench-" + std::to_string(i);
        scenario["things"][id]["tsl"]["profile"]["productKey"] = "pk-bench";
        iotIds.append(id);
    }
    cloud->loadScenario(scenario);

    // Declared ahead of the listener and observer, which keep plain pointers to them. Sequence
    // numbers 0 to pushes - 1 are accepted.
    Arrivals listenerArrivals(pushes), thingArrivals(pushes);
    CountingListener listener(&listenerArrivals);
    CountingObserver observer(&thingArrivals);
    getSharedMelcast()->addDownstreamListener(&listener);
    std::vector<IIotThing*> things;
    for (const Json::Value& id : iotIds) {
        IIotThing* thing = getSharedIotTingManager()->buildThing(id.asString());
        thing->registerThingObserver(&observer);
        things.push_back(thing);
    }

    Json::Value body;
    body["topic"] = "/thing/status";
    body["payload"]["method"] = "thing.status";
    body["payload"]["params"]["status"]["value"] = 1;
    body["count"] = pushes;
    body["rate"] = rate;
    body["iot_ids"] = iotIds;
    const auto started = std::chrono::steady_clock::now();
    cloud->control("/control/channel/push", body);
    // The nominal sending time: 5000 pushes at 500 a second give 10000 ms. The long long factor
    // avoids int overflow, and a rate of 0 or less skips the division.
    const auto expected = std::chrono::milliseconds(rate > 0 ? 1000LL * pushes / rate : 0);
    // The result is not checked, because a timeout just means the reports below show losses. With
    // the defaults the wait ends after 40 s at the latest.
    channeltest::pollUntil([&] { return listenerArrivals.distinct() == pushes && thingArrivals.distinct() == pushes; },
                           expected + 30s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("%d pushes at %d/s to 1 listener and %d things, %.1f s\n", pushes, rate, thingCount, seconds);
    listenerArrivals.report("channel listener");
    thingArrivals.report("thing observers");

    // Unhooks the listener and destroys the things while the stack objects they point to still
    // exist.
    getSharedMelcast()->removeDownstreamListener(&listener);
    for (IIotThing* thing : things) getSharedIotTingManager()->destroyThing(thing);
    getSharedMelcast()->stop(0);
    return 0;
}
