// The confirmation and the progress window on a short tick: the confirmation's answers,
// the progress timeline of checks and polls, its three endings and what a new start after
// an ending keeps.

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "BL_IotManage.h"
#include "IotModel.h"
#include "PageFixture.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_ProgressCircle.h"

using namespace devicemanagetest;
using namespace uikit;

namespace {

// Ticks only when the test says so.
constexpr int kNoTick = 3600 * 1000;

// Runs the progress window by a count the test controls, and the confirmation that leads to it.
// StartReboot shows the window at count 1 and marks the device as rebooting in the model; each
// UpdateProgress adds one. From count 45 a check every fifth tick reads that mark and either ends
// the reboot or sends a poll through sig_ReqIotPro. Tests that count by hand first set kNoTick, so
// the window's own timer adds nothing; tests of hiding use a short real tick instead.
struct Progress {
    UI_RebootProgressWidget widget;
    QSignalSpy polls{&widget, &UI_RebootProgressWidget::sig_ReqIotPro};
    QString percent() const { return child<QLabel>(&widget, "PercentLabel")->text(); }
    QString tip() const { return child<QLabel>(&widget, "TipLabel")->text(); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            widget.UpdateProgress();
    }
};

// The progress has to run before the request leaves, because a failure report is ignored when no
// reboot is running: a refusal that came back sooner would be lost.
TEST(RebootConfirmation, closeAndCancelSendNothingAndRebootNowStartsTheProgressFirst)
{
    REFRESH(kEve);
    LanguageScope scope("en-US");
    struct Row {
        const char* shows;
        const char* button;
        bool sent;
    };
    const Row rows[] = {
        {"the close button", "CloseButton", false},
        {"Cancel Reboot", "CancelButton", false},
        {"Reboot Now", "RebootButton", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Puts the mark at 1 for each row, so the 0 read later can only come from this row's
        // start.
        IotModel::getInstance()->SetRebootStatus("eve-door", 1);
        // Declared before the page so that it is destroyed after it. The page is a member of p but
        // becomes a child of this window, and a window destroyed first would delete the page a
        // second time.
        QWidget window;  // the main window the pop-ups centre on
        window.setGeometry(100, 80, 1600, 900);
        PageUnderTest p;
        p.page.setParent(&window);
        window.show();
        p.takeModelList();
        UI_RebootProgressWidget* progress = PageUnderTest::progress();
        ASSERT_TRUE(progress);
        progress->SetTickMs(kNoTick);
        // What the window and the model show at the moment the request leaves the page.
        bool progressShown = false;
        // Neither 0 nor 1, so a request that never left the page cannot pass for a mark.
        int mark = -1;
        QSignalSpy sent(&p.page, &UI_DeviceManageStackWidget::sig_RebootDevice);
        // Called directly during the emission, so both values are taken before the click returns.
        // Reading them afterwards would not show which came first, the start or the request.
        QObject::connect(&p.page, &UI_DeviceManageStackWidget::sig_RebootDevice, [&] {
            progressShown = progress->isVisible();
            mark = IotModel::getInstance()->GetPropertyById("eve-door").nRebootStatus;
        });
        QWidget* popup = p.openConfirmation(0);
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->geometry().center(), window.frameGeometry().center());
        EXPECT_EQ(popup->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(child<QPushButton>(popup, "RebootButton")->text(), "Reboot Now");
        click(child<QPushButton>(popup, row.button));
        EXPECT_FALSE(popup->isVisible());
        ASSERT_EQ(sent.size(), row.sent ? 1 : 0);
        EXPECT_EQ(progress->isVisible(), row.sent);
        if (!row.sent)
            continue;
        EXPECT_EQ(sent.at(0).at(0).toString(), "eve-door");
        EXPECT_TRUE(progressShown);
        EXPECT_EQ(mark, 0);
        EXPECT_EQ(progress->geometry().center(), window.frameGeometry().center());
        EXPECT_EQ(progress->windowModality(), Qt::ApplicationModal);
    }
}

TEST(RebootProgress, theMarkChangesOnlyTheRebootStatusOfTheRecord)
{
    REFRESH(kEve);
    // The copy taken before the start is the reference: setting the mark must leave the type,
    // address, run time and channels that the refresh loaded.
    const Iot_DeviceProperty before = IotModel::getInstance()->GetPropertyById("eve-nvr");
    Progress p;
    p.widget.SetTickMs(kNoTick);
    p.widget.StartReboot("eve-nvr");
    const Iot_DeviceProperty after = IotModel::getInstance()->GetPropertyById("eve-nvr");
    EXPECT_EQ(after.nRebootStatus, 0);
    EXPECT_EQ(after.sDeviceType, before.sDeviceType);
    EXPECT_EQ(after.sIPAddress, before.sIPAddress);
    EXPECT_EQ(after.nRunTime, before.nRunTime);
    EXPECT_EQ(after.vecChannel.size(), before.vecChannel.size());
    EXPECT_EQ(after.nReboot, 1);
}

// The start itself is count 1, so n ticks lead to count n + 1. The gauge shows half the count,
// rounded down: 44 gives 22% and 119 gives 59%. Polls leave at 45, 50 and so on up to 115, which
// makes 15; count 120 sends none and 121 ends the wait.
TEST(RebootProgress, checksBeginAtTheFortyFifthTickAndPollEveryFifthUntilTheTimeOut)
{
    LanguageScope scope("en-US");
    Progress p;
    p.widget.SetTickMs(kNoTick);
    p.widget.StartReboot("never-back");
    EXPECT_EQ(p.percent(), "1%");
    EXPECT_TRUE(p.widget.isVisible());
    p.ticks(43);  // counts 2 to 44
    EXPECT_TRUE(p.polls.isEmpty());
    EXPECT_EQ(p.percent(), "22%");
    p.ticks(1);  // count 45: the first check
    ASSERT_EQ(p.polls.size(), 1);
    EXPECT_EQ(p.polls.at(0).at(0).toString(), "never-back");
    p.ticks(4);
    EXPECT_EQ(p.polls.size(), 1);
    p.ticks(1);  // count 50
    EXPECT_EQ(p.polls.size(), 2);
    p.ticks(69);  // count 119
    EXPECT_EQ(p.polls.size(), 15);
    EXPECT_EQ(p.percent(), "59%");
    p.ticks(1);  // count 120
    EXPECT_EQ(p.percent(), "60%");
    EXPECT_EQ(p.tip(), "The device is rebooting...");
    EXPECT_TRUE(p.widget.IsRunning());
    p.ticks(1);  // count 121: the time-out
    EXPECT_FALSE(p.widget.IsRunning());
    EXPECT_EQ(p.percent(), "0%");
    EXPECT_EQ(p.tip(), "The device did not come back in time. Reboot timed out.");
    EXPECT_EQ(p.polls.size(), 15);
}

TEST(RebootProgress, aPropertiesAnswerWithTheDeviceBackEndsAtOneHundredPercent)
{
    REFRESH(kEve);
    LanguageScope scope("en-US");
    Progress p;
    p.widget.SetTickMs(kNoTick);
    // The properties request as the main window relays it; the attic never rebooted, so
    // its answer carries no reboot status: the device counts as back.
    QObject::connect(&p.widget, &UI_RebootProgressWidget::sig_ReqIotPro, &deviceController(),
                     &BL_IotManage::slot_ReqIotPro);
    p.widget.StartReboot("eve-attic");
    // Count 45, the first check: the mark is still 0 from the start, so a poll goes out.
    p.ticks(44);
    ASSERT_EQ(p.polls.size(), 1);
    // The answer arrives while events run, and the count stands still meanwhile. The next check
    // reads the model, so going on before the mark is 1 would send a second poll.
    ASSERT_TRUE(waitFor([] { return IotModel::getInstance()->GetPropertyById("eve-attic").nRebootStatus == 1; }));
    p.ticks(4);
    EXPECT_TRUE(p.widget.IsRunning());
    // Count 50, the next check. An answer that came in at 45 is noticed here and not at 49, and a
    // check that finds the device back sends no poll.
    p.ticks(1);
    EXPECT_FALSE(p.widget.IsRunning());
    EXPECT_EQ(p.polls.size(), 1);
    EXPECT_EQ(p.percent(), "100%");
    EXPECT_EQ(p.tip(), "The device is rebooting...");
}

// The window hides the given number of ticks after an ending, not before.
void expectHiddenAfter(Progress& p, int tickMs, int ticks)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(p.widget.isVisible());
    // The upper limit is ten times the expected delay, 2000 ms for two ticks of 100 ms, which
    // leaves room for a slow machine.
    EXPECT_TRUE(waitFor([&] { return !p.widget.isVisible(); }, 10 * ticks * tickMs));
    // A tenth is allowed off the delay, since the clock starts a little after the ending and
    // timers may fire slightly early: two ticks of 100 ms need at least 180 ms, three need 270.
    EXPECT_GE(clock.elapsed(), ticks * tickMs * 9 / 10);
}

TEST(RebootProgress, eachEndingHidesTheWindowAfterItsTicks)
{
    LanguageScope scope("en-US");
    constexpr int kTick = 100;
    {
        SCOPED_TRACE("back: two ticks");
        Progress p;
        p.widget.SetTickMs(kTick);
        p.widget.StartReboot("comes-back");
        // Must follow StartReboot, which sets the mark to 0. With 1 in place, the first check at
        // count 45 ends the reboot as back.
        IotModel::getInstance()->SetRebootStatus("comes-back", 1);
        p.ticks(44);
        EXPECT_EQ(p.percent(), "100%");
        expectHiddenAfter(p, kTick, 2);
    }
    {
        SCOPED_TRACE("time-out: three ticks");
        Progress p;
        p.widget.SetTickMs(kTick);
        p.widget.StartReboot("never-back");
        // Count 121, the time-out. The ticks run in one go without returning to the event loop, so
        // the 100 ms timer cannot add to them.
        p.ticks(120);
        EXPECT_EQ(p.percent(), "0%");
        expectHiddenAfter(p, kTick, 3);
    }
    {
        SCOPED_TRACE("refused: three ticks, no poll after");
        Progress p;
        p.widget.SetTickMs(kTick);
        p.widget.StartReboot("refused");
        p.ticks(50);
        // Count 51, so two polls have left, at 45 and 50. The number must be the same once the
        // window has hidden.
        const int polls = p.polls.size();
        // A report is matched by device id: one for another device leaves this reboot running.
        p.widget.setRebootFailed("another-device");
        EXPECT_TRUE(p.widget.IsRunning());
        p.widget.setRebootFailed("refused");
        EXPECT_FALSE(p.widget.IsRunning());
        EXPECT_EQ(p.percent(), "0%");
        EXPECT_EQ(p.tip(), "Reboot failed.");
        expectHiddenAfter(p, kTick, 3);
        EXPECT_EQ(p.polls.size(), polls);
        // A failure report after the ending changes nothing.
        p.widget.setRebootFailed("refused");
        EXPECT_EQ(p.tip(), "Reboot failed.");
        EXPECT_FALSE(p.widget.isVisible());
    }
}

// Guards against the delayed hide of an ending closing the window of the reboot that follows. The
// settle lasts 160 ms, past the 60 ms of three ticks, yet brings the count to about 9, far from
// the first check at 45, so the new reboot cannot end by itself.
TEST(RebootProgress, aStartRightAfterAnEndingStaysShownAndCountsAgain)
{
    LanguageScope scope("en-US");
    constexpr int kTick = 20;
    Progress p;
    p.widget.SetTickMs(kNoTick);
    p.widget.StartReboot("never-back");
    p.ticks(120);
    ASSERT_FALSE(p.widget.IsRunning());
    p.widget.SetTickMs(kTick);
    p.widget.StartReboot("next-device");
    EXPECT_EQ(p.percent(), "1%");
    EXPECT_EQ(p.tip(), "The device is rebooting...");
    // Well past the three-tick hide of the ending before, and still counting.
    settle(kTick * 8);
    EXPECT_TRUE(p.widget.isVisible());
    EXPECT_TRUE(p.widget.IsRunning());
    // Stopping hides the window at once, without the ticks of delay that the endings have.
    p.widget.StopReboot();
    EXPECT_FALSE(p.widget.isVisible());
}

TEST(RebootProgress, theWindowRefusesToBeClosed)
{
    Progress p;
    p.widget.SetTickMs(kNoTick);
    p.widget.StartReboot("never-back");
    // close() returns false when the widget ignores the close event, so the user cannot dismiss
    // the window while a reboot is being followed.
    EXPECT_FALSE(p.widget.close());
    EXPECT_TRUE(p.widget.isVisible());
    EXPECT_TRUE(p.widget.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(p.widget.isWindow());
}

TEST(ProgressCircle, theValueIsClampedToZeroToOneHundred)
{
    struct Row {
        int set;
        int value;
        const char* label;
    };
    const Row rows[] = {{150, 100, "100%"}, {-5, 0, "0%"}, {37, 37, "37%"}};
    UI_ProgressCircle circle;
    // A new circle reads 1% before any value is set, the same figure the progress window shows at
    // its start.
    EXPECT_EQ(child<QLabel>(&circle, "PercentLabel")->text(), "1%");
    for (const Row& row : rows) {
        circle.SetValue(row.set);
        // The stored value is clamped as well as the label: 150 is kept as 100 and -5 as 0.
        EXPECT_EQ(circle.Value(), row.value);
        EXPECT_EQ(child<QLabel>(&circle, "PercentLabel")->text(), row.label);
    }
}

}  // namespace
