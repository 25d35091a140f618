// The device-management page in the signed-in main window, against the test cloud: the
// page from the bar's button, filled by the window's refreshes; a tree card's device on
// it; each ending of a reboot through the window and the composition root (accepted and
// back, refused by the cloud, failed on the way, refused here, never back); and sign-out
// and closing in the middle of one.

#include <algorithm>
#include <functional>
#include <string>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include "BL/BL_IotManage.h"
#include "Common/DeviceTree.h"
#include "Common/DisplayWidgetStyle.h"
#include "Common/IotModel.h"
#include "Common/Translate.h"
#include "LogCapture.h"
#include "MainTestSupport.h"
#include "PageFixture.h"
#include "RebootCloud.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UiKit.h"

using devicemanagetest::clearScripts;
using devicemanagetest::dropReboots;
using devicemanagetest::kInvokePath;
using devicemanagetest::kPropertiesPath;
using devicemanagetest::refuseNextReboot;
using devicemanagetest::viewOf;
using maintest::cloud;
using uikit::child;
using uikit::waitFor;

namespace {

const maintest::Account kEve = {"eve@example.com", "Eve#pass-2024", 49, "eu", "DE", "acc-eve", "u-eve"};
constexpr int kTick = 10;

class EveScenario final : public ::testing::Environment {
public:
    void SetUp() override
    {
        maintest::useScenarioFile(DEVICEMANAGE_SCENARIO);
        testsupport::forbid(kEve.password);
    }
};

const ::testing::Environment* const g_eve = ::testing::AddGlobalTestEnvironment(new EveScenario);

size_t rebootsOf(const std::string& id)
{
    return devicemanagetest::rebootsOf(cloud(), id);
}

size_t requestsFor(const char* path, const std::string& id)
{
    return devicemanagetest::requestsFor(cloud(), path, id);
}

// The scenario's devices, with one of Eve's share rights changed when an id is given.
void loadEveDevices(const std::string& id = std::string(), int devManage = 0)
{
    devicemanagetest::loadDevices(cloud(), maintest::jsonFile(DEVICEMANAGE_SCENARIO), id, devManage);
}

// Eve signed in, the window on the device-management page as the bar's button takes it
// there, its first page filled from the refresh that the page change asks for.
class MainWindowReboot : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadEveDevices();
        clearScripts(cloud());
        ASSERT_TRUE(m_composed.signIn(kEve));
        ASSERT_TRUE(waitFor([&] { return m_composed.arrivals("BL_IotManage::sig_UpdateDeviceList") >= 1; }, 20000));
        const int lists = m_composed.arrivals("BL_IotManage::sig_UpdateDeviceList");
        uikit::click(child<QPushButton>(window(), "pushButton_DeviceSetting"));
        ASSERT_EQ(child<QStackedWidget>(window(), "stackedWidget")->currentWidget(), page());
        ASSERT_TRUE(waitFor([&] { return m_composed.arrivals("BL_IotManage::sig_UpdateDeviceList") > lists; }, 20000));
        ASSERT_TRUE(waitFor([&] { return card(0)->IotId() == "eve-door" && viewOf(card(0)).rebootShown; }, 20000));
        progress()->SetTickMs(kTick);
        cloud().clearRequests();
    }

    void TearDown() override { clearScripts(cloud()); }

    UI_MainDlg* window() const { return m_composed.window(); }
    UI_DeviceManageStackWidget* page() const
    {
        return child<UI_DeviceManageStackWidget>(window(), "swidget_DeviceManage");
    }
    UI_DevInfoCard* card(int k) const
    {
        return child<UI_DevInfoCard>(page(), QStringLiteral("WidgetDevice%1").arg(k + 1));
    }
    UI_Equipment& tree() const { return *child<UI_Equipment>(window(), "widget_Equipment"); }
    static UI_RebootProgressWidget* progress() { return devicemanagetest::PageUnderTest::progress(); }
    QString percent() const { return child<QLabel>(progress(), "PercentLabel")->text(); }
    QString tip() const { return child<QLabel>(progress(), "TipLabel")->text(); }
    void confirmReboot(int k)
    {
        uikit::click(child<QPushButton>(card(k), "RebootButton"));
        QWidget* popup = uikit::shownWindow("UI_RebootPopupWindow");
        ASSERT_TRUE(popup) << "no confirmation";
        uikit::click(child<QPushButton>(popup, "RebootButton"));
    }
    // Until the progress has ended, noting the highest percentage on the way and what else
    // the caller watches.
    bool waitForTheEnd(const std::function<void()>& watch = {})
    {
        return waitFor([&] {
            m_highest = std::max(m_highest, percent().chopped(1).toInt());
            if (watch)
                watch();
            return !progress()->IsRunning();
        }, 10000);
    }

    maintest::Composed m_composed;
    int m_highest = 0;
};

TEST_F(MainWindowReboot, anAcceptedRebootTakesTheCardOfflineAndBackAndTheGaugeToAHundred)
{
    bool bSeenOffline = false;
    confirmReboot(0);  // the front door comes back 400 ms after the reboot
    EXPECT_TRUE(progress()->isVisible());
    ASSERT_TRUE(waitForTheEnd([&] { bSeenOffline = bSeenOffline || viewOf(card(0)).state == trKey("Offline"); }));
    EXPECT_TRUE(bSeenOffline) << "the status push reaches the card";
    EXPECT_EQ(viewOf(card(0)).state, trKey("Online"));
    EXPECT_EQ(percent(), "100%");
    EXPECT_EQ(tip(), trKey("Rebooting Tip"));
    EXPECT_EQ(rebootsOf("eve-door"), 1u);
    EXPECT_EQ(m_composed.arrivals("BL_DeviceManage::sig_RebootFailed"), 0);
    EXPECT_TRUE(waitFor([] { return !progress()->isVisible(); }));
}

TEST_F(MainWindowReboot, aDoubleClickInTheTreeShowsThatDeviceAloneAndTheNextListThePageAgain)
{
    uikit::doubleClickInWindow(treetest::revealRow(tree(), "eve-lab"));
    EXPECT_EQ(card(0)->IotId(), "eve-lab");
    EXPECT_TRUE(viewOf(card(1)).blank && viewOf(card(8)).blank);
    EXPECT_EQ(child<UI_PageWidget>(page(), "widget_Page")->GetCurPage(), 1);
    const int lists = m_composed.arrivals("BL_IotManage::sig_UpdateDeviceList");
    emit window()->sig_Refresh();
    ASSERT_TRUE(waitFor([&] { return m_composed.arrivals("BL_IotManage::sig_UpdateDeviceList") > lists; }, 20000));
    EXPECT_EQ(card(0)->IotId(), "eve-door");
    EXPECT_EQ(card(8)->IotId(), "eve-gate");
}

TEST_F(MainWindowReboot, aRebootThatWillNotHappenEndsAsFailedWithoutPollingFurther)
{
    struct Row {
        const char* shows;
        std::function<void()> arrange;
        bool bSent;
    };
    const Row rows[] = {
        {"the cloud refuses the parameters (460)", [] { refuseNextReboot(cloud()); }, true},
        {"the connection drops", [] { dropReboots(cloud()); }, true},
        {"the right withdrawn in the cloud: refused there", [] { loadEveDevices("eve-helper", 0); }, true},
        {"the right withdrawn after the card showed: refused here, nothing sent",
         [this] {
             loadEveDevices("eve-helper", 0);
             BL_IotManage* devices = m_composed.parts().iotManage;
             QSignalSpy changed(devices, &BL_IotManage::sig_IotPermissionChanged);
             devices->slot_SharePermission("eve-helper");
             ASSERT_TRUE(uikit::waitForSignal(changed));
             ASSERT_EQ(IotModel::getInstance()->GetPermissionById("eve-helper").nDevManage, 0);
         },
         false},
    };
    // A device shared with the right: its card alone, with Reboot, raised as the tree
    // raises it for a row double-clicked before the page's first list (from then on the
    // tree leaves shared devices out on this page).
    emit tree().sig_ShowDevInfoCard("eve-helper");
    ASSERT_EQ(card(0)->IotId(), "eve-helper");
    ASSERT_TRUE(viewOf(card(1)).blank);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        loadEveDevices();
        ASSERT_TRUE(viewOf(card(0)).rebootShown);
        row.arrange();
        cloud().clearRequests();
        const int failures = m_composed.arrivals("BL_DeviceManage::sig_RebootFailed");
        const size_t rebootsBefore = rebootsOf("eve-helper");
        m_highest = 0;
        confirmReboot(0);
        ASSERT_TRUE(waitForTheEnd());
        EXPECT_EQ(m_composed.arrivals("BL_DeviceManage::sig_RebootFailed"), failures + 1);
        EXPECT_EQ(percent(), "0%");
        EXPECT_EQ(tip(), trKey("Reboot Failed"));
        EXPECT_LT(m_highest, 100);
        EXPECT_EQ(requestsFor(kInvokePath, "eve-helper") > 0, row.bSent);
        EXPECT_EQ(rebootsOf("eve-helper"), rebootsBefore);
        const size_t polls = requestsFor(kPropertiesPath, "eve-helper");
        uikit::settle(kTick * 60);
        EXPECT_EQ(requestsFor(kPropertiesPath, "eve-helper"), polls);
        EXPECT_FALSE(progress()->isVisible());
        clearScripts(cloud());
    }
}

TEST_F(MainWindowReboot, aDeviceThatNeverComesBackTimesOutAfterFifteenPolls)
{
    confirmReboot(7);  // the shed never comes back
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(percent(), "0%");
    EXPECT_EQ(tip(), trKey("Reboot Time Out"));
    EXPECT_EQ(m_highest, 60);
    EXPECT_EQ(rebootsOf("eve-shed"), 1u);
    EXPECT_TRUE(waitFor([] { return requestsFor(kPropertiesPath, "eve-shed") == 15u; }));
    EXPECT_EQ(m_composed.arrivals("BL_DeviceManage::sig_RebootFailed"), 0);
}

TEST_F(MainWindowReboot, signOutInTheMiddleOfARebootLeavesNoDialogAndNoPoll)
{
    confirmReboot(8);  // the gate never comes back
    ASSERT_TRUE(waitFor([] { return requestsFor(kPropertiesPath, "eve-gate") >= 2u; }));
    uikit::click(child<QPushButton>(card(0), "RebootButton"));
    ASSERT_TRUE(uikit::shownWindow("UI_RebootPopupWindow"));
    window()->slot_Logout();
    EXPECT_EQ(uikit::shownWindow("UI_RebootPopupWindow"), nullptr);
    EXPECT_FALSE(progress()->isVisible());
    EXPECT_FALSE(progress()->IsRunning());
    const size_t polls = requestsFor(kPropertiesPath, "eve-gate");
    uikit::settle(kTick * 60);
    EXPECT_EQ(requestsFor(kPropertiesPath, "eve-gate"), polls);
    EXPECT_TRUE(card(0)->isHidden());
}

TEST_F(MainWindowReboot, closingTheWindowClosesTheConfirmationAndEmptiesThePage)
{
    // A window of its own, with a way out that keeps the test running, given the list the
    // composition's refresh brought into the model.
    UI_MainDlg closing;
    QList<int> exits;
    closing.SetExitRoad([&](int code) { exits << code; });
    closing.show();
    closing.slot_ChangeDisplay(DISPLAY_DEVICE_MANAGE);
    closing.UpdateDeviceList(MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList()));
    auto* first = child<UI_DevInfoCard>(&closing, "WidgetDevice1");
    ASSERT_EQ(first->IotId(), "eve-door");
    uikit::click(child<QPushButton>(first, "RebootButton"));
    ASSERT_TRUE(uikit::shownWindow("UI_RebootPopupWindow"));
    closing.slot_CloseWindow();
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_EQ(uikit::shownWindow("UI_RebootPopupWindow"), nullptr);
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(cloud().requests("gateway", kInvokePath).size(), 0u);
}

}  // namespace
