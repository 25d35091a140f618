// The cloud sign-in bridge in a process of its own, so the SDK start-up it begins is the
// first and only one: a sign-in asked for while the start-up still waits on the SDK worker
// is queued behind it instead of failing without an application key.

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "Common/ITavrinManage.h"
#include "LogCapture.h"
#include "QtWait.h"
#include "SigninTestSupport.h"
#include "harnet/IotAsyncManager.h"
#include "harnet/ThreadPool.h"

namespace {

using accounttest::cloud;
using testsupport::waitUntil;

TEST(SdkStartupTest, aSignInRightAfterConstructionWaitsForTheStartUp)
{
    cloud().loadScenario(signintest::parseJson(R"({"accounts": [{"account": "ann@example.com",
        "country_code": "49", "password": "Ann#pass-7391", "id": "acc-ann"}]})"));
    testsupport::forbid(cloud().secret("sdk_app_secret"));
    const std::string code =
        cloud().control("/control/account_service/code", signintest::parseJson(R"({"account": "acc-ann"})"))["code"].asString();
    testsupport::forbid(code);

    // Every SDK worker is busy until the test lets go, so the start-up stays queued.
    ctpl::thread_pool* worker = IotAsyncManager::getInstance()->getWorker();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> busy{0};
    for (int i = 0; i < worker->size(); ++i) {
        worker->push([&busy, released](int) {
            ++busy;
            released.wait();
        });
    }
    ASSERT_TRUE(waitUntil([&] { return busy.load() == worker->size(); }, 5000));

    ITavrinManage bridge;
    std::vector<bool> results;
    QObject::connect(&bridge, &ITavrinManage::sig_LoginCB, &bridge, [&](bool ok) { results.push_back(ok); },
                     Qt::QueuedConnection);
    bridge.SetAuthCode(QString::fromStdString(code));
    EXPECT_FALSE(waitUntil([&] { return !results.empty(); }, 1000)) << "answered before the SDK had started";
    release.set_value();
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); }, 15000));
    EXPECT_EQ(results, std::vector<bool>{true});
    // The start-up goes on to bind the channel; the program ends once that is done.
    EXPECT_TRUE(waitUntil([] { return cloud().controlGet("/control/channel/state")["bindings"].size() > 0; }, 15000));
}

}  // namespace
