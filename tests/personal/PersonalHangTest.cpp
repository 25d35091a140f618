// The two waits of the personal centre on the GUI thread against an account server that
// never answers: each ends by the request's transfer limit, and the user then sees the
// same as for any other failure. Real time-outs of about 10 s each.

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "LogCapture.h"
#include "PersonalCloudSupport.h"
#include "UI/Login/UI_UpgradeNotice.h"
#include "UI/MainWindow/PersonalCenter/UI_Logout.h"
#include "UI/MainWindow/PersonalCenter/UI_PersonalCenter.h"
#include "UI/MainWindow/PersonalCenter/UI_UpgradeNotFound.h"
#include "UiKit.h"

using uikit::child;

namespace {

class PersonalHangTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string token = personaltest::signInAnn();
        ASSERT_FALSE(token.empty());
        testsupport::forbid(token);
        centre.show();
    }

    uikit::LanguageScope english{"en-US"};
    UI_PersonalCenter centre;
};

TEST_F(PersonalHangTest, checkWithASilentServerShowsNoNewVersionWithinItsLimit)
{
    accounttest::scriptAction("/app/PC-application/get/v1", "hang");
    QElapsedTimer waited;
    waited.start();
    uikit::click(child<QPushButton>(&centre, "pushButton_Upgrade"));
    const qint64 ms = waited.elapsed();
    EXPECT_LT(ms, 10500);
    EXPECT_GE(ms, 9000);
    EXPECT_TRUE(uikit::topLevelOfType<UI_UpgradeNotFound>()->isVisible());
    EXPECT_FALSE(uikit::topLevelOfType<UI_UpgradeNotice>()->isVisible());
}

TEST_F(PersonalHangTest, logoutWithASilentServerSignsOutAfterItsLimit)
{
    accounttest::scriptAction("/app/Logout", "hang");
    QSignalSpy logouts(&centre, &UI_PersonalCenter::sig_Logout);
    uikit::click(child<QPushButton>(&centre, "pushButton_Logout"));
    QElapsedTimer waited;
    waited.start();
    uikit::click(child<QPushButton>(uikit::topLevelOfType<UI_Logout>(), "ConfirmButton"));
    const qint64 ms = waited.elapsed();
    EXPECT_EQ(logouts.count(), 1);
    EXPECT_GE(ms, 9000);
    EXPECT_LE(ms, 11000);
}

}  // namespace
