// Times a device-list refresh through the cloud API client against a private test cloud:
// one device-list request, then a status and a properties request per device, posted from
// 8 threads the way the device-list controller posts them from its pool. Reports wall time,
// post-to-completion p50/p99 and the TLS handshakes the gateway saw.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SignInWaiter.h"
#include "TempHome.h"
#include "TestCloud.h"
#include "brivel/IPlatform.h"
#include "brivel/ZorbLog.h"
#include "harnet/IotAsyncManager.h"
#include "parvex/IParvex.h"
#include "tavrin/TavrinImpl.h"

namespace {

using Clock = std::chrono::steady_clock;

// Post-to-completion times of every request, and a wait for all of them.
class Timings final {
public:
    // Runs in the client's completion callbacks. A failed request is timed too, so the count
    // waitFor checks covers both outcomes.
    void add(double ms, bool ok) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ms.push_back(ms);
        if (!ok) ++m_failed;
        m_done.notify_all();
    }
    // True once at least n requests have completed, at once for n = 0; false if 60 s pass first.
    bool waitFor(size_t n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_done.wait_for(lock, std::chrono::seconds(60), [&] { return m_ms.size() >= n; });
    }
    // m_ms is in completion order, so a copy is sorted and the lock held meanwhile keeps late
    // completions from changing it.
    std::vector<double> sorted() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<double> copy = m_ms;
        std::sort(copy.begin(), copy.end());
        return copy;
    }
    int failed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failed;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<double> m_ms;
    int m_failed = 0;
};

// One answer serves a whole path: each device gets the same data, and times is set to the number
// of posts the caller will make to that path.
void script(const testsupport::TestCloud& cloud, const std::string& path, const Json::Value& data, int times) {
    Json::Value answer;
    answer["path"] = path;
    answer["code"] = 200;
    answer["data"] = data;
    answer["times"] = times;
    cloud.control("/control/gateway/answer", answer);
}

// The callbacks keep the raw timings pointer, so the Timings must outlive the request.
void post(IParvex* client, Timings* timings, const std::string& path, const std::string& apiVer,
          const std::string& params) {
    IotRequest request;
    request.path = path;
    request.apiVer = apiVer;
    request.json_param = params;
    request.id = client->newRequestId();
    const auto start = Clock::now();
    // Holds start by value, because post may have returned before a callback runs. The clock
    // starts after the request is built, so building it is not timed.
    auto elapsed = [start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    client->post(request, [timings, elapsed](const IotRequest*, const IotException*) { timings->add(elapsed(), false); },
                 [timings, elapsed](const IotRequest*, const IotResponse* r) { timings->add(elapsed(), r->code == 200); });
}

// Nearest rank over an ascending list: for 200 values p 0.99 gives 0.99 * 199 + 0.5 = 197.51, so
// index 197. Empty input returns early because size() - 1 would wrap around.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    size_t index = static_cast<size_t>(p * (sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    const int devices = argc > 1 ? std::atoi(argv[1]) : 100;
    SetZyLogLevel(ZY_LOG_ERROR);
    testsupport::TempHome home;
    std::string error;
    auto cloud = testsupport::TestCloud::start(&error);
    if (!cloud) {
        std::fprintf(stderr, "test cloud did not start: %s\n", error.c_str());
        return 1;
    }
    cloud->useAsDeployment();
    getSharedPlatformImpl()->setAppKey(cloud->secret("sdk_app_key"));
    getSharedPlatformImpl()->setAppSecret(cloud->secret("sdk_app_secret"));
    IotAsyncManager::getInstance()->init();

    Json::Value body;
    body["account"] = "bench";
    // Never freed: after a time-out the service may still call it.
    auto* signIn = new testsupport::SignInWaiter();
    TavrinImpl::getInstance()->loginByAuthCode(cloud->control("/control/account_service/code", body)["code"].asString(),
                                               signIn);
    if (!signIn->wait() || signIn->code() != 0) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }

    // The reply carries every device in one page, whatever the count.
    Json::Value list;
    list["total"] = devices;
    list["pageNo"] = 1;
    list["pageSize"] = 100;
    for (int i = 0; i < devices; ++i) {
        Json::Value device;
        device["iotId"] = "bench-device-" + std::to_string(i);
        device["productKey"] = "pk";
        device["deviceName"] = "cam" + std::to_string(i);
        list["data"].append(device);
    }
    script(*cloud, "/uc/listBindingByAccount", list, 1);
    Json::Value status;
    status["status"] = 1;
    script(*cloud, "/thing/status/get", status, devices);
    Json::Value properties;
    properties["Version"]["value"] = "1.0";
    script(*cloud, "/thing/properties/get", properties, devices);

    IParvex* client = createParvex();
    // Read after sign-in, so the subtraction below leaves out handshakes made before the timed
    // part.
    const int handshakesBefore = cloud->controlGet("/control/stats")["gateway"]["handshakes"].asInt();
    const auto start = Clock::now();

    Timings listTiming;
    post(client, &listTiming, "/uc/listBindingByAccount", "1.0.8", R"({"pageNo":1,"pageSize":100})");
    // The per-device posts begin only after the list request has completed or 60 s have passed, as
    // a refresh needs the list first.
    listTiming.waitFor(1);

    Timings timings;
    std::vector<std::thread> pool;
    std::atomic<int> next{0};
    for (int t = 0; t < 8; ++t) {
        pool.emplace_back([&] {
            // Each worker claims the next index atomically, so each device is taken once. Every
            // worker also draws one index past the end before it stops: with 100 devices, next
            // finishes at 108.
            for (int i = next++; i < devices; i = next++) {
                // The id is rebuilt in the pattern used for the scripted list; the list reply
                // itself is not parsed.
                const std::string params = R"({"iotId":"bench-device-)" + std::to_string(i) + "\"}";
                post(client, &timings, "/thing/status/get", "1.0.4", params);
                post(client, &timings, "/thing/properties/get", "1.0.2", params);
            }
        });
    }
    // Joining only shows that the posting is over. The completions are awaited next, two per
    // device.
    for (auto& thread : pool) thread.join();
    const bool complete = timings.waitFor(static_cast<size_t>(devices) * 2);
    // Covers the list request, the posting and the wait for the last completion, but not the
    // client's teardown.
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const int handshakes = cloud->controlGet("/control/stats")["gateway"]["handshakes"].asInt() - handshakesBefore;
    destroyParvex(&client);

    // After a time-out this holds just the requests that completed, which is why the report is
    // then marked INCOMPLETE.
    const auto sorted = timings.sorted();
    std::printf("device-list refresh: 1 list + %d posts (%d devices x status, properties)%s\n", devices * 2, devices,
                complete ? "" : " INCOMPLETE");
    std::printf("wall time            %.1f ms\n", wallMs);
    std::printf("list request         %.1f ms\n", listTiming.sorted().empty() ? 0.0 : listTiming.sorted()[0]);
    std::printf("post-to-completion   p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", percentile(sorted, 0.50),
                percentile(sorted, 0.99), sorted.empty() ? 0.0 : sorted.back());
    std::printf("failed               %d\n", timings.failed() + listTiming.failed());
    std::printf("gateway TLS handshakes %d for %d requests\n", handshakes, devices * 2 + 1);
    return complete && timings.failed() == 0 ? 0 : 1;
}
