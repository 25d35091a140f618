// A day of 1,000 alarm messages paged in by the controller from a private local test cloud
// (ten signed HTTPS requests of 100) and stored in "Wex.db": the wall time of the whole
// day and per page, over a few rounds. A timing harness rather than Google Benchmark,
// since the pages arrive through the Qt event loop.
//
//   events_cloud_bench [rounds]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QCoreApplication>

#include <glog/logging.h>
#include <json/json.h>

#include "AccountInfoModel.h"
#include "BL_EventMsg.h"
#include "CloudSession.h"
#include "EventMsgModel.h"
#include "IotModel.h"
#include "QtWait.h"
#include "TempHome.h"
#include "TestCloud.h"
#include "harnet/IotAsyncManager.h"

namespace {

constexpr int kEvents = 1000;
constexpr int kPages = kEvents / 100;
const char kAccount[] = "bench-user";
const char kDevice[] = "bench-cam";
// 2024-03-05 at UTC+08:00, in milliseconds.
constexpr long long kDayBeginMs = 1709568000000LL;
constexpr long long kDayEndMs = kDayBeginMs + 86399000LL;

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    FLAGS_minloglevel = google::GLOG_WARNING;
    testsupport::TempHome home;
    QCoreApplication app(argc, argv);
    std::string error;
    auto cloud = testsupport::TestCloud::start(&error);
    if (!cloud) {
        fprintf(stderr, "test cloud: %s\n", error.c_str());
        return 1;
    }
    cloud->useAsDeployment();
    IotAsyncManager::getInstance()->init();
    if (channeltest::signInToCloud(*cloud, kAccount, &error).empty()) {
        fprintf(stderr, "sign-in: %s\n", error.c_str());
        return 1;
    }

    Json::Value scenario;
    Json::Value device;
    device["iotId"] = kDevice;
    device["owned"] = 1;
    scenario["devices"][kAccount].append(device);
    Json::Value& generate = scenario["events"][kDevice]["generate"];
    generate["begin_ms"] = Json::Int64(kDayBeginMs);
    generate["end_ms"] = Json::Int64(kDayEndMs);
    generate["count"] = kEvents;
    cloud->loadScenario(scenario);

    Iot_DeviceInfo info;
    info.sIotId = kDevice;
    IotModel::getInstance()->AddDevice(info);
    AccountInfo_t account;
    account.user_id = "bench-user-id";
    AccountInfoModel::getInstance()->SetAccountInfo(account);

    const QString key = QString(kDevice) + "+2024.03.05";
    std::vector<double> dayMs;
    BL_EventMsg controller;
    for (int round = 0; round < rounds; ++round) {
        cloud->clearRequests();
        const auto start = std::chrono::steady_clock::now();
        controller.slot_QueryEventMsg(kDevice, QDate(2024, 3, 5));
        if (!testsupport::waitUntil([&] { return EventMsgModel::getInstance()->GetEventMsgs(key).size() >= kEvents; }, 60000)) {
            fprintf(stderr, "round %d: the day did not arrive\n", round);
            return 1;
        }
        dayMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        const size_t pages = cloud->requests("gateway", "/vision/customer/event/query").size();
        if (pages != size_t(kPages)) {
            fprintf(stderr, "round %d: %zu pages asked for, expected %d\n", round, pages, kPages);
            return 1;
        }
    }
    // Round 0 inserts every row; later rounds find the rows and write nothing.
    printf("day of %d events in %d pages, first round (every row inserted): %.1f ms, %.2f ms per page\n",
           kEvents, kPages, dayMs[0], dayMs[0] / kPages);
    if (rounds > 1) {
        std::vector<double> later(dayMs.begin() + 1, dayMs.end());
        std::sort(later.begin(), later.end());
        const double median = later[later.size() / 2];
        printf("later rounds (rows known, no writes), median of %zu: %.1f ms, %.2f ms per page\n",
               later.size(), median, median / kPages);
    }
    return 0;
}
