// Refresh of a 100-device account against the test cloud, every answer held back 20 ms.
// Reports the time from UpdateDeviceList to sig_UpdateDeviceList with the product's waits
// (200 ms poll, 2000 ms before the announcement) and with the waits taken out (what the
// requests themselves cost), and the requests each device costs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QSignalSpy>

#include "BL_IotManage.h"
#include "DevicesCloud.h"
#include "IotModel.h"
#include "ParvexMgr.h"

using namespace devicestest;

namespace {

constexpr int kDevices = 100;
constexpr int kLatencyMs = 20;
constexpr int kRuns = 3;

void addLatency()
{
    const char* const paths[][2] = {
        {"gateway", "/uc/listBindingByAccount"}, {"gateway", "/thing/status/get"},
        {"gateway", "/thing/properties/get"}, {"account", "/app/GetCloudStorageStatus"},
        {"account", "/app/QueryShareDev"}, {"account", "/app/QueryDeviceIsNotHide"},
        {"account", "/app/QueryShareDeviceIsNotHide"}};
    for (const auto& p : paths) {
        Json::Value script;
        script["listener"] = p[0];
        script["path"] = p[1];
        script["action"] = "pass";
        script["delay_ms"] = kLatencyMs;
        cloud().script(script);
    }
}

// Milliseconds to the announcement, or -1.
double refreshOnce(const IotRefreshTiming& timing)
{
    IotModel::getInstance()->ClearAccount();
    BL_IotManage bl(ParvexMgr::getInstance()->getClient(), timing);
    QSignalSpy announced(&bl, &BL_IotManage::sig_UpdateDeviceList);
    const auto start = std::chrono::steady_clock::now();
    bl.UpdateDeviceList();
    if (!announced.wait(30000))
        return -1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Let the maker-server answers of this refresh land before the next one starts.
    waitUntil([] { return cloud().requests("account", "/app/GetCloudStorageStatus").size() >= kDevices; }, 10000);
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main()
{
    std::string error;
    if (!startSession(BENCH_SCENARIO, &error) || !signIn({"dana@example.com", "Dana#pass-2024", "acc-dana"}, &error)) {
        std::fprintf(stderr, "set-up failed: %s\n", error.c_str());
        return 1;
    }
    addLatency();

    const struct {
        const char* name;
        IotRefreshTiming timing;
    } modes[] = {{"product waits (200 ms poll, 2000 ms announce)", IotRefreshTiming()},
                 {"waits taken out (5 ms poll, 0 ms announce)", IotRefreshTiming{5, 2000, 0}}};

    std::printf("devices: %d, answer latency: %d ms, runs per mode: %d\n", kDevices, kLatencyMs, kRuns);
    for (const auto& mode : modes) {
        std::vector<double> times;
        size_t gateway = 0;
        size_t account = 0;
        for (int i = 0; i < kRuns; ++i) {
            cloud().clearRequests();
            const double ms = refreshOnce(mode.timing);
            if (ms < 0) {
                std::fprintf(stderr, "no announcement within 30 s\n");
                return 1;
            }
            times.push_back(ms);
            gateway = cloud().requests("gateway").size();
            account = cloud().requests("account").size();
        }
        std::printf("%s: time to sig_UpdateDeviceList median %.0f ms (min %.0f, max %.0f)\n", mode.name,
                    median(times), *std::min_element(times.begin(), times.end()),
                    *std::max_element(times.begin(), times.end()));
        std::printf("  requests per refresh: gateway %zu, account server %zu; per device %.2f + %.2f\n",
                    gateway, account, double(gateway) / kDevices, double(account) / kDevices);
    }
    return 0;
}
