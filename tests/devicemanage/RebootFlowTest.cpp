// The reboot road from a card to the test cloud and back, on a short tick: the page wired
// to the device-action and device-list controllers as the main window relays them. Each
// ending: accepted and back, refused by the cloud, failed on the way, refused here, never
// back; and the controller's report of a reboot that will not happen.

#include <memory>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "BL_DeviceManage.h"
#include "BL_IotManage.h"
#include "IotModel.h"
#include "LogCapture.h"
#include "PageFixture.h"
#include "RebootCloud.h"

using namespace devicemanagetest;
using namespace uikit;

namespace {

constexpr int kTick = 10;

size_t rebootsOf(const std::string& id)
{
    return devicemanagetest::rebootsOf(devicestest::cloud(), id);
}

size_t requestsFor(const char* path, const std::string& id)
{
    return devicemanagetest::requestsFor(devicestest::cloud(), path, id);
}

void setCloudRight(const std::string& id, int devManage)
{
    loadDevices(devicestest::cloud(), scenario(), id, devManage);
}

// The page as the main window shows it, wired to the controllers as the main window and
// the composition root wire them.
struct Road {
    PageUnderTest p;
    BL_DeviceManage controller;
    UI_RebootProgressWidget* progress = PageUnderTest::progress();
    QSignalSpy failed{&controller, &BL_DeviceManage::sig_RebootFailed};
    int highest = 0;  // the highest percentage seen on the gauge

    Road()
    {
        progress->SetTickMs(kTick);
        QObject::connect(&p.page, &UI_DeviceManageStackWidget::sig_RebootDevice, &controller,
                         &BL_DeviceManage::slot_RebootDevice);
        QObject::connect(&p.page, &UI_DeviceManageStackWidget::sig_ReqIotPro, &deviceController(),
                         &BL_IotManage::slot_ReqIotPro);
        QObject::connect(&controller, &BL_DeviceManage::sig_RebootFailed, &p.page,
                         &UI_DeviceManageStackWidget::setRebootFailed, Qt::QueuedConnection);
    }
    QString percent() const { return child<QLabel>(progress, "PercentLabel")->text(); }
    QString tip() const { return child<QLabel>(progress, "TipLabel")->text(); }
    // Until the progress has ended (and noting the gauge on the way).
    bool waitForTheEnd(int timeoutMs = 10000)
    {
        return waitFor([&] {
            highest = std::max(highest, percent().chopped(1).toInt());
            return !progress->IsRunning();
        }, timeoutMs);
    }
};

class RebootFlow : public ::testing::Test {
protected:
    // The scenario's devices and rights as the file gives them, a fresh request log.
    void SetUp() override
    {
        loadDevices(devicestest::cloud(), scenario());
        devicestest::cloud().clearRequests();
        REFRESH(kEve);
    }
};

TEST_F(RebootFlow, anAcceptedRebootIsFollowedUntilTheDeviceIsBack)
{
    LanguageScope scope("en-US");
    Road road;
    road.p.takeModelList();
    road.p.confirmReboot(0);  // the front door comes back 400 ms after the reboot
    EXPECT_TRUE(road.progress->isVisible());
    ASSERT_TRUE(road.waitForTheEnd());
    EXPECT_EQ(road.percent(), "100%");
    EXPECT_EQ(road.tip(), "The device is rebooting...");
    EXPECT_EQ(rebootsOf("eve-door"), 1u);
    EXPECT_GE(requestsFor(kPropertiesPath, "eve-door"), 2u);  // the refresh's and at least one poll
    EXPECT_TRUE(road.failed.isEmpty());
    EXPECT_TRUE(waitFor([&] { return !road.progress->isVisible(); }));
}

TEST_F(RebootFlow, aRebootThatWillNotHappenEndsAsFailedWithoutPollingFurther)
{
    LanguageScope scope("en-US");
    struct Row {
        const char* shows;
        std::function<void()> arrange;
        bool sent;
    };
    const Row rows[] = {
        {"the right withdrawn in the cloud: refused there",
         [] { setCloudRight("eve-helper", 0); }, true},
        {"the cloud refuses the parameters (460)", [] { refuseNextReboot(devicestest::cloud()); }, true},
        {"the connection drops", [] { dropReboots(devicestest::cloud()); }, true},
        {"the right withdrawn after the card showed: refused here, nothing sent",
         [] {
             setCloudRight("eve-helper", 0);
             QSignalSpy changed(&deviceController(), &BL_IotManage::sig_IotPermissionChanged);
             deviceController().slot_SharePermission("eve-helper");
             ASSERT_TRUE(waitForSignal(changed));
             ASSERT_EQ(IotModel::getInstance()->GetPermissionById("eve-helper").nDevManage, 0);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        SetUp();
        Road road;
        road.p.page.SetDevice("eve-helper");
        ASSERT_TRUE(viewOf(road.p.card(0)).rebootShown);
        row.arrange();
        devicestest::cloud().clearRequests();
        const size_t rebootsBefore = rebootsOf("eve-helper");
        road.p.confirmReboot(0);
        ASSERT_TRUE(road.waitForTheEnd());
        EXPECT_EQ(road.failed.size(), 1);
        EXPECT_EQ(road.percent(), "0%");
        EXPECT_EQ(road.tip(), "Reboot failed.");
        EXPECT_LT(road.highest, 100);
        EXPECT_EQ(requestsFor(kInvokePath, "eve-helper") > 0, row.sent);
        EXPECT_EQ(rebootsOf("eve-helper"), rebootsBefore);
        const size_t polls = requestsFor(kPropertiesPath, "eve-helper");
        settle(kTick * 60);
        EXPECT_EQ(requestsFor(kPropertiesPath, "eve-helper"), polls);
        EXPECT_FALSE(road.progress->isVisible());
        clearScripts(devicestest::cloud());
    }
}

TEST_F(RebootFlow, aDeviceThatNeverComesBackTimesOutAfterFifteenPolls)
{
    LanguageScope scope("en-US");
    Road road;
    road.p.takeModelList();
    devicestest::cloud().clearRequests();
    road.p.confirmReboot(7);  // the shed never comes back
    ASSERT_TRUE(road.waitForTheEnd());
    EXPECT_EQ(road.percent(), "0%");
    EXPECT_EQ(road.tip(), "The device did not come back in time. Reboot timed out.");
    EXPECT_EQ(road.highest, 60);
    EXPECT_EQ(rebootsOf("eve-shed"), 1u);
    EXPECT_TRUE(waitFor([] { return requestsFor(kPropertiesPath, "eve-shed") == 15u; }));
    EXPECT_TRUE(road.failed.isEmpty());
}

TEST_F(RebootFlow, signOutEndsARebootUnderWay)
{
    Road road;
    road.p.takeModelList();
    road.p.confirmReboot(8);  // the gate never comes back
    ASSERT_TRUE(waitFor([] { return requestsFor(kPropertiesPath, "eve-gate") >= 2u; }));
    road.p.page.ClearDeviceList();
    EXPECT_FALSE(road.progress->isVisible());
    EXPECT_FALSE(road.progress->IsRunning());
    const size_t polls = requestsFor(kPropertiesPath, "eve-gate");
    settle(kTick * 60);
    EXPECT_EQ(requestsFor(kPropertiesPath, "eve-gate"), polls);
    EXPECT_EQ(shownWindow("UI_RebootPopupWindow"), nullptr);
}

TEST_F(RebootFlow, theControllerReportsEachRefusedRequestOnce)
{
    BL_DeviceManage controller;
    QSignalSpy failed(&controller, &BL_DeviceManage::sig_RebootFailed);
    // Refused here, twice: reported at once, once each.
    EXPECT_FALSE(controller.slot_RebootDevice("eve-friend"));
    EXPECT_FALSE(controller.slot_RebootDevice("eve-friend"));
    EXPECT_EQ(failed.size(), 2);
    // Accepted: no report once the answer is in.
    EXPECT_TRUE(controller.slot_RebootDevice("eve-attic"));
    EXPECT_TRUE(waitFor([] { return rebootsOf("eve-attic") == 1u; }));
    EXPECT_TRUE(waitFor([] { return testsupport::logContains("Reboot resp: {}"); }));
    settle(200);
    EXPECT_EQ(failed.size(), 2);
    // Refused by the cloud: a device the model takes for its own that the cloud shares.
    setCloudRight("eve-helper", 0);
    IotModel::getInstance()->SetSharePermission("eve-helper", SharePermission_t{0, 0, 0, 0, 0, 0, 1, 0, 0});
    EXPECT_TRUE(controller.slot_RebootDevice("eve-helper"));
    ASSERT_TRUE(waitForSignal(failed, 3));
    EXPECT_EQ(failed.at(2).at(0).toString(), "eve-helper");
    settle(200);
    EXPECT_EQ(failed.size(), 3);
}

TEST_F(RebootFlow, aFailureArrivingAfterTheControllerIsGoneReportsNothing)
{
    dropReboots(devicestest::cloud(), 300);
    const size_t failuresBefore = testsupport::logLines().size();
    {
        auto controller = std::make_unique<BL_DeviceManage>();
        EXPECT_TRUE(controller->slot_RebootDevice("eve-attic"));
        ASSERT_TRUE(waitFor([] { return requestsFor(kInvokePath, "eve-attic") >= 1u; }));
    }
    // The failure completes on the cloud client's thread with nobody left to tell.
    EXPECT_TRUE(waitFor([&] {
        const std::vector<std::string> lines = testsupport::logLines();
        for (size_t i = failuresBefore; i < lines.size(); ++i)
            if (lines[i].find("Reboot failed, code=") != std::string::npos)
                return true;
        return false;
    }));
    settle(100);
    clearScripts(devicestest::cloud());
}

}  // namespace
