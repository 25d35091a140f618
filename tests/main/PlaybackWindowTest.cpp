// The playback page in the real main window, over the device model of a real refresh of
// the playback account: the tree's choices and drops, the relays with their source
// choice, speed mute rule and seek log, the results as the controller queues them from
// its threads, the page change that stops playback, the renewed device list, full screen
// and signing out.

#include <thread>

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "Common/DeviceTree.h"
#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "LogCapture.h"
#include "MainTestSupport.h"
#include "PlaybackSession.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_Playback.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackBar.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackStackWidget.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_SplitPlayback.h"
#include "UI/MainWindow/DisplayWidget/live/UI_FullScreenTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_MenuBar.h"
#include "UiKit.h"

using playbacktest::deliver;
using playbacktest::shown;
using uikit::child;

namespace {

using playbacktest::kHarbour;
using playbacktest::kChannel;
using playbacktest::kLens1;
using playbacktest::kOffline;

// The window's requests to the playback controller as text lines, in the order they leave.
class Requests final : public playbacktest::CommandLines {
public:
    // The base class gets the window too and records the remaining command lines, such as "stop 0"
    // or "speed 0 2"; the connections below add the month and day requests. With this object as
    // their context, they end when the recorder is destroyed.
    explicit Requests(UI_MainDlg& window) : CommandLines(&window)
    {
        using W = UI_MainDlg;
        // Gives dates as 2024-03-05, the same form the fixture's day() returns, so expected lines
        // can be built from it. The play handlers take a copy through [=], because they run long
        // after this constructor has returned.
        const auto day = [](const QDate& d) { return d.toString(Qt::ISODate); };
        connect(&window, &W::sig_QueryCloudMonthRecord, this,
                [=](QString id, QString m) { lines << QStringLiteral("cloud month %1 %2").arg(id, m); });
        connect(&window, &W::sig_QuerySDMonthRecord, this,
                [=](QString id, QString m) { lines << QStringLiteral("sd month %1 %2").arg(id, m); });
        connect(&window, &W::sig_PlayCloudVod, this,
                [=](QString id, QDate d) { lines << QStringLiteral("cloud play %1 %2").arg(id, day(d)); });
        connect(&window, &W::sig_PlaySDVod, this,
                [=](QString id, QDate d) { lines << QStringLiteral("sd play %1 %2").arg(id, day(d)); });
    }
};

// A controller result as it reaches the window: emitted on a thread of its own, queued.
void fromController(UI_MainDlg& window, const std::function<void(UI_MainDlg&)>& result)
{
    // The queued call runs on the window's thread at the next deliver(), after this function has
    // returned, so the std::function is copied into it. What a caller's own lambda captures by
    // reference is not copied: such a caller has to call deliver() while those locals are still in
    // scope.
    std::thread worker([&] { QMetaObject::invokeMethod(&window, [&window, result] { result(window); }, Qt::QueuedConnection); });
    // Joining guarantees that the call is posted before the test goes on. Results from successive
    // calls therefore arrive in the order of the calls, and a test can act between posting and
    // delivery.
    worker.join();
}

// Counts the times a widget is shown.
class ShowCounter final : public QObject {
public:
    // Counting Show events also catches a window that is shown and hidden again at once, which a
    // look at isVisible() afterwards would miss.
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int nShown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++nShown;
        // False lets the event go on to the widget, so watching it changes nothing.
        return false;
    }
};

class PlaybackWindow : public ::testing::Test {
public:
    // Runs once for the whole suite. The device model it fills is a singleton that outlives each
    // test, while the window below is built anew with every fixture object.
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(playbacktest::startWithPlaybackAccount(&error)) << error;
    }

    void SetUp() override
    {
        // Signing out empties the model.
        if (IotModel::getInstance()->GetDeviceList().isEmpty()) {
            std::string error;
            // A fatal failure in SetUp() makes gtest skip the test body, so no test runs against
            // an empty model or with another page in front.
            ASSERT_TRUE(playbacktest::refresh(playbacktest::kPlayback, &error)) << error;
        }
        window.SetExitRoad([](int) {});
        window.move(0, 0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The device list goes in before the page is opened, so the tree has its rows when a test
        // first looks for one.
        window.UpdateDeviceList(playbacktest::deviceList());
        uikit::click(child<QPushButton>(menuBar(), "pushButton_Playback"));
        deliver();
        ASSERT_EQ(stack()->currentWidget(), page());
        // Opening the page may already have sent requests; the tests start counting from an empty
        // list.
        requests.lines.clear();
    }

    UI_MenuBar* menuBar() { return child<UI_MenuBar>(&window, "widget_MenuBar"); }
    QStackedWidget* stack() { return child<QStackedWidget>(&window, "stackedWidget"); }
    UI_Equipment* tree() { return child<UI_Equipment>(&window, "widget_Equipment"); }
    // Looked up again at each call and null if absent. The tests also use it while the page is a
    // top-level window in full screen, so the page has to remain a descendant of the main window
    // in Qt's object tree even then.
    UI_PlaybackStackWidget* page() { return window.findChild<UI_PlaybackStackWidget*>("swidget_Playback"); }
    UI_PlaybackBar* bar() { return page()->playbackBar(); }
    UI_Playback* w0() { return page()->splitView()->window(0); }
    QLabel* timeLabel() { return bar()->findChild<QLabel*>("label"); }
    QPushButton* barButton(const char* name) { return bar()->findChild<QPushButton*>(name); }

    // The user double-clicks the device's row in the tree.
    void choose(const QString& id)
    {
        // The row is brought into view first, as the double-click goes to a place in the window
        // and not to the item itself.
        uikit::doubleClickInWindow(treetest::revealRow(*tree(), id));
        deliver();
    }

    // Chosen in the tree and its first frame in, so the bar serves it.
    void play(const QString& id)
    {
        choose(id);
        // Play id 0 is the first lens. The second lens of kLens1 gets no first frame here, so
        // tests with two lenses run with just the first one reported as playing.
        fromController(window, [](UI_MainDlg& w) { w.slot_VodFirstFrameArrived(0); });
        deliver();
    }

    // As the top bar's message button does (the button waits for its page).
    void leaveForMessages()
    {
        emit menuBar()->sig_ChangeDisplay(DISPLAY_MESSAGE);
        deliver();
    }

    void source(bool bCloud)
    {
        // Clicks only on a real change, so asking for the source already chosen does nothing. A
        // change may send requests of its own for the device on the page, which is why tests that
        // compare exact lines clear the list afterwards.
        if (bar()->isCloud() != bCloud)
            barButton(bCloud ? "pushButton_Cloud" : "pushButton_Local")->click();
        deliver();
    }

    QString month() { return bar()->GetDate().toString("yyyyMM"); }
    QString day() { return bar()->GetDate().toString(Qt::ISODate); }
    qint64 msAt(const QTime& time, const QString& id)
    {
        // The bar's date and the given time are read on the device's clock, not the machine's. For
        // a camera at +08:00, 07:00:01 on 2024-03-05 is 23:00:01 UTC the day before, which gives
        // 1709593201000. With the machine's zone the label checks would depend on where the test
        // runs.
        return QDateTime(bar()->GetDate(), time, playbacktest::zoneOf(id)).toMSecsSinceEpoch();
    }

    // Has to stay declared before the recorder: members are built in this order, and the recorder
    // connects to the window in its constructor. Destruction runs the other way round, so the
    // recorder goes first.
    UI_MainDlg window;
    Requests requests{window};
};

// ---- choices and drops -----------------------------------------------------------------------

TEST_F(PlaybackWindow, aDeviceChosenInTheTreeAsksTheChosenSourceForItsMonthAndDay)
{
    // The rows share one page and build on each other. The last one has to stay last, since the
    // end of the test expects pb-nocloud to be the choice that comes back.
    const struct {
        const char* id;
        bool bCloud;
        const char* source;  // nullptr: refused, nothing asked
    } rows[] = {
        {kHarbour, false, "sd"},
        {kHarbour, true, "cloud"},
        {kChannel, false, "sd"},
        {"pb-nocloud", true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + (row.bCloud ? " cloud" : " sd"));
        source(row.bCloud);
        // Cleared after the source switch and before the choice, so what the switch asked for the
        // previous device is not counted.
        requests.lines.clear();
        choose(row.id);
        // The device shown before is stopped first.
        const QStringList asked = requests.with("(sd|cloud) ");
        // The filter matches both sources, so a request to the wrong one fails the comparison as
        // well. The order counts too: with the bar on 2024-03-05, an sd row expects "sd month"
        // with 202403 first, then "sd play" with 2024-03-05.
        if (row.source)
            EXPECT_EQ(asked, QStringList({QStringLiteral("%1 month %2 %3").arg(row.source, row.id, month()),
                                          QStringLiteral("%1 play %2 %3").arg(row.source, row.id, day())}));
        else
            EXPECT_EQ(asked, QStringList());
        // A channel is highlighted together with its recorder, the recorder first, so the last
        // entry is the device itself. The refused device is highlighted like the others.
        EXPECT_EQ(maintest::highlightedRows(*tree()).last(), row.id);
    }
    // The choice comes back with its page.
    leaveForMessages();
    EXPECT_EQ(maintest::highlightedRows(*tree()), QStringList());
    uikit::click(child<QPushButton>(menuBar(), "pushButton_Playback"));
    EXPECT_EQ(maintest::highlightedRows(*tree()), QStringList{"pb-nocloud"});
}

TEST_F(PlaybackWindow, aRowDroppedOnThePagePlaysItsFirstDeviceOfflineOnesIncluded)
{
    play(kHarbour);
    source(false);
    requests.lines.clear();
    // Set before the drag, so that the message looked for below has to come from this drop.
    testsupport::LogMark mark;
    uikit::dragInWindow(treetest::revealRow(*tree(), kOffline), page());
    deliver();
    // The tree lets no offline device through; the page takes the whole row and says why.
    EXPECT_TRUE(mark.contains("invalid list size"));
    EXPECT_EQ(page()->iotId(), kOffline);
    EXPECT_TRUE(shown(w0()).startsWith("tips offline ")) << shown(w0()).toStdString();
    EXPECT_EQ(requests.with("sd play"), QStringList());

    requests.lines.clear();
    uikit::dragInWindow(treetest::revealRow(*tree(), kChannel), page());
    deliver();
    // A drop on the page starts the day at once, with the source chosen before and the date on the
    // bar.
    EXPECT_EQ(requests.with("sd play"), QStringList{QStringLiteral("sd play %1 %2").arg(kChannel, day())});
    EXPECT_EQ(maintest::highlightedRows(*tree()), QStringList({"pb-nvr", kChannel})) << "the channel with its recorder";

    requests.lines.clear();
    uikit::dragInWindow(treetest::revealRow(*tree(), kHarbour), tree());
    deliver();
    EXPECT_EQ(requests.lines, QStringList()) << "a drop beside the page plays nothing";
    EXPECT_EQ(page()->iotId(), kChannel);
}

TEST_F(PlaybackWindow, aRenewedDeviceListRestartsTheDayOfTheShownDeviceAndStopsAGoneOne)
{
    play(kHarbour);
    source(true);
    requests.lines.clear();
    // The list is the same as before, yet the renewal alone has to start the day again, exactly
    // once.
    window.UpdateDeviceList(playbacktest::deviceList());
    deliver();
    EXPECT_EQ(requests.with("cloud play"), QStringList{QStringLiteral("cloud play %1 %2").arg(kHarbour, day())});

    // A copy of the list with kHarbour taken out, standing for a device that has left the account
    // while it is on the page.
    QVector<DeviceTree_t> without = playbacktest::deviceList();
    without.erase(std::remove_if(without.begin(), without.end(), [](const DeviceTree_t& d) { return d.sIotId == kHarbour; }),
                  without.end());
    requests.lines.clear();
    window.UpdateDeviceList(without);
    deliver();
    EXPECT_EQ(requests.with("cloud play"), QStringList());
    EXPECT_EQ(requests.with("stop"), QStringList{"stop 0"});
    EXPECT_EQ(page()->iotId(), kHarbour) << "a later list may bring it back";
}

// ---- commands --------------------------------------------------------------------------------

TEST_F(PlaybackWindow, eachCommandLeavesForEveryLensAndASpeedOtherThanNormalMutesAfterIt)
{
    const qlonglong seekTo = 1709600000;
    const struct {
        const char* name;
        std::function<void(PlaybackWindow&)> command;
        // One command's lines for one lens, in the order they have to leave. For 2x on kLens1 the
        // whole expectation is "speed 0 2", "mute 0 1", "speed 1 2", "mute 1 1": the mute follows
        // its own speed line before the second lens has its turn. At 1x no mute line is expected.
        QStringList perLens;  // "%1" is the play id
    } rows[] = {
        {"2x", [](PlaybackWindow& t) { emit t.bar()->sig_VodSetSpeed(2.0); }, {"speed %1 2", "mute %1 1"}},
        {"1/8x", [](PlaybackWindow& t) { emit t.bar()->sig_VodSetSpeed(0.125); }, {"speed %1 0.125", "mute %1 1"}},
        {"1x", [](PlaybackWindow& t) { emit t.bar()->sig_VodSetSpeed(1.0); }, {"speed %1 1"}},
        {"seek", [seekTo](PlaybackWindow& t) { emit t.bar()->sig_SeekTo(seekTo); }, {"seek %1 1709600000"}},
        {"snapshot", [](PlaybackWindow& t) { uikit::click(t.barButton("pushButton_Photo")); }, {"snap %1"}},
        {"pause", [](PlaybackWindow& t) { uikit::click(t.barButton("pushButton_Pause")); }, {"pause %1 1"}},
    };
    for (const char* id : {kHarbour, kLens1}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(id) + " " + row.name);
            // The device is started again for each row, so a pause or speed from the row before is
            // not what the next command meets.
            play(id);
            requests.lines.clear();
            requests.speeds.clear();
            testsupport::LogMark mark;
            row.command(*this);
            QStringList expected;
            // The QString makes this a comparison of text; two const char pointers would be
            // compared by address. kLens1 fills two windows, with play ids 0 and 1, and the other
            // device just the first.
            for (int nPlayId : (id == QString(kLens1) ? QList<int>{0, 1} : QList<int>{0}))
                for (const QString& line : row.perLens)
                    expected << line.arg(nPlayId);
            EXPECT_EQ(requests.lines, expected);
            // The raw values are checked beside the text, which could hide a rounding. The three
            // speeds are powers of two and exact in binary, so comparing floats with == holds
            // here.
            for (float f : requests.speeds)
                EXPECT_TRUE(f == 0.125f || f == 1.0f || f == 2.0f) << f;
            if (QString(row.name) == "seek") {
                // fromSecsSinceEpoch() gives the machine's local time, so the expected log text
                // follows the zone the test runs in, not the camera's.
                const QString local = QDateTime::fromSecsSinceEpoch(seekTo).toString("yyyy-MM-dd hh:mm:ss");
                EXPECT_TRUE(mark.contains("UI_PlaybackStackWidget::sig_VodSeekTo:1709600000 DT:" + local.toStdString()));
            }
        }
    }
}

// ---- results ---------------------------------------------------------------------------------

TEST_F(PlaybackWindow, resultsFromTheControllersThreadsReachThePageAndPositionsOfTheSecondLensNever)
{
    play(kLens1);
    // The lens has an id of its own, and its zone turns the times below into milliseconds.
    const QString lens0 = page()->splitView()->window(0)->boundIotId();
    // The two positions differ by a second, so the label shows which lens it followed: 07:00:01
    // from play id 1 has to be ignored, 07:00:02 from play id 0 has to appear.
    fromController(window, [&](UI_MainDlg& w) { w.slot_CurVodPosition(1, msAt(QTime(7, 0, 1), lens0)); });
    deliver();
    EXPECT_NE(timeLabel()->text(), "07:00:01");
    fromController(window, [&](UI_MainDlg& w) { w.slot_CurVodPosition(0, msAt(QTime(7, 0, 2), lens0)); });
    deliver();
    EXPECT_EQ(timeLabel()->text(), "07:00:02");

    // Month flags of the page's device reach the calendar, which then asks for the months
    // the user turns to.
    const QString shownMonth = month();
    // The flags have to come through the slot of the source chosen on the bar, which depends on
    // the state the page starts with.
    const bool bCloud = bar()->isCloud();
    fromController(window, [&](UI_MainDlg& w) {
        if (bCloud)
            w.slot_CloudMonthRecord(kLens1, shownMonth, QString(31, '1'));
        else
            w.slot_SDMonthRecord(kLens1, shownMonth, QString(31, '1'));
    });
    deliver();
    requests.lines.clear();
    bar()->calendar()->showNextMonth();
    // Worked out after the calendar has turned, so it also checks that turning leaves the bar's
    // date alone: from 2024-03-05 the request has to name 202404, and a date that had moved along
    // would give 202405.
    const QString next = bar()->GetDate().addMonths(1).toString("yyyyMM");
    EXPECT_EQ(requests.lines, QStringList{QStringLiteral("%1 month %2 %3").arg(bCloud ? "cloud" : "sd", kLens1, next)});
    bar()->calendar()->showPreviousMonth();

    // A snapshot result shows its dialog; after signing out one on its way shows nothing.
    fromController(window, [](UI_MainDlg& w) { w.slot_VodSnapShotStatus(kLens1, -1, QString()); });
    deliver();
    auto* reminder = page()->reminder();
    ASSERT_TRUE(reminder);
    EXPECT_TRUE(reminder->isVisible());
    // Called directly, so the sign-out is complete before the second result is posted. The
    // reminder pointer is used again afterwards, so the dialog has to survive signing out.
    window.slot_Logout();
    fromController(window, [](UI_MainDlg& w) { w.slot_VodSnapShotStatus(kLens1, -1, QString()); });
    deliver();
    EXPECT_FALSE(reminder->isVisible());
}

TEST_F(PlaybackWindow, pushedStatesOfThePlayingDeviceReachItsWindows)
{
    // The offline tip is compared with literal English text below, so the language has to hold
    // until the test ends.
    uikit::LanguageScope english("en-US");
    source(true);
    play(kHarbour);
    window.slot_RemainConnNumStatus(kHarbour, 0, 0);
    EXPECT_EQ(shown(w0()), "tips " + trKey("Vod OverLimit"));
    // Played again so that the tip about the connection limit is gone before the next state
    // arrives.
    play(kHarbour);
    // 2024-03-05 02:08 UTC, on the camera's clock (+08:00).
    window.slot_UpdateIotStatus(kHarbour, 3, 1709604480000);
    EXPECT_EQ(shown(w0()), "tips offline Offline: 2024-03-05 10:08");
}

TEST_F(PlaybackWindow, resultsOfTheLastDeviceQueuedBeforeTheNextIsChosenShowNothing)
{
    play(kHarbour);
    // No deliver() follows, so these results are still waiting when choose() begins; delivered
    // earlier, they would meet kHarbour on the page. The error carries just play id 0, which the
    // next device uses as well, so its arguments alone cannot show that it belongs to the old one.
    fromController(window, [](UI_MainDlg& w) {
        w.slot_VodEmpty(0, kHarbour);
        w.slot_VodPlayCompletion(kHarbour);
        w.slot_VodPlayError(0, -2, 4, "gone");
    });
    choose(kChannel);
    EXPECT_EQ(page()->iotId(), kChannel);
    EXPECT_EQ(shown(w0()), "overlay 0") << "loading the new device, nothing of the old";
    // The new device's own result applies.
    fromController(window, [](UI_MainDlg& w) { w.slot_VodEmpty(0, kChannel); });
    deliver();
    EXPECT_EQ(shown(w0()), "tips empty");
}

// ---- leaving the page, full screen, signing out ----------------------------------------------------

TEST_F(PlaybackWindow, leavingThePageEndsTheRecordingStopsBothLensesAndKeepsTheDevice)
{
    play(kLens1);
    uikit::click(barButton("pushButton_Record"));
    requests.lines.clear();
    leaveForMessages();
    // The recording has to be ended on both lenses before either is stopped. The last number of a
    // record line is the switch, 0 for off.
    EXPECT_EQ(requests.lines, QStringList({"record 0 0", "record 1 0", "stop 0", "stop 1"}));
    EXPECT_EQ(page()->iotId(), kLens1);
}

TEST_F(PlaybackWindow, fullScreenHidesTheWindowAndEachWayOutShowsItWithThePageBackInItsSlot)
{
    const struct {
        const char* name;
        std::function<void(PlaybackWindow&)> enter;
        std::function<void(PlaybackWindow&)> leave;
    } rows[] = {
        {"F11, Escape", [](PlaybackWindow& t) { uikit::pressKey(&t.window, Qt::Key_F11); },
         [](PlaybackWindow& t) { QTest::keyClick(t.page(), Qt::Key_Escape); }},
        {"the bar's button twice", [](PlaybackWindow& t) { uikit::click(t.barButton("pushButton_FullScreen")); },
         [](PlaybackWindow& t) { uikit::click(t.barButton("pushButton_FullScreen")); }},
        {"F11 twice, the hint's Escape",
         [](PlaybackWindow& t) {
             uikit::pressKey(&t.window, Qt::Key_F11);
             // The second F11 reaches the window when it is already hidden and the page holds the
             // screen. It must not end full screen, as the checks after enter() are the same for
             // this row.
             uikit::pressKey(&t.window, Qt::Key_F11);
         },
         [](PlaybackWindow& t) { QTest::keyClick(t.page()->fullScreenTips(), Qt::Key_Escape); }},
    };
    play(kHarbour);
    // Taken before the first change, as the measure for the page's place after each return.
    const QRect slot = page()->geometry();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.enter(*this);
        // The page is now a window of its own and is exposed separately from the main window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page()));
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(page()->isWindow());
        EXPECT_EQ(page()->geometry(), page()->screen()->geometry());
        // Results go on reaching the page while it holds the screen.
        fromController(window, [&](UI_MainDlg& w) { w.slot_CurVodPosition(0, msAt(QTime(8, 0, 3), kHarbour)); });
        deliver();
        EXPECT_EQ(timeLabel()->text(), "08:00:03");

        row.leave(*this);
        deliver();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(page()->isWindow());
        // The menu reaches pages by their index in the stack, so the page has to return to its old
        // index and not to the end.
        EXPECT_EQ(stack()->indexOf(page()), DISPLAY_PLAYBACK);
        EXPECT_EQ(stack()->currentWidget(), page());
        EXPECT_EQ(page()->geometry(), slot);
        EXPECT_FALSE(page()->fullScreenTips()->isVisible());
        // Puts the label back to 08:00:00. Otherwise the next row would find 08:00:03 left over
        // from this one, and its check would pass even if no result arrived in full screen.
        fromController(window, [&](UI_MainDlg& w) { w.slot_CurVodPosition(0, msAt(QTime(8, 0, 0), kHarbour)); });
        deliver();
    }
}

TEST_F(PlaybackWindow, signingOutInFullScreenLeavesTheWindowHiddenOnTheLivePageAndStopsPlayback)
{
    play(kHarbour);
    uikit::pressKey(&window, Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page()));
    // Installed once full screen has hidden the window, so that it counts just what signing out
    // does.
    ShowCounter shows(&window);
    requests.lines.clear();
    window.slot_Logout();
    deliver();
    EXPECT_EQ(shows.nShown, 0) << "the login window is not covered";
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(page()->isWindow());
    EXPECT_EQ(stack()->indexOf(page()), DISPLAY_PLAYBACK);
    EXPECT_EQ(stack()->currentIndex(), DISPLAY_LIVE);
    EXPECT_FALSE(page()->fullScreenTips()->isVisible());
    EXPECT_EQ(requests.with("stop"), QStringList{"stop 0"});
    // Signing out forgets the device, unlike leaving the page, which keeps it.
    EXPECT_EQ(page()->iotId(), QString());

    // Signed in again, the page shows no trace and F11 takes the screen once more.
    std::string error;
    ASSERT_TRUE(playbacktest::refresh(playbacktest::kPlayback, &error)) << error;
    // Signing out left the window hidden, so it has to be shown again before its menu can be
    // clicked.
    window.show();
    window.UpdateDeviceList(playbacktest::deviceList());
    uikit::click(child<QPushButton>(menuBar(), "pushButton_Playback"));
    EXPECT_EQ(shown(w0()), "tips " + trKey("Vod ChooseDevice"));
    uikit::pressKey(&window, Qt::Key_F11);
    EXPECT_FALSE(window.isVisible());
    QTest::keyClick(page(), Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
