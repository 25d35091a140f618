// The reboot progress on the product's one-second tick: the first check, and with it the
// first property request, comes 44 s after Reboot Now.

#include <cmath>

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "PageFixture.h"

using namespace devicemanagetest;
using namespace uikit;

namespace {

TEST(RebootTiming, theFirstPollComesFortyFourSecondsAfterRebootNow)
{
    REFRESH(kEve);
    PageUnderTest p;
    p.takeModelList();
    QSignalSpy polls(&p.page, &UI_DeviceManageStackWidget::sig_ReqIotPro);
    QElapsedTimer clock;
    clock.start();
    p.confirmReboot(0);
    ASSERT_TRUE(waitForSignal(polls, 1, 50000));
    const qint64 elapsed = clock.elapsed();
    EXPECT_LE(std::abs(elapsed - 44000), 1000) << elapsed << " ms";
    EXPECT_EQ(polls.at(0).at(0).toString(), "eve-door");
    PageUnderTest::progress()->StopReboot();
}

}  // namespace
