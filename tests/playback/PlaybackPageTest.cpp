// The playback page as a real widget with its real windows, views and tool bar, over the
// device model of a real refresh of the playback account: positions and their daylight
// shift, the dual-lens pairs of every command, the first-frame order, the device-list
// renewal, drops, the no-recording explanation and the result dialogs, the results of
// an earlier selection (queued as the main window queues them), and full screen.

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "Common/CRenderYuv420p.h"
#include "Common/RenderViewMgr.h"
#include "Common/Translate.h"
#include "LogCapture.h"
#include "PlaybackSession.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_FlowTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_Playback.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackBar.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackStackWidget.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_SplitPlayback.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_VodEmpty.h"
#include "UI/MainWindow/DisplayWidget/live/UI_FullScreenTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"
#include "UiKit.h"

namespace {

using playbacktest::kHarbour;
using playbacktest::kChannel;
using playbacktest::kLens1;
using playbacktest::kLens2;
using playbacktest::kDst;

// The page's requests as text lines, in the order they leave it.
class Requests final : public playbacktest::CommandLines {
public:
    // The inherited recorder gets the page as well, so commands, speeds and these three page-level
    // requests share one list and tests can check their order. Using this as the connection
    // context ties the lambdas to the recorder: once it is destroyed, the page's signals no longer
    // reach them.
    explicit Requests(UI_PlaybackStackWidget& page) : CommandLines(&page)
    {
        using P = UI_PlaybackStackWidget;
        // Flags are written as 1 or 0, so a play on the SD source reads like "play <id> 2024-07-01
        // 0" and a whole line can be compared as text.
        const auto b = [](bool v) { return QString::number(v ? 1 : 0); };
        connect(&page, &P::sig_PlayVod, this, [=](QString id, QDate d, bool c) {
            lines << QStringLiteral("play %1 %2 %3").arg(id, d.toString(Qt::ISODate), b(c));
        });
        connect(&page, &P::sig_QueryMonthRecord, this,
                [=](QString id, QString m, bool c) { lines << QStringLiteral("month %1 %2 %3").arg(id, m, b(c)); });
        connect(&page, &P::sig_FullScreen, this, [=](bool f) { lines << "full " + b(f); });
    }
};

using playbacktest::deliver;
using playbacktest::shown;

// Epoch milliseconds of a wall-clock time in the device's own zone, the unit UpdateCurVodPosition
// takes. Building the time in the device's zone keeps the expected labels independent of the zone
// of the machine running the tests.
qint64 msAt(const QDate& day, const QTime& time, const QTimeZone& zone)
{
    return QDateTime(day, time, zone).toMSecsSinceEpoch();
}

// Each test gets a new page, stack and recorder, while the signed-in device model is set up once
// and shared by the suite. Most tests follow the same path: play() selects a device, the recorder
// is cleared, one action is taken, then the request lines and what shown() reports for a window
// are compared. Results arriving through the event loop need deliver() before they can be checked.
class PlaybackPage : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(playbacktest::startWithPlaybackAccount(&error)) << error;
    }

    void SetUp() override
    {
        // In a stack like the main window's, so full screen has a slot to come back to.
        stack.resize(812, 579);
        stack.move(240, 160);
        stack.addWidget(new QWidget);
        // The stack becomes the page's parent and deletes it, so the fixture has no delete of its
        // own. The empty widget added before it puts the page at index 1.
        stack.addWidget(page);
        stack.setCurrentWidget(page);
        stack.show();
        // Visibility, global positions and key presses are checked later, and these mean little
        // before the window is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    }

    // Rows of the tables below drive the fixture's page through these.
    UI_PlaybackBar* bar() { return page->playbackBar(); }
    UI_Playback* w0() { return page->splitView()->window(0); }
    UI_Playback* w1() { return page->splitView()->window(1); }
    QLabel* timeLabel() { return bar()->findChild<QLabel*>("label"); }
    QPushButton* barButton(const char* name) { return bar()->findChild<QPushButton*>(name); }

    // A device picked in the tree and its first frame, so the bar serves it.
    void play(const QString& id)
    {
        page->PlayIot(id);
        // The pick's queued work has to run before the first frame is reported. A first frame that
        // arrives ahead of it still counts for the previous selection and is ignored.
        deliver();
        page->setVodFirstFrameArrived(0);
        deliver();
    }

    void chooseDay(const QDate& day)
    {
        // Emits the calendar's own signal instead of clicking a day cell, so any date can be
        // chosen whatever month is displayed. It starts a new selection, and no first frame is
        // reported for it here.
        emit bar()->calendar()->sig_ChooseDate(day);
        deliver();
    }

    void cloud()
    {
        uikit::click(barButton("pushButton_Cloud"));
        deliver();
    }

    // A controller result as the main window hands it over: queued.
    void queue(const std::function<void()>& result) { QMetaObject::invokeMethod(page, result, Qt::QueuedConnection); }

    // The declaration order matters. The recorder is built from the page, so it comes last, and on
    // destruction it goes first, before the stack deletes the page it listens to.
    QStackedWidget stack;
    UI_PlaybackStackWidget* page = new UI_PlaybackStackWidget;
    Requests requests{*page};
};

// ---- positions -------------------------------------------------------------------------------

TEST_F(PlaybackPage, positionsReachTheBarOncePerSecond)
{
    play(kHarbour);
    // Noon exactly, with no milliseconds left over. Base + 1000 and base + 1999 therefore fall in
    // the same second, 12:00:01, and base + 2000 is the first position of the next.
    const qint64 base = msAt(bar()->GetDate(), QTime(12, 0), playbacktest::zoneOf(kHarbour));
    page->UpdateCurVodPosition(base + 1000);
    EXPECT_EQ(timeLabel()->text(), "12:00:01");
    // Every position that reaches the bar hides an overlay; one that does not leaves it.
    page->slot_OverRange(true);
    EXPECT_EQ(shown(w0()), "overlay 3");
    // Truncated to seconds this is still 12:00:01, which the bar already shows, so nothing is
    // passed on and the overlay stays.
    page->UpdateCurVodPosition(base + 1999);
    EXPECT_EQ(shown(w0()), "overlay 3");
    page->UpdateCurVodPosition(base + 2000);
    EXPECT_EQ(shown(w0()), "video");
    EXPECT_EQ(timeLabel()->text(), "12:00:02");
}

// The window includes its begin and excludes its end: 02:00:00 on 31 March becomes 03:00:00, while
// 03:00:00 on 27 October stays as it is. The 2023 row shows that the window is worked out for the
// year of the shown day: 29 October 2023 02:30 lies inside that year's window and becomes 03:30,
// but by the 2024 dates it would not be shifted.
TEST_F(PlaybackPage, positionsInTheDaylightWindowOfTheShownYearAreShiftedByItsOffset)
{
    // pb-dst: +01:00, from the last Sunday of March 02:00 to the last Sunday of October 03:00,
    // 60 minutes; pb-harbour has no rule.
    const struct {
        const char* name;
        const char* id;
        QDate day;
        QTime at;
        const char* shown;
    } rows[] = {
        {"inside", kDst, QDate(2024, 7, 1), QTime(12, 0), "13:00:00"},
        {"at the begin", kDst, QDate(2024, 3, 31), QTime(2, 0), "03:00:00"},
        {"before the begin", kDst, QDate(2024, 3, 31), QTime(1, 59, 59), "01:59:59"},
        {"just before the end", kDst, QDate(2024, 10, 27), QTime(2, 59, 59), "03:59:59"},
        {"at the end", kDst, QDate(2024, 10, 27), QTime(3, 0), "03:00:00"},
        {"another year's window", kDst, QDate(2023, 10, 29), QTime(2, 30), "03:30:00"},
        {"no rule", kHarbour, QDate(2024, 7, 1), QTime(12, 0), "12:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        play(row.id);
        chooseDay(row.day);
        // Choosing the day began a new selection after play() had reported its frame, so the frame
        // is reported again before the position is sent.
        page->setVodFirstFrameArrived(0);
        page->UpdateCurVodPosition(msAt(row.day, row.at, playbacktest::zoneOf(row.id)));
        EXPECT_EQ(timeLabel()->text(), row.shown);
    }
}

// ---- dual-lens pairs -------------------------------------------------------------------------

TEST_F(PlaybackPage, everyMediaCommandGoesToBothLensesOfADualLensCameraAndOnceOtherwise)
{
    // Each row holds an action on the bar or page and the line it should produce, with %1 for the
    // play id. For the sound row this gives "mute 0 0", and for a dual-lens camera also "mute 1
    // 0", in that order.
    const struct {
        const char* name;
        std::function<void(PlaybackPage&)> command;
        const char* line;  // for play id 0; the same with 1 follows for the lenses
    } rows[] = {
        {"seek", [](PlaybackPage& t) { emit t.bar()->sig_SeekTo(1709600000); }, "seek %1 1709600000"},
        {"speed", [](PlaybackPage& t) { emit t.bar()->sig_VodSetSpeed(0.125); }, "speed %1 0.125"},
        {"sound", [](PlaybackPage& t) { uikit::click(t.barButton("pushButton_Sound")); }, "mute %1 0"},
        {"pause", [](PlaybackPage& t) { uikit::click(t.barButton("pushButton_Pause")); }, "pause %1 1"},
        {"snapshot", [](PlaybackPage& t) { uikit::click(t.barButton("pushButton_Photo")); }, "snap %1"},
        {"record", [](PlaybackPage& t) { emit t.bar()->sig_VodRecorder(true); }, "record %1 1"},
        {"viewing limit", [](PlaybackPage& t) {
             // The view timer of window 0 is fired by hand, so the limit is reached without
             // waiting. Only that window's timer runs out, yet the pause has to go to both lenses.
             t.page->setVideoAutoPause(true);
             uikit::fire(t.w0()->findChild<QTimer*>("m_pViewTimer"), 1201);
         }, "pause %1 1"},
    };
    for (const char* id : {kHarbour, kLens1}) {
        // The comparison goes through QString, so it compares the text of the ids and not two
        // pointers.
        const bool bDual = id == QString(kLens1);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(id) + " " + row.name);
            // Selecting the device afresh for each row puts the buttons back to a known state:
            // muted and running. That is why one click on Sound must give mute 0 and one click on
            // Pause must give pause 1, even right after a row that changed them.
            play(id);
            requests.lines.clear();
            requests.speeds.clear();
            row.command(*this);
            const QString prefix = QString(row.line).section(' ', 0, 0);
            QStringList expected{QString(row.line).arg(0)};
            if (bDual)
                expected << QString(row.line).arg(1);
            // Only lines of this command count, since an action may cause others too. The space
            // after the word keeps out a command whose name merely begins with the same letters.
            EXPECT_EQ(requests.with(prefix + " "), expected);
            if (QString(row.name) == "speed") {
                // The number itself is checked besides its text, as text could hide rounding.
                // 0.125 is a power of two and exact in a float, so plain equality works.
                for (float f : requests.speeds)
                    EXPECT_EQ(f, 0.125f);
            }
        }
    }
}

// The first click starts the recording and the second ends it. The bar has one record button for
// the pair, so both windows have to follow it together.
TEST_F(PlaybackPage, aRecordingShowsTheDurationOverlaysOfBothWindows)
{
    play(kLens1);
    uikit::click(barButton("pushButton_Record"));
    for (UI_Playback* window : {w0(), w1()})
        EXPECT_TRUE(window->findChild<QWidget*>("m_pFlowBar")->isVisible());
    uikit::click(barButton("pushButton_Record"));
    for (UI_Playback* window : {w0(), w1()})
        EXPECT_FALSE(window->findChild<QWidget*>("m_pFlowBar")->isVisible());
}

// The frame is reported for play id 1 in both rounds, yet the mutes begin with play id 0: the
// answer covers the whole selection, not just the lens that reported. For the pair the order is
// mute 0, mute 1, then one speed line per lens.
TEST_F(PlaybackPage, aFirstFrameMutesEveryLensThenSendsTheShownSpeedAgain)
{
    for (const char* id : {kHarbour, kLens1}) {
        SCOPED_TRACE(id);
        page->PlayIot(id);
        deliver();
        requests.lines.clear();
        page->setVodFirstFrameArrived(1);
        QStringList expected{"mute 0 1"};
        if (id == QString(kLens1))
            expected << "mute 1 1";
        const QStringList mutesThenSpeeds = requests.lines;
        // Stops here if lines are missing, so the comparison below works on a list that is long
        // enough.
        ASSERT_GE(mutesThenSpeeds.size(), expected.size());
        EXPECT_EQ(mutesThenSpeeds.mid(0, expected.size()), expected);
        EXPECT_EQ(requests.with("speed").size(), expected.size()) << "the speed follows, for each lens";
    }
}

// ---- device list, drops ------------------------------------------------------------------------

TEST_F(PlaybackPage, aRenewedListRestartsTheDayOfAShownDeviceAndStopsAGoneOrHiddenOne)
{
    QVector<DeviceTree_t> full = playbacktest::deviceList();
    QVector<DeviceTree_t> withoutHarbour = full, hiddenChannel = full;
    // Removes the device from the top level of the tree only, which is where it sits. The vectors
    // are separate copies, so the full list stays unchanged for the other rows.
    withoutHarbour.erase(std::remove_if(withoutHarbour.begin(), withoutHarbour.end(),
                                        [](const DeviceTree_t& n) { return n.sIotId == kHarbour; }),
                         withoutHarbour.end());
    // The channel stays in the tree under its parent and is only marked hidden; children that were
    // hidden before remain so. This tells a hidden device apart from one that is gone.
    for (DeviceTree_t& node : hiddenChannel)
        for (DeviceTree_t& child : node.vecChildren)
            child.bHide = child.bHide || child.sIotId == kChannel;
    const struct {
        const char* name;
        const char* id;
        QVector<DeviceTree_t> list;
        bool bPlays;
    } rows[] = {
        {"top-level device", kHarbour, full, true},
        {"device gone", kHarbour, withoutHarbour, false},
        {"empty list", kHarbour, {}, false},
        {"visible channel", kChannel, full, true},
        {"hidden channel", kChannel, hiddenChannel, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        play(row.id);
        requests.lines.clear();
        // The list is passed in directly, so the page decides by this argument whether the
        // selected device can still be shown. The stop comes in both cases, and the play only when
        // the device is found and visible.
        page->RefreshVod(row.list);
        EXPECT_EQ(requests.with("play").size(), row.bPlays ? 1 : 0);
        EXPECT_EQ(requests.with("stop"), QStringList{"stop 0"}) << "the running day stops either way";
        // The selection is kept even when the device is gone or hidden; only its playback stops
        // and the window returns to the tip for choosing a device.
        EXPECT_EQ(page->iotId(), row.id);
        EXPECT_EQ(shown(w0()), row.bPlays ? "overlay 0" : "tips " + trKey("Vod ChooseDevice"));
    }
    page->ResetPage();
    requests.lines.clear();
    page->RefreshVod(full);
    EXPECT_EQ(requests.lines, QStringList()) << "nothing chosen, nothing to renew";
}

TEST_F(PlaybackPage, aDropInsideThePagePlaysItsFirstDeviceAndOtherDropsOnlyLog)
{
    // Points on the border count as outside. The left-edge row uses the page's own first column,
    // which QRect::contains would accept. The bottom row uses top + height: with 579 rows the last
    // one is top + 578, so this point is just below the page.
    const QPoint topLeft = page->mapToGlobal(QPoint(0, 0));
    const QPoint centre = page->mapToGlobal(page->rect().center());
    const struct {
        const char* name;
        QPoint cursor;
        QStringList ids;
        const char* log;  // nullptr: plays the first id
    } rows[] = {
        {"inside", centre, {kChannel, kHarbour}, nullptr},
        {"on the left edge", QPoint(topLeft.x(), centre.y()), {kHarbour}, "Drag List not in playback area."},
        {"on the bottom edge", QPoint(centre.x(), topLeft.y() + page->height()), {kHarbour},
         "Drag List not in playback area."},
        {"empty", centre, {}, "invalid list size"},
        {"a recorder", centre, {"pb-nvr"}, "NVR parent dragging in playback is not supported."},
        {"a dual-lens camera", centre, {"pb-duo"}, "NVR parent dragging in playback is not supported."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        play(kHarbour);
        QCursor::setPos(row.cursor);
        // A drop carries only ids, and the page looks up the cursor itself. The window system may
        // move the cursor a little later, so the drop waits until it has arrived.
        ASSERT_TRUE(uikit::waitFor([&] { return QCursor::pos() == row.cursor; }));
        requests.lines.clear();
        testsupport::LogMark mark;
        page->DropDeviceList(row.ids);
        // A refused drop must leave the running device alone: no request goes out and the selected
        // id stays.
        if (row.log) {
            EXPECT_TRUE(mark.contains(row.log));
            EXPECT_EQ(requests.lines, QStringList());
            EXPECT_EQ(page->iotId(), kHarbour);
        } else {
            // Of the two ids dropped only the first is played, on the day the bar shows and from
            // the SD source, hence the 0 at the end.
            EXPECT_EQ(requests.with("play"), QStringList{QStringLiteral("play %1 %2 0").arg(
                                                 kChannel, bar()->GetDate().toString(Qt::ISODate))});
            EXPECT_EQ(page->iotId(), kChannel);
        }
    }
}

TEST_F(PlaybackPage, aNewDeviceChosenOrDroppedLeavesTheCalendarWithoutTheOldOnesMonths)
{
    const QString month = bar()->GetDate().toString("yyyyMM");
    // One of the two picks is a drop, which is accepted only with the cursor inside the page. The
    // cursor is placed once and stays there for both rounds.
    QCursor::setPos(page->mapToGlobal(page->rect().center()));
    ASSERT_TRUE(uikit::waitFor([&] { return page->rect().contains(page->mapFromGlobal(QCursor::pos())); }));
    const std::function<void()> picks[] = {[&] { page->PlayIot(kChannel); }, [&] { page->DropDeviceList({kChannel}); }};
    for (const auto& pick : picks) {
        play(kHarbour);
        // The calendar learns which device it belongs to from a month answer. From then on,
        // turning to another month makes it ask for that device's marks.
        page->setMonthRecord(kHarbour, month, QString(31, '1'), false);
        requests.lines.clear();
        bar()->calendar()->showNextMonth();
        EXPECT_EQ(requests.with("month").size(), 1) << "the calendar holds the device and asks for its months";
        // Turns back so that the next step starts from the month of the shown day again.
        bar()->calendar()->showPreviousMonth();

        pick();
        deliver();
        requests.lines.clear();
        // Turning the pages is the only probe here: a calendar that still held the old device
        // would send a month line with its id.
        bar()->calendar()->showNextMonth();
        bar()->calendar()->showPreviousMonth();
        EXPECT_EQ(requests.with("month"), QStringList()) << "the old device is forgotten until the new one answers";
        // The answer marks no day at all, and still ties the calendar to the new device, so the
        // next turn asks for it.
        page->setMonthRecord(kChannel, month, QString(31, '0'), false);
        bar()->calendar()->showNextMonth();
        // The second word of a month line is the device id. With no line at all, value(0) gives an
        // empty string, so the check fails without reading past the list.
        EXPECT_EQ(requests.with("month").value(0).section(' ', 1, 1), kChannel);
        bar()->calendar()->showPreviousMonth();
    }
}

// ---- explanation and result dialogs --------------------------------------------------------------

// Where the page puts a dialog: its centre 50 px above the page's, in integer halves.
QPoint placedOver(const QWidget* page, const QWidget* popup)
{
    // Page and popup are halved separately, as integers, and this can differ by a pixel from
    // halving their difference. With a page 812 wide and a popup 301 wide the offset is 406 - 150
    // = 256, while (812 - 301) / 2 would give 255.
    const QPoint topLeft = page->mapToGlobal(QPoint(0, 0));
    return {topLeft.x() + page->width() / 2 - popup->width() / 2,
            topLeft.y() + page->height() / 2 - popup->height() / 2 - 50};
}

TEST_F(PlaybackPage, theWhyButtonExplainsTheModeAndStorageOfTheDevice)
{
    const struct {
        const char* id;
        bool bCloud;
        const char* key;
    } rows[] = {{kHarbour, false, "Vod Empty 1"}, {kChannel, false, "Vod Empty 2"}, {kHarbour, true, "Vod Empty 3"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + (row.bCloud ? " cloud" : " SD"));
        // The SD rows come first, so the source has to change just once, towards the cloud. It is
        // changed before play(), so the device is selected with the source of its row.
        if (row.bCloud != bar()->isCloud())
            cloud();
        play(row.id);
        page->setVodEmpty(0, row.id);
        // Stops the row if the empty tip is not up, because the button clicked next belongs to it.
        ASSERT_EQ(shown(w0()), "tips empty");
        uikit::click(w0()->findChild<QPushButton*>("pushButton_Why"));
        // The explanation is a window without a parent, so it is looked up among the top-level
        // windows and not among the page's children.
        auto* popup = uikit::topLevelOfType<UI_VodEmpty>();
        ASSERT_TRUE(popup);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->findChild<QLabel*>("label_Text")->text(), trKey(row.key));
        EXPECT_EQ(popup->pos(), placedOver(page, popup));
        uikit::click(popup->findChild<QPushButton*>("pushButton_OK"));
        EXPECT_FALSE(popup->isVisible());
    }
}

// The outcome depends on the code and on whether the file exists. Code -4 says too short even
// though the file is there; -1 and -2 with a file report an error; -1 without one falls back to
// the too-short text. Photo results must leave a running recording alone.
TEST_F(PlaybackPage, eachResultShowsItsDialogFiftyPixelsAboveThePageCentre)
{
    const QString kept = QDir::temp().filePath("pb-kept.mp4");
    // The file stays empty, since only its existence matters. The temporary QFile closes it at the
    // end of this statement.
    QFile(kept).open(QIODevice::WriteOnly);
    const QString gone = QDir::temp().filePath("pb-gone.mp4");
    // An earlier run could have left a file of this name, and then the last row would take the
    // branch for a kept file.
    QFile::remove(gone);
    const struct {
        const char* name;
        std::function<void(UI_PlaybackStackWidget&)> result;
        const char* title;
        const char* text;  // nullptr: none
    } rows[] = {
        {"photo saved", [&](UI_PlaybackStackWidget& p) { p.setVodSnapShotStatus(kHarbour, 0, kept); },
         "Live Save Success", "Live Photo Saved"},
        {"photo failed", [&](UI_PlaybackStackWidget& p) { p.setVodSnapShotStatus(kHarbour, -1, QString()); },
         "Live Save Fail", nullptr},
        {"video saved", [&](UI_PlaybackStackWidget& p) { p.setVodRecordStatus(kHarbour, 0, kept, 6000); },
         "Live Save Success", "Live Video Saved"},
        {"too short", [&](UI_PlaybackStackWidget& p) { p.setVodRecordStatus(kHarbour, -4, kept, 900); },
         "Live Save Fail", "Live Record too short"},
        {"interrupted, file kept", [&](UI_PlaybackStackWidget& p) { p.setVodRecordStatus(kHarbour, -1, kept, 3000); },
         "Live Save error", "Live Record error"},
        {"another failure, file kept", [&](UI_PlaybackStackWidget& p) { p.setVodRecordStatus(kHarbour, -2, kept, 3000); },
         "Live Save error", "Live Record error"},
        {"interrupted, no file", [&](UI_PlaybackStackWidget& p) { p.setVodRecordStatus(kHarbour, -1, gone, 3000); },
         "Live Save Fail", "Live Record too short"},
    };
    // Moves the window away from where it was first shown, so the dialog has to be placed by the
    // page's present position and not by an earlier one.
    stack.move(600, 380);
    deliver();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        play(kHarbour);
        // Starts a recording for every row, so there is something for a recording result to end.
        // The list is cleared afterwards so that the start line is not counted.
        uikit::click(barButton("pushButton_Record"));
        requests.lines.clear();
        row.result(*page);
        auto* reminder = uikit::topLevelOfType<UI_LiveReminder>();
        ASSERT_TRUE(reminder);
        EXPECT_TRUE(reminder->isVisible());
        EXPECT_EQ(reminder->findChild<QLabel*>("label_Title")->text(), trKey(row.title));
        EXPECT_EQ(reminder->findChild<QLabel*>("label_Text")->text(), row.text ? trKey(row.text) : QString());
        EXPECT_EQ(reminder->pos(), placedOver(page, reminder));
        // Told from the row's name: the two names with "photo" are snapshots and all the others
        // are recordings, so a new row has to be named accordingly.
        const bool bRecord = QString(row.name).contains("photo") == false;
        EXPECT_EQ(requests.with("record"), bRecord ? QStringList{"record 0 0"} : QStringList())
            << "a recording result ends the bar's recording";
        EXPECT_EQ(w0()->findChild<QWidget*>("m_pFlowBar")->isVisible(), !bRecord);
        // Hidden again so that the next row's visibility check can pass only through its own
        // result.
        reminder->hide();
    }
}

// ---- one selection at a time ------------------------------------------------------------------------

struct Stale {
    const char* name;
    // Queues the result for the device; `applied` tells afterwards whether it showed.
    std::function<void(PlaybackPage&, const QString& id)> queue;
    // May change things while looking: the marks check turns the calendar and clears the recorder.
    // The log mark is used only where a result leaves its trace in the log; the other checks
    // ignore it.
    std::function<bool(PlaybackPage&, const QString& id, const testsupport::LogMark& since)> applied;
};

// Every kind of result is queued for the harbour device, then the selection changes before the
// event loop runs, so the result arrives when another selection, or none, is in place. Where a
// selection follows, the same kind of result is sent again for it and must show, which proves that
// the page drops by selection and not by kind.
TEST_F(PlaybackPage, resultsQueuedBeforeAnotherSelectionShowNothingOfTheOldOne)
{
    const QDate today = QDate::currentDate();
    const Stale results[] = {
        {"empty", [](PlaybackPage& t, const QString& id) { t.queue([&t, id] { t.page->setVodEmpty(0, id); }); },
         [](PlaybackPage& t, const QString&, const testsupport::LogMark&) { return shown(t.w0()) == "tips empty"; }},
        {"end", [](PlaybackPage& t, const QString& id) { t.queue([&t, id] { t.page->setVodPlayCompletion(id); }); },
         [](PlaybackPage& t, const QString&, const testsupport::LogMark&) { return shown(t.w0()) == "overlay 2"; }},
        {"error", [](PlaybackPage& t, const QString&) { t.queue([&t] { t.page->setVodPlayError(0, -2, 4, "gone"); }); },
         [](PlaybackPage& t, const QString&, const testsupport::LogMark&) { return shown(t.w0()) == "tips " + trKey("Vod Error"); }},
        {"first frame", [](PlaybackPage& t, const QString&) { t.queue([&t] { t.page->setVodFirstFrameArrived(0); }); },
         [](PlaybackPage& t, const QString&, const testsupport::LogMark&) { return !t.requests.with("mute").isEmpty(); }},
        {"position",
         [](PlaybackPage& t, const QString& id) {
             // Worked out now, not when the call is delivered, so it carries the day shown at the
             // time of queueing. The time differs from the 00:00:01 set at the start of each
             // round, so the label tells whether it was applied.
             const qint64 ms = msAt(t.bar()->GetDate(), QTime(23, 59, 58), playbacktest::zoneOf(id));
             t.queue([&t, ms] { t.page->UpdateCurVodPosition(ms); });
         },
         [](PlaybackPage& t, const QString&, const testsupport::LogMark&) { return t.timeLabel()->text() == "23:59:58"; }},
        {"list",
         [](PlaybackPage& t, const QString& id) {
             // The id is copied into the lambda because the argument may be a temporary that is
             // gone when the queued call runs. Both lists are refreshed because the source differs
             // between rounds, and either log line counts as applied.
             t.queue([&t, id] {
                 t.page->RefreshSDRecords(id);
                 t.page->RefreshCloudRecords(id);
             });
         },
         [](PlaybackPage&, const QString& id, const testsupport::LogMark& since) {
             return since.contains(("RefreshSDRecords sIotId:" + id).toStdString()) ||
                    since.contains(("RefreshCloudRecords sIotId:" + id).toStdString());
         }},
        {"marks",
         [](PlaybackPage& t, const QString& id) {
             // Month and source are also read before queueing, so a change of day or source made
             // afterwards cannot alter the old result.
             const QString month = t.bar()->GetDate().toString("yyyyMM");
             const bool bCloud = t.bar()->isCloud();
             t.queue([&t, id, month, bCloud] { t.page->setMonthRecord(id, month, QString(31, '1'), bCloud); });
         },
         [](PlaybackPage& t, const QString&, const testsupport::LogMark&) {
             // The marks are not read directly. A calendar that took the answer holds the device
             // and asks when turned, and one that did not stays silent. Earlier lines are cleared
             // first so that only this turn counts.
             t.requests.lines.clear();
             t.bar()->calendar()->showNextMonth();
             t.bar()->calendar()->showPreviousMonth();
             return !t.requests.with("month").isEmpty();
         }},
    };
    const struct {
        const char* name;
        std::function<void(PlaybackPage&)> change;
        const char* next;  // the device afterwards; nullptr: none
    } changes[] = {
        {"another device", [](PlaybackPage& t) { t.page->PlayIot(kChannel); }, kChannel},
        {"another day", [today](PlaybackPage& t) { emit t.bar()->calendar()->sig_ChooseDate(today.addDays(-1)); },
         kHarbour},
        {"the other source", [](PlaybackPage& t) { uikit::click(t.barButton("pushButton_Cloud")); }, kHarbour},
        {"leaving the page", [](PlaybackPage& t) { t.page->StopAllVod(); }, nullptr},
        {"signing out", [](PlaybackPage& t) { t.page->ResetPage(); }, nullptr},
    };
    for (const auto& change : changes) {
        for (const Stale& result : results) {
            SCOPED_TRACE(std::string(change.name) + ": " + result.name);
            // A round that switched to the other source leaves the bar on the cloud. Without going
            // back, the click on the cloud button in the next round would change nothing.
            if (bar()->isCloud()) {
                uikit::click(barButton("pushButton_Local"));
                deliver();
            }
            // Brings back today after a round that chose yesterday, so that choosing yesterday is
            // again a real change.
            emit bar()->calendar()->sig_ChooseDate(today);
            play(kHarbour);
            // Puts the label at 00:00:01, so a 23:59:58 left by the round before cannot pass for a
            // result applied now.
            page->UpdateCurVodPosition(msAt(today, QTime(0, 0, 1), playbacktest::zoneOf(kHarbour)));
            const testsupport::LogMark before;
            result.queue(*this, kHarbour);
            // Runs with the old result still waiting in the queue. Delivering events in between
            // would apply it to the selection it belongs to, and the round would test nothing.
            change.change(*this);
            // Drops the lines the change itself sent, so that only what the delivered result
            // causes is looked at.
            requests.lines.clear();
            deliver();
            EXPECT_FALSE(result.applied(*this, kHarbour, before)) << "nothing of the old selection";
            if (!change.next)
                continue;
            // The new selection's own results apply once its marker is through.
            if (QString(result.name) != "first frame")
                page->setVodFirstFrameArrived(0);
            requests.lines.clear();
            // A new mark is needed because after a change of day or source the device is the same,
            // and its earlier log lines would look like the new result.
            const testsupport::LogMark after;
            result.queue(*this, change.next);
            deliver();
            EXPECT_TRUE(result.applied(*this, change.next, after)) << "the new selection's own";
        }
    }
}

TEST_F(PlaybackPage, afterASeekOnlyPositionsQueuedBeforeItAreDropped)
{
    play(kHarbour);
    const QDate today = bar()->GetDate();
    const QTimeZone zone = playbacktest::zoneOf(kHarbour);
    page->UpdateCurVodPosition(msAt(today, QTime(9, 0), zone));
    const qint64 before = msAt(today, QTime(9, 0, 5), zone);
    // Both results are in the queue before the seek. They capture locals by reference, which works
    // because deliver() runs them while this test is still in scope.
    queue([&] { page->UpdateCurVodPosition(before); });
    queue([&] { page->setVodPlayCompletion(kHarbour); });
    // The seek takes seconds, while positions are given in milliseconds. It keeps the selection,
    // so the queued end still applies and only the queued 09:00:05 is dropped.
    page->slot_SeekTo(QDateTime(today, QTime(10, 0), zone).toSecsSinceEpoch());
    deliver();
    EXPECT_EQ(timeLabel()->text(), "09:00:00") << "the cursor never jumps back";
    EXPECT_EQ(shown(w0()), "overlay 2") << "the end is the selection's own";
    // Sent after the seek has gone through the queue, so it counts as a position of the new place
    // and moves the label to 10:00:01.
    page->UpdateCurVodPosition(msAt(today, QTime(10, 0, 1), zone));
    EXPECT_EQ(timeLabel()->text(), "10:00:01");
}

TEST_F(PlaybackPage, onlyTheFirstLensMovesTheTimeLineAndOnlyTheSelectionEndsARecording)
{
    play(kLens1);
    testsupport::LogMark mark;
    // Both lenses record the same day but there is one time line, so a list for the second lens is
    // ignored even though that lens belongs to the selection.
    page->RefreshSDRecords(kLens2);
    EXPECT_FALSE(mark.contains("RefreshSDRecords sIotId:pb-duo-l2"));
    page->RefreshSDRecords(kLens1);
    EXPECT_TRUE(mark.contains("RefreshSDRecords sIotId:pb-duo-l1"));
    page->setMonthRecord(kLens2, "202403", QString(31, '1'), false);
    EXPECT_FALSE(mark.contains("CalendarV2 sMonth = 202403")) << "month flags are the selected id's";

    uikit::click(barButton("pushButton_Record"));
    requests.lines.clear();
    page->setVodPlayCompletion(kHarbour);
    EXPECT_EQ(requests.with("record"), QStringList()) << "another device's end";
    // Either lens may report the end, unlike the lists, which count only for the first. One end is
    // enough to stop the recording of both.
    page->setVodPlayCompletion(kLens2);
    EXPECT_EQ(requests.with("record"), (QStringList{"record 0 0", "record 1 0"}));
}

// ---- full screen -------------------------------------------------------------------------------------

TEST_F(PlaybackPage, fullScreenTakesTheScreenWithTheHintAndEachWayOutPutsThePageBackInItsSlot)
{
    const Qt::WindowFlags full = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // The page's place inside the stack, taken before the first round; each way out has to restore
    // exactly this.
    const QRect slot = page->geometry();
    const struct {
        const char* name;
        std::function<void(PlaybackPage&)> enter;
        std::function<void(PlaybackPage&)> leave;
    } rows[] = {
        {"bar button, Escape", [](PlaybackPage& t) { uikit::click(t.barButton("pushButton_FullScreen")); },
         [](PlaybackPage& t) { QTest::keyClick(t.page, Qt::Key_Escape); }},
        {"F11, the hint's Escape", [](PlaybackPage& t) { t.page->setFullScreen(true); },
         [](PlaybackPage&) { QTest::keyClick(uikit::topLevelOfType<UI_FullScreenTips>(), Qt::Key_Escape); }},
        {"twice, the bar button", [](PlaybackPage& t) {
             // The second call must not save the full-screen state as the one to return to. A
             // single leave afterwards has to put the page back and send one "full 0".
             t.page->setFullScreen(true);
             t.page->setFullScreen(true);
         },
         [](PlaybackPage& t) { uikit::click(t.barButton("pushButton_FullScreen")); }},
        {"sign-out", [](PlaybackPage& t) { t.page->setFullScreen(true); }, [](PlaybackPage& t) { t.page->ResetPage(); }},
    };
    play(kHarbour);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        requests.lines.clear();
        row.enter(*this);
        // Entering turns the page into a window of its own, which has to be on screen before its
        // geometry and keys can be tested.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        EXPECT_TRUE(page->isWindow());
        // Masked before comparing, as a window may carry further flags. Qt::Window is itself one
        // of the bits required.
        EXPECT_EQ(page->windowFlags() & full, full);
        EXPECT_EQ(page->geometry(), page->screen()->geometry());
        auto* hint = uikit::topLevelOfType<UI_FullScreenTips>();
        ASSERT_TRUE(hint);
        EXPECT_TRUE(hint->isVisible());
        // Centred exactly, without the 50 pixels of the other dialogs. The page is a window here,
        // so its x and y are already screen coordinates.
        EXPECT_EQ(hint->pos(), QPoint(page->x() + page->width() / 2 - hint->width() / 2,
                                      page->y() + page->height() / 2 - hint->height() / 2));
        EXPECT_TRUE(requests.lines.contains("full 1"));
        EXPECT_TRUE(page->isFullScreen());

        requests.lines.clear();
        row.leave(*this);
        deliver();
        EXPECT_FALSE(page->isWindow());
        EXPECT_EQ(stack.currentWidget(), page);
        EXPECT_EQ(page->geometry(), slot);
        EXPECT_TRUE(page->isVisible());
        EXPECT_FALSE(hint->isVisible());
        EXPECT_EQ(requests.with("full"), QStringList{"full 0"});
        EXPECT_FALSE(page->isFullScreen());
        // Signing out leaves no device chosen, so one is picked again and every row can begin from
        // a playing page, whatever their order.
        play(kHarbour);
    }
}

TEST_F(PlaybackPage, theViewsGoOnDrawingInFullScreen)
{
    play(kHarbour);
    page->setFullScreen(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    CRenderYuv420p* view = RenderViewMgr::getInstance()->GetPlaybackView(0);
    ASSERT_TRUE(view);
    // The view is fetched from the shared manager and not from the page, so this shows that the
    // view playing video is the one that moved along.
    EXPECT_EQ(view->window(), page);
    // Moving to another top-level window can make an OpenGL widget set up its context again, so
    // the grab waits until the view is valid.
    ASSERT_TRUE(uikit::waitFor([&] { return view->isValid(); }));
    const QImage frame = view->grabFramebuffer();
    // The framebuffer is in device pixels and the widget size is not: at a ratio of 1.5 a view of
    // 1920 x 1080 gives an image of 2880 x 1620.
    EXPECT_EQ(frame.size(), view->size() * view->devicePixelRatioF());
    // In its slot the page is only 812 wide, so a wider view can come only from full screen.
    EXPECT_GT(view->width(), 1000) << "the view fills the screen";
    // Puts the page back into the stack before the fixture is taken down.
    QTest::keyClick(page, Qt::Key_Escape);
}

TEST_F(PlaybackPage, escapeOutsideFullScreenRestoresTheSavedFlagsAndTellsTheWindow)
{
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(requests.lines, QStringList{"full 0"});
    EXPECT_FALSE(page->isWindow());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(stack.currentWidget(), page);
    QTest::keyClick(page, Qt::Key_Space);
    // The list was not cleared after Escape, so the single line shows that Space added nothing.
    EXPECT_EQ(requests.lines, QStringList{"full 0"});
}

TEST_F(PlaybackPage, withoutAScreenUnderTheCursorFullScreenTakesThePagesOwnScreen)
{
    // A point this far out lies on no screen. The page's screen is then used, and without a page
    // the primary one; a point on a screen decides by itself, as the last check shows.
    EXPECT_EQ(UI_PlaybackStackWidget::FullScreenScreen(QPoint(-50000, -50000), page), page->screen());
    EXPECT_EQ(UI_PlaybackStackWidget::FullScreenScreen(QPoint(-50000, -50000), nullptr), QGuiApplication::primaryScreen());
    const QPoint inside = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_EQ(UI_PlaybackStackWidget::FullScreenScreen(inside, nullptr), QGuiApplication::primaryScreen());
}

TEST_F(PlaybackPage, signingOutHidesTheDialogsAndTheCalendarForgetsTheDevice)
{
    play(kHarbour);
    page->setVodSnapShotStatus(kHarbour, -1, QString());
    page->setVodEmpty(0, kHarbour);
    // Opens the explanation while the failure dialog is still up, so the reset has both to hide.
    uikit::click(w0()->findChild<QPushButton*>("pushButton_Why"));
    page->setMonthRecord(kHarbour, bar()->GetDate().toString("yyyyMM"), QString(31, '1'), false);
    page->ResetPage();
    deliver();
    EXPECT_FALSE(uikit::topLevelOfType<UI_LiveReminder>()->isVisible());
    EXPECT_FALSE(uikit::topLevelOfType<UI_VodEmpty>()->isVisible());
    requests.lines.clear();
    // Needs the month answer given above: it tied the calendar to the device, so silence now means
    // that the reset cleared it.
    bar()->calendar()->showNextMonth();
    EXPECT_EQ(requests.with("month"), QStringList());
    bar()->calendar()->showPreviousMonth();
    EXPECT_EQ(page->iotId(), QString());
    EXPECT_EQ(shown(w0()), "tips " + trKey("Vod ChooseDevice"));
    // Asks for isHidden because it tells that the window itself was hidden, while a false
    // isVisible could also come from a hidden parent.
    EXPECT_TRUE(w1()->isHidden());
}

// Runs without the fixture because the page has to be deleted in the middle of the test, and in
// the fixture the stack owns it.
TEST(PlaybackPagePopups, theyGoWithThePage)
{
    auto* page = new UI_PlaybackStackWidget;
    // The popups exist from the page's construction, before any is shown. QPointer turns null when
    // its object is destroyed, so the checks after the delete do not touch freed memory.
    QPointer<UI_FullScreenTips> hint = uikit::topLevelOfType<UI_FullScreenTips>();
    QPointer<UI_LiveReminder> reminder = uikit::topLevelOfType<UI_LiveReminder>();
    QPointer<UI_VodEmpty> explanation = uikit::topLevelOfType<UI_VodEmpty>();
    ASSERT_TRUE(hint && reminder && explanation);
    // Without a parent, Qt's ownership tree does not delete the hint along with the page, so the
    // page has to see to that itself.
    EXPECT_EQ(hint->parent(), nullptr);
    delete page;
    EXPECT_TRUE(hint.isNull());
    EXPECT_TRUE(reminder.isNull());
    EXPECT_TRUE(explanation.isNull());
}

}  // namespace
