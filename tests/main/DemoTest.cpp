// The road of scripts/demo.sh: the demo scenario in the test cloud, the login window on
// the area a fresh client offers (code +1), and the demo account's devices in the tree:
// cameras on- and offline, the recorder with its two channels and a camera shared with it.

#include <QPushButton>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "MainTestSupport.h"
#include "QtWait.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UiKit.h"

namespace {

const maintest::Account kDemo = {"demo@ombrel.example", "Demo#pass-2024", 1, "na", "US", "acc-demo", "u-demo"};

class DemoScenario final : public ::testing::Environment {
public:
    void SetUp() override
    {
        maintest::useScenario("demo.json");
        testsupport::forbid(kDemo.password);
    }
};

const ::testing::Environment* const g_demo = ::testing::AddGlobalTestEnvironment(new DemoScenario);

TEST(DemoTest, theDemoAccountSignsInAtTheLoginWindowAndSeesEveryKindOfDeviceInTheTree)
{
    maintest::Composed composed;
    ASSERT_TRUE(composed.signInAtLoginWindow(kDemo));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return composed.arrivals("BL_IotManage::sig_UpdateDeviceList") >= 1; }, 20000));
    UI_Equipment& tree = *uikit::child<UI_Equipment>(composed.window(), "widget_Equipment");
    EXPECT_EQ(treetest::rowIdsOf(tree), QStringList({"cam01", "cam02", "nvr01", "  cam03", "  cam04", "cam05", "cam06"}));
    for (const treetest::RowState& row : treetest::rowsOf(tree)) {
        SCOPED_TRACE(row.toString().toStdString());
        EXPECT_EQ(row.nStatus, row.sIotId == "cam05" ? 3 : 1);
        EXPECT_EQ(row.bFriend, row.sIotId == "cam06");
    }
    EXPECT_EQ(uikit::child<QPushButton>(composed.window(), "pushButton_UserInfo")->text(), "Demo");
    ASSERT_TRUE(composed.forceOut());
}

}  // namespace
