// The playback windows as real widgets with real video views, over the device model of a
// real refresh of the playback account: which devices can be played in which mode and
// what the first window says when they cannot, the results each window takes (and those
// of another device it ignores), the viewing limit driven through its timer, and the
// double clicks of a dual-lens pair.

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "Common/CRenderYuv420p.h"
#include "Common/RenderViewMgr.h"
#include "Common/Translate.h"
#include "LogCapture.h"
#include "PlaybackSession.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_FlowTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_Playback.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_SplitPlayback.h"
#include "UiKit.h"

namespace {

using playbacktest::kHarbour;
using playbacktest::kLens1;
using playbacktest::kLens2;
// Its month, as year and month digits, is the "202403" expected in the month query below.
const QDate kDay(2024, 3, 5);
// pb-offline and pb-west went offline at 2024-03-05 02:08 UTC.
const qlonglong kOfflineMs = 1709604480000;

using playbacktest::shown;

// Builds the form that shown() returns for the tip page. The key is translated at the moment of
// the call, so it has to be called while the language under test is in force.
QString tips(const char* key)
{
    return "tips " + trKey(key);
}

// The suite shares one session and one filled model, while each test gets its own split widget and
// spies. Viewing counts, double-click counts and bound devices kept in the widget therefore start
// afresh in every test.
class PlaybackWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(playbacktest::startWithPlaybackAccount(&error)) << error;
    }

    void SetUp() override
    {
        split.resize(812, 469);
        // Visibility checks on the child windows and their views need a shown parent.
        split.show();
    }

    UI_Playback* w0() { return split.window(0); }
    UI_Playback* w1() { return split.window(1); }

    // setIot, with the overlays it replaced gone.
    void select(const QString& id, bool bCloud)
    {
        split.setIot(id, kDay, bCloud);
        // shown() skips hidden overlays, but a plain findChild for "m_FlowTips" could still return
        // a replaced one, so the deferred deletions run right away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Found by object name; the result is null when there is no such timer.
    QTimer* viewTimer(UI_Playback* window) { return window->findChild<QTimer*>("m_pViewTimer"); }

    // Declared before the spies: members are built in this order and destroyed in reverse, so the
    // widget exists for as long as the spies that watch it.
    UI_SplitPlayback split;
    QSignalSpy months{&split, &UI_SplitPlayback::sig_QueryMonthRecord};
    QSignalSpy plays{&split, &UI_SplitPlayback::sig_PlayVod};
    QSignalSpy buttons{&split, &UI_SplitPlayback::sig_UpdateBtnStates};
    QSignalSpy pauses{&split, &UI_SplitPlayback::sig_VodPause};
    QSignalSpy refreshes{&split, &UI_SplitPlayback::sig_Refresh};
    QSignalSpy stops{&split, &UI_SplitPlayback::sig_StopPlay};
};

// ---- playability --------------------------------------------------------------------------

struct CheckRow {
    const char* id;
    bool bCloud;
    const char* refusal;  // the first window's tip title key; nullptr: plays
    const char* offline;  // the offline page's time instead
    // 0 marks a refusal, 1 a single camera or channel, 2 a dual-lens pair. The test derives from
    // it whether play and month queries are expected at all.
    int windows;          // windows bound when it plays
};

// Many devices appear in both modes, because a refusal belongs to the mode and not to the device:
// pb-sd0 is refused from its card and plays from the cloud. The offline times come from one
// moment, 02:08 UTC on 5 March: +08:00 makes it 10:08, and -05:30 makes it 20:38 on the day
// before.
const CheckRow kCheckRows[] = {
    {"pb-nocloud", true, "Vod Cloud ERROR1", nullptr, 0},
    {"pb-shared-nocloud", true, "Vod SD ERROR10", nullptr, 0},
    {"pb-shared-nocloud", false, nullptr, nullptr, 1},
    {"pb-shared-nosd", false, "Vod SD ERROR9", nullptr, 0},
    {"pb-shared-nosd", true, nullptr, nullptr, 1},
    {"pb-nosdvod", false, "Vod NotSupport", nullptr, 0},
    {"pb-nosdvod", true, nullptr, nullptr, 1},
    {"pb-offline", false, nullptr, "2024-03-05 10:08", 0},  // +08:00
    {"pb-west", false, nullptr, "2024-03-04 20:38", 0},     // -05:30
    {"pb-offline", true, nullptr, nullptr, 1},             // the cloud has its recordings
    {"pb-sd0", false, "Vod SD ERROR1", nullptr, 0},
    {"pb-sd2", false, "Vod SD ERROR2", nullptr, 0},
    {"pb-sd3", false, "Vod SD ERROR3", nullptr, 0},
    {"pb-sd4", false, "Vod SD ERROR4", nullptr, 0},
    {"pb-sd5", false, "Vod SD ERROR5", nullptr, 0},
    {"pb-sd0", true, nullptr, nullptr, 1},
    {"pb-disk2-c1", false, "Vod SD ERROR6", nullptr, 0},
    {"pb-disk4-c1", false, "Vod SD ERROR7", nullptr, 0},
    {"pb-nvr-c1", false, nullptr, nullptr, 1},
    {"pb-harbour", false, nullptr, nullptr, 1},
    {"pb-harbour", true, nullptr, nullptr, 1},
    {"pb-duo-l1", true, nullptr, nullptr, 2},
    {"pb-duo-l2", false, nullptr, nullptr, 2},
    // The other dual-lens model: its camera has no cloud service, its lenses have.
    {"pb-twin-l1", true, "Vod Cloud ERROR1", nullptr, 0},
    {"pb-twin-l2", false, nullptr, nullptr, 2},
    // A shared recorder's channel plays by its own rights, not the recorder's.
    {"pb-lent-c1", false, nullptr, nullptr, 1},
    {"pb-lent-c1", true, nullptr, nullptr, 1},
    // A lens product without its camera has nothing to play: refused without a tip.
    {"pb-lone", true, "Vod ChooseDevice", nullptr, 0},
};

TEST_F(PlaybackWindows, eachDeviceAndModeIsPlayedOrRefusedWithItsReasonInTheFirstWindow)
{
    for (const QString& language : uikit::languages()) {
        uikit::LanguageScope scope(language);
        for (const CheckRow& row : kCheckRows) {
            // All rows run on the same split widget without a reset, so each one also has to clear
            // what the row before left, such as a second window or a tip. The spies are emptied to
            // count this selection alone.
            SCOPED_TRACE(language.toStdString() + " " + row.id + (row.bCloud ? " cloud" : " SD"));
            months.clear();
            plays.clear();
            buttons.clear();
            select(row.id, row.bCloud);

            // Only the first report is examined; a selection may send further ones.
            ASSERT_GE(buttons.count(), 1);
            EXPECT_EQ(buttons.first().at(0).toString(), QString()) << "the bar shows no device first";
            const bool bPlays = row.windows > 0;
            // Fatal checks, because the lines below index into the recorded signals.
            ASSERT_EQ(plays.count(), bPlays ? 1 : 0);
            ASSERT_EQ(months.count(), bPlays ? 1 : 0);
            if (bPlays) {
                // Selecting pb-duo-l2 binds both lenses, yet the play request carries pb-duo-l2
                // itself.
                EXPECT_EQ(plays.at(0).at(0).toString(), row.id) << "the selected id, not a lens id";
                EXPECT_EQ(plays.at(0).at(1).toDate(), kDay);
                EXPECT_EQ(plays.at(0).at(2).toBool(), row.bCloud);
                EXPECT_EQ(months.at(0).at(0).toString(), row.id);
                EXPECT_EQ(months.at(0).at(1).toString(), "202403");
                EXPECT_EQ(shown(w0()), "overlay 0") << "loading";
                // isHidden on the second window tells a pair from a single camera.
                EXPECT_EQ(!w1()->isHidden(), row.windows == 2);
                // Checked for playing rows only: a refusal leaves the id of the last playback in
                // place.
                EXPECT_EQ(split.iotId(), row.id);
            } else if (row.offline) {
                const QString time = scope.english() ? QStringLiteral("Offline: %1") : QStringLiteral("离线时间：%1");
                EXPECT_EQ(shown(w0()), "tips offline " + time.arg(row.offline));
            } else {
                EXPECT_EQ(shown(w0()), tips(row.refusal));
            }
            if (!bPlays) {
                EXPECT_TRUE(w1()->isHidden());
                // The refused device must not stay bound, or results that arrive later for it
                // would still find a window.
                EXPECT_TRUE(w0()->boundIotId().isEmpty());
            }
            EXPECT_EQ(uikit::rawKeysShown(&split), QStringList());
        }
    }
}

TEST_F(PlaybackWindows, theLensesOfADualLensCameraFillBothWindowsAndTheSharedRefusalsAreLogged)
{
    // Fixes the order of the pair: the first lens goes to window 0 and the second to window 1.
    select(kLens1, true);
    EXPECT_EQ(w0()->boundIotId(), kLens1);
    EXPECT_EQ(w1()->boundIotId(), kLens2);
    EXPECT_FALSE(w1()->isHidden());

    // Marked after the first selection. The messages are matched word for word, so the logging
    // code and these expectations have to change together.
    testsupport::LogMark mark;
    select("pb-shared-nosd", false);
    EXPECT_TRUE(mark.contains("The shared device dost not support SD playback. sIotId:pb-shared-nosd"));
    EXPECT_TRUE(w1()->isHidden()) << "the second window goes with a new selection";
    select("pb-shared-nocloud", true);
    EXPECT_TRUE(mark.contains("The shared device dost not support Cloud playback. sIotId:pb-shared-nocloud"));
    select("pb-lone", true);
    EXPECT_TRUE(mark.contains("UI_SplitPlayback::setIot wrong list.size:1"));
}

TEST_F(PlaybackWindows, anEmptyIdTouchesNothingAndARefusalKeepsTheDeviceOfTheLastPlayback)
{
    // Gives the window a device first, so that there is something an empty id could disturb.
    select(kHarbour, true);
    buttons.clear();
    stops.clear();
    split.setIot(QString(), kDay, true);
    EXPECT_EQ(buttons.count(), 0);
    EXPECT_EQ(stops.count(), 0);
    EXPECT_EQ(w0()->boundIotId(), kHarbour);

    select("pb-nocloud", true);
    ASSERT_EQ(stops.count(), 1) << "the old window's player is stopped on the way";
    EXPECT_EQ(stops.at(0).at(0).toInt(), 0);
    // iotId() still names the earlier camera, although the refused selection has unbound the
    // window; the two answer different questions.
    EXPECT_EQ(split.iotId(), kHarbour);
}

// ---- results per window ---------------------------------------------------------------------

struct ResultRow {
    const char* name;
    std::function<void(UI_SplitPlayback&, const QString&)> apply;
    // A prefix of what shown() returns: for the offline row the time line that follows depends on
    // the language.
    const char* changed;  // what the window of that id shows afterwards
};

// The table is built before any test runs, so the over-limit row holds its bare key, and the test
// translates it when it is used.
const ResultRow kResultRows[] = {
    {"empty", [](UI_SplitPlayback& s, const QString& id) { s.setVodEmpty(0, id); }, "tips empty"},
    {"end", [](UI_SplitPlayback& s, const QString& id) { s.setVodPlayCompletion(id); }, "overlay 2"},
    {"over limit", [](UI_SplitPlayback& s, const QString& id) { s.setRemainConnNumStatus(id, 0, 0); },
     "tips Vod OverLimit"},
    {"offline", [](UI_SplitPlayback& s, const QString& id) { s.setUpdateIotStatus(id, 3, kOfflineMs); },
     "tips offline"},
};

TEST_F(PlaybackWindows, aResultChangesOnlyTheWindowOfItsDevice)
{
    for (const ResultRow& row : kResultRows) {
        // The two lenses are bound to the two windows; kHarbour is bound to neither, so no row may
        // change anything for it.
        for (const char* id : {kLens1, kLens2, kHarbour}) {
            SCOPED_TRACE(std::string(row.name) + " for " + id);
            // Selecting again puts both windows back to loading before each result.
            select(kLens1, true);
            row.apply(split, id);
            const QString first = shown(w0()), second = shown(w1());
            const bool bEmptyRow = QString(row.name) == "empty";  // it names play id 0
            const bool bFirst = id == QString(kLens1);
            // setVodEmpty takes a play id as well as a device id. With play id 0 and the second
            // lens the two disagree, since window 0 holds the first lens, so neither window
            // changes.
            const bool bSecond = id == QString(kLens2) && !bEmptyRow;
            QString changed = row.changed == QString("tips Vod OverLimit") ? tips("Vod OverLimit") : row.changed;
            EXPECT_EQ(first.startsWith(changed), bFirst) << first.toStdString();
            EXPECT_EQ(second.startsWith(changed), bSecond) << second.toStdString();
            // The untouched window must still be loading; lacking the new text would not prove
            // that.
            if (!bFirst) {
                EXPECT_EQ(first, "overlay 0");
            }
        }
    }
}

TEST_F(PlaybackWindows, anEmptyDayOfTheSecondLensHidesItsWindow)
{
    select(kLens1, true);
    // Play id 1 is window 1, which holds kLens2. The call names kLens1, so it is ignored; the next
    // one names the right pair and takes effect.
    split.setVodEmpty(1, kLens1);
    EXPECT_FALSE(w1()->isHidden()) << "play id 1 is the other lens";
    split.setVodEmpty(1, kLens2);
    EXPECT_TRUE(w1()->isHidden());
    EXPECT_EQ(shown(w0()), "overlay 0");
    // Only play ids 0 and 1 have a window here; 2 is ignored even with a bound device's id.
    split.setVodEmpty(2, kLens1);
    EXPECT_EQ(shown(w0()), "overlay 0");
}

TEST_F(PlaybackWindows, theViewerLimitShowsOnlyWhenNoViewerIsLeft)
{
    select(kLens1, true);
    // One viewer left changes nothing; 0 brings the tip, and only in the window of the device
    // named.
    split.setRemainConnNumStatus(kLens1, 1, 0);
    EXPECT_EQ(shown(w0()), "overlay 0");
    split.setRemainConnNumStatus(kLens1, 0, 0);
    EXPECT_EQ(shown(w0()), tips("Vod OverLimit"));
    EXPECT_EQ(shown(w1()), "overlay 0");
}

TEST_F(PlaybackWindows, aPushedOfflineTimeIsShownOnTheDevicesOwnClock)
{
    const struct {
        const char* id;
        const char* time;
    } rows[] = {{kHarbour, "2024-03-05 10:08"}, {"pb-west", "2024-03-04 20:38"}};
    uikit::LanguageScope english("en-US");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // Cloud mode matters here: from the SD card, pb-west is refused at once with its offline
        // page, and the pushed status would prove nothing.
        select(row.id, true);
        split.setUpdateIotStatus(row.id, 3, kOfflineMs);
        EXPECT_EQ(shown(w0()), QStringLiteral("tips offline Offline: %1").arg(row.time));
    }
}

TEST_F(PlaybackWindows, backOnlineUnderATipRefreshesOnceAndOverVideoNot)
{
    select(kHarbour, true);
    split.setUpdateIotStatus(kHarbour, 1, 0);
    EXPECT_EQ(refreshes.count(), 0) << "no tip covers the window";
    // Status 3 puts the offline page up, which is what makes the following status 1 ask for a
    // refresh.
    split.setUpdateIotStatus(kHarbour, 3, kOfflineMs);
    split.setUpdateIotStatus(kHarbour, 1, 0);
    EXPECT_EQ(refreshes.count(), 1);
    // Status 1 for a device not in the window and status 2 for the one that is both leave the
    // count at 1.
    split.setUpdateIotStatus("pb-west", 1, 0);
    split.setUpdateIotStatus(kHarbour, 2, 0);
    EXPECT_EQ(refreshes.count(), 1);
}

TEST_F(PlaybackWindows, theViewBelongsToTheWindowOnlyFromSelectionToStop)
{
    RenderViewMgr* views = RenderViewMgr::getInstance();
    select(kLens1, true);
    // Views are numbered by play id, so view 0 goes with window 0 and view 1 with window 1.
    CRenderYuv420p* view0 = views->GetPlaybackView(0);
    CRenderYuv420p* view1 = views->GetPlaybackView(1);
    ASSERT_TRUE(view0 && view1);
    EXPECT_EQ(view0->parentWidget(), w0());
    EXPECT_EQ(view1->parentWidget(), w1());
    EXPECT_TRUE(view0->isVisible());

    split.setVodEmpty(0, kLens1);
    // The view is handed back and not deleted: the pointer is still used here, now without a
    // parent and not visible. The second lens keeps its own view.
    EXPECT_EQ(view0->parentWidget(), nullptr);
    EXPECT_FALSE(view0->isVisible());
    EXPECT_EQ(view1->parentWidget(), w1());

    // Play errors are addressed by play id alone, with no device id to compare.
    split.setVodPlayError(1, -3, 7, "refused");
    EXPECT_EQ(view1->parentWidget(), nullptr);
    EXPECT_EQ(shown(w1()), tips("Vod Error"));

    select(kHarbour, false);
    // The view is asked for again instead of reusing view0, because a new selection may bring
    // another object.
    EXPECT_EQ(views->GetPlaybackView(0)->parentWidget(), w0()) << "a fresh view";
    split.StopAllVod();
    EXPECT_EQ(views->GetPlaybackView(0)->parentWidget(), nullptr);
    EXPECT_EQ(shown(w0()), tips("Vod ChooseDevice"));
}

TEST_F(PlaybackWindows, aPlayErrorOfTheFirstWindowLeavesTheBarWithoutDevice)
{
    select(kLens1, true);
    // The selection itself has already reported to the bar; those signals are dropped so that the
    // counts below start from 0.
    buttons.clear();
    split.setVodPlayError(1, -1, 0, "x");
    EXPECT_EQ(buttons.count(), 0);
    split.setVodPlayError(0, -1, 0, "x");
    // The error in window 0 sends one report with an empty id, while the same error in window 1
    // sent none.
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons.at(0).at(0).toString(), QString());
    split.setVodFirstFrameArrived(1);
    EXPECT_EQ(buttons.count(), 1) << "only the first window tells the bar";
}

// ---- viewing limit --------------------------------------------------------------------------

TEST_F(PlaybackWindows, the1201stTickPausesShowsThePauseAndStartsTheCountAgain)
{
    // The first frame removes the loading overlay and starts the one-second timer. At 1000 ms a
    // tick, 1200 ticks are twenty minutes; the pause comes on the tick after that, so a limit
    // reached at exactly 1200 would fail here.
    split.setVideoAutoPause(true);
    select(kHarbour, true);
    split.setVodFirstFrameArrived(0);
    QTimer* timer = viewTimer(w0());
    ASSERT_TRUE(timer && timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    uikit::fire(timer, 1200);
    EXPECT_EQ(pauses.count(), 0);
    EXPECT_EQ(shown(w0()), "video");
    uikit::fire(timer);
    ASSERT_EQ(pauses.count(), 1);
    EXPECT_TRUE(pauses.at(0).at(0).toBool());
    // The timer has to stop along with the video, or ticks would go on counting while paused.
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(shown(w0()), "overlay 1");

    // The overlay's continue button resumes; the count starts from 0.
    auto* flow = w0()->findChild<UI_FlowTips*>("m_FlowTips");
    // The continue button asks for play to resume through the same signal that paused it, now
    // carrying false.
    flow->findChild<QPushButton*>("pushButton_Continue")->click();
    ASSERT_EQ(pauses.count(), 2);
    EXPECT_FALSE(pauses.at(1).at(0).toBool());
    EXPECT_EQ(shown(w0()), "video");
    EXPECT_TRUE(timer->isActive());
    // Had the count not gone back to 0, the first of these ticks would already pause again.
    uikit::fire(timer, 1200);
    EXPECT_EQ(pauses.count(), 2);
    uikit::fire(timer);
    EXPECT_EQ(pauses.count(), 3);
}

TEST_F(PlaybackWindows, withTheLimitOffTicksCountNothing)
{
    select(kHarbour, true);
    split.setVodFirstFrameArrived(0);
    // More than twice the limit, so ticks that were counted while the limit is off would show up.
    uikit::fire(viewTimer(w0()), 2500);
    EXPECT_EQ(pauses.count(), 0);
    split.setVideoAutoPause(true);
    // 1200 ticks are the most that may pass without a pause. A single earlier tick carried over
    // would bring one here.
    uikit::fire(viewTimer(w0()), 1200);
    EXPECT_EQ(pauses.count(), 0) << "switching it on counts from 0";
}

TEST_F(PlaybackWindows, theCountGoesOnAcrossDevicesAndPastTheEnd)
{
    split.setVideoAutoPause(true);
    select(kHarbour, true);
    split.setVodFirstFrameArrived(0);
    uikit::fire(viewTimer(w0()), 500);
    // Selecting another device stops the timer but keeps the count. The 500 ticks of each device
    // and the 200 after the end make 1200, so the next single tick is the 1201st and pauses.
    select("pb-nvr-c1", false);
    EXPECT_FALSE(viewTimer(w0())->isActive()) << "stopped with the old player";
    split.setVodFirstFrameArrived(0);
    uikit::fire(viewTimer(w0()), 500);
    split.setVodPlayCompletion("pb-nvr-c1");
    EXPECT_EQ(shown(w0()), "overlay 2");
    EXPECT_TRUE(viewTimer(w0())->isActive()) << "the end does not stop the timer";
    uikit::fire(viewTimer(w0()), 200);
    EXPECT_EQ(pauses.count(), 0);
    uikit::fire(viewTimer(w0()));
    EXPECT_EQ(pauses.count(), 1);
    // The pause overlay replaces the end overlay, although the recording had already finished.
    EXPECT_EQ(shown(w0()), "overlay 1");
}

TEST_F(PlaybackWindows, theBarsPauseAndResumeStopAndStartTheCountAndHideOnlyThePauseOverlay)
{
    split.setVideoAutoPause(true);
    select(kHarbour, true);
    split.setVodFirstFrameArrived(0);
    // The bar's own pause stops the timer without putting up the pause overlay.
    split.setPauseTime(true);
    EXPECT_FALSE(viewTimer(w0())->isActive());
    split.setSeekOverRange(true);
    // Resuming starts the timer, but the seek notice put up in between has to survive it.
    split.setPauseTime(false);
    EXPECT_TRUE(viewTimer(w0())->isActive());
    EXPECT_EQ(shown(w0()), "overlay 3") << "a resume hides only the pause overlay";
    // No tick has been counted so far in this test, so 1201 at once reach the limit and overlay 1
    // takes the place of the seek notice, which a resume may then hide.
    uikit::fire(viewTimer(w0()), 1201);
    EXPECT_EQ(shown(w0()), "overlay 1");
    split.setPauseTime(false);
    EXPECT_EQ(shown(w0()), "video");
}

// ---- double clicks ---------------------------------------------------------------------------

TEST_F(PlaybackWindows, doubleClicksOfALensWindowTakeTheWholeAreaEverySecondTime)
{
    select(kLens1, true);
    const struct {
        const char* after;
        bool bSecondShown;
    } rows[] = {{"first", true}, {"second", false}, {"third", true}};
    // The window counts its own double clicks: the first changes nothing, the second hides the
    // other window, and the third brings it back.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.after);
        uikit::doubleClick(w0());
        EXPECT_EQ(!w1()->isHidden(), row.bSecondShown);
        EXPECT_FALSE(w0()->isHidden());
    }
    // Two clicks on the second window hide the first, as a count of its own demands. With a shared
    // count they would be the fourth and fifth, and the first window would end up shown.
    uikit::doubleClick(w1());
    uikit::doubleClick(w1());
    EXPECT_TRUE(w0()->isHidden()) << "the second window's own count";
}

TEST_F(PlaybackWindows, doubleClicksWithOneWindowInUseChangeNothing)
{
    select(kHarbour, true);
    // Three clicks pass the second one, which is where a pair of lenses would switch to a single
    // window.
    for (int i = 0; i < 3; ++i)
        uikit::doubleClick(w0());
    EXPECT_TRUE(w1()->isHidden());
    EXPECT_FALSE(w0()->isHidden());
    uikit::doubleClick(w0(), QPoint(), Qt::RightButton);
    // Neither button may bring up the unused second window.
    EXPECT_TRUE(w1()->isHidden());
}

}  // namespace
