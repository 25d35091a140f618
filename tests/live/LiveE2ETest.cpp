// The live page end to end, in one process made by the composition root's own code under a
// virtual X server: a user signs in to the live25 account at the login window, picks the
// layout of 25 and drags the tree's cameras onto the grid; all 25 play through the test
// cloud, each window showing its own camera's number, a snapshot (of the focused camera's
// picture) and a recording of the focused camera are saved and shown, a stream choice
// restarts only that camera, the tool bar follows the controller when the focused
// camera's stream is cut while recording, sound and talk reach only the focused camera and
// outlast a loss elsewhere, a masking push shutters only its window, a held PTZ move
// repeats until its own camera reports the limit, full screen keeps every view moving, a
// forced sign-out stops every play and signing in again brings the layout back. Its grabs
// of the 25 windows playing and of full screen join the gallery.

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "BL/BL_LivePlayControl.h"
#include "Common/ConfigMgr.h"
#include "Common/Translate.h"
#include "Gallery.h"
#include "LiveTestSupport.h"
#include "MainTestSupport.h"
#include "QtWait.h"
#include "SoundServer.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveFlowBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveResolution.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveStackWidget.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_PTZ.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

namespace {

// Both sign-ins of the test use this account, and pushProperty names its id, so a pushed state
// goes to the account the window is signed in to.
const maintest::Account kLive25 = {"live25@example.com", "Live#pass-2525", 49, "eu", "DE", "acc-live25", "u-live25"};

// Pads the number to two digits: camera(7) is "cam07" and camera(25) is "cam25". The result is
// compared with tree row ids and device ids, so the padding has to match theirs.
QString camera(int n)
{
    return QStringLiteral("cam%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The cloud's count of live sessions for the device, ended ones included. It only means something
// as a difference: read it before an action, and one more afterwards is one new play.
int liveSessions(const QString& sIotId)
{
    return livetest::liveSessions(sIotId.toStdString(), maintest::cloud());
}

// Counts the connections open at this moment, unlike liveSessions, so it can fall back to 0 when
// the plays stop.
int openLiveConnections()
{
    return livetest::openLiveConnections(maintest::cloud());
}

// Cuts the device's live streams at the cloud, as a lost connection does.
void cutStream(const QString& sIotId)
{
    Json::Value body;
    body["device"] = sIotId.toStdString();
    // Exactly one stream has to be cut: 0 would mean the device was not playing, 2 that it had a
    // stream too many. A failed ASSERT leaves only this helper, and the caller goes on.
    ASSERT_EQ(maintest::cloud().control("/control/media/cut", body)["cut"].asInt(), 1) << sIotId.toStdString();
}

// A device's live state as the channel pushes it.
void pushProperty(const QString& sIotId, const char* item, int value)
{
    Json::Value body;
    body["kind"] = "properties";
    body["account"] = kLive25.id;
    body["iotId"] = sIotId.toStdString();
    body["items"][item]["value"] = value;
    body["items"][item]["time"] = Json::Int64(1700000000000);
    // At least one client must have been there to take the push; otherwise the caller's wait would
    // time out far from the cause.
    ASSERT_FALSE(maintest::cloud().control("/control/events/push", body)["clients"].empty());
}

// The PTZ calls the gateway accepted for the device: "start" or "stop" each, oldest first.
QStringList ptzCalls(const QString& sIotId)
{
    QStringList calls;
    // The list covers the calls of more than one device, so it is filtered by iotId here; the
    // order is kept because the PTZ step looks at the last entry.
    const Json::Value accepted = maintest::cloud().controlGet("/control/live_actions")["calls"];
    for (const Json::Value& call : accepted) {
        if (call["iotId"].asString() != sIotId.toStdString())
            continue;
        const std::string what = call["identifier"].asString();
        // A start keeps its speed in the text, so speed 1 reads "start 1" and a start at another
        // speed does not match it. Calls with other identifiers are left out.
        if (what == "StartPTZAction")
            calls << QStringLiteral("start %1").arg(call["args"]["Speed"].asInt());
        else if (what == "StopPTZAction")
            calls << QStringLiteral("stop");
    }
    return calls;
}

// The styles of the tool bar's buttons and which of them may be clicked, as a user sees it.
QStringList barLook(UI_LiveBar* bar)
{
    // The camera the bar stands for comes first, so two looks differ when the focus has moved,
    // even if the buttons look the same.
    QStringList look{bar->iotId()};
    // findChildren walks the object tree in a fixed order while the tree stays as it is, which is
    // what lets two looks be compared as plain lists.
    for (UI_PushButton* button : bar->findChildren<UI_PushButton*>())
        look << QStringLiteral("%1 %2 %3 %4")
                    .arg(button->objectName())
                    .arg(button->buttonStyle())
                    .arg(button->isEnabled())
                    .arg(button->isVisible());
    return look;
}

// The window shows its lens-shutter page.
bool showsShutter(UI_Live* live)
{
    const auto* tips = live->findChild<UI_LiveTips*>();
    // The stack keeps its current page while hidden, so the page index counts only together with
    // the visibility of the tips.
    return tips && tips->isVisible()
        && tips->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex() == 2;
}

// This process's sound outputs on the sound server that hold more than 100 ms of sound
// not yet played: the ones fed now. A fed output holds about its half second; a starved
// one nothing, or a scrap below a period.
int fedOutputs()
{
    int fed = 0;
    // The process id keeps the sound of other programs on the server out of the count. The limit
    // is in microseconds, and each comparison adds 1 or 0.
    for (const testsupport::SoundInput& input : testsupport::soundInputsOf(QCoreApplication::applicationPid()))
        fed += input.bufferedUs > 100000;
    return fed;
}

// A recording is taken to be running while the window's overlay is visible; a window that has no
// such overlay counts as not recording.
bool recordTimeShown(UI_Live* live)
{
    const auto* overlay = live->findChild<UI_LiveFlowBar*>();
    return overlay && overlay->isVisible();
}

// Grabs the screen at the widget's global rectangle instead of rendering the widget, so the test
// judges what a user sees, including whatever lies on top.
QImage onScreen(QWidget& widget)
{
    return uikit::grabScreen(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}

// A picture of camera n's own live clip at the cloud (its smaller stream; both draw the
// number alike), for cam01..cam25.
QMap<int, QImage> cameraPictures()
{
    QMap<int, QImage> pictures;
    const Json::Value clips = maintest::cloud().controlGet("/control/media/info")["live_clips"];
    for (int n = 1; n <= 25; ++n) {
        const QImage picture = livetest::firstPicture(maintest::cloud(), clips[camera(n).toStdString()]["1"].asString());
        // A picture that fails to load is reported but still stored as a null image, so one bad
        // clip does not hide the result for the others.
        EXPECT_FALSE(picture.isNull()) << camera(n).toStdString();
        pictures.insert(n, picture);
    }
    return pictures;
}

// The picture a window's view shows in a grab of `shown`, its bars left out.
QImage pictureOf(const QImage& grab, QWidget& shown, UI_Live* live, const QSize& picture)
{
    auto* view = live->findChild<QOpenGLWidget*>();
    // Without a view there is nothing to cut out, and the null image returned makes the caller's
    // check fail instead of crashing.
    if (!view)
        return {};
    // The area is worked out in the view's own coordinates and then moved into those of `shown`,
    // whose top left corner is the grab's origin. With a view at (200, 100) in the grid and a
    // picture starting at (0, 10) in the view, the copy starts at (200, 110).
    const QRect area = livetest::pictureArea(view->size(), picture);
    return grab.copy(area.translated(view->mapTo(&shown, QPoint(0, 0))));
}

// The grab in the gallery's live screens, in the language the run shows.
void intoGallery(const QImage& grab, const char* name)
{
    EXPECT_FALSE(gallery::addFromTest(grab, "live", name, ConfigMgr::getInstance()->GetCurLanguage()).isEmpty())
        << name;
}

// Each test composes a program of its own through the member `composed`. Google Test runs
// SetUpTestSuite before it builds the first fixture, so the cloud has its scenario and its clips
// before any program exists.
class LiveE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        maintest::useScenario("live25.json");
        ASSERT_TRUE(maintest::mediaPrepared());
    }

    // These accessors look their widget up again on each call, so the test holds no page or grid
    // pointer of its own across full screen and sign-out.
    UI_MainDlg& window() { return *composed.window(); }
    UI_LiveStackWidget& page() { return *uikit::child<UI_LiveStackWidget>(&window(), "swidget_Live"); }
    UI_SplitDisplay& grid() { return *page().splitDisplay(); }
    UI_Equipment& tree() { return *uikit::child<UI_Equipment>(&window(), "widget_Equipment"); }
    UI_PushButton* button(const char* name)
    {
        // Only the tool bar's children are searched. Buttons of the stream choice and of the PTZ
        // panel are looked up under their own parents instead.
        return uikit::child<UI_PushButton>(page().liveBar(), QString::fromLatin1(name));
    }

    maintest::Composed composed;
};

TEST_F(LiveE2E, twentyFiveCamerasDraggedFromTheTreePlayAndASignOutStopsEveryOne)
{
    // The pictures are the references for the showsMark checks: a window's picture is held against
    // the whole set to tell which camera it shows.
    const QMap<int, QImage> cameras = cameraPictures();
    // pictureOf uses this size to work out where the bars lie in each view.
    const QSize clipSize(640, 360);
    // Created before the sign-in so that no first frame is missed. It runs on to the end of the
    // test, so later steps note its count first and look only at what came after.
    QSignalSpy firstFrames(composed.parts().livePlay, &BL_LivePlayControl::sig_LiveFirstFrameArrived);
    ASSERT_TRUE(composed.signInAtLoginWindow(kLive25));
    // The drags go up to camera 25, so its row has to be in the tree before the first one starts.
    ASSERT_TRUE(testsupport::waitUntil([&] { return treetest::rowIdsOf(tree()).contains(camera(25)); }, 20000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));

    uikit::click(button("pushButton_DSP25"));
    ASSERT_EQ(grid().splitCount(), 25);
    // The target of each drag is the grid as a whole, not a single window, so the order of the
    // drops decides the place: cam01 goes to window 0 and cam25 to window 24.
    for (int n = 1; n <= 25; ++n) {
        QCursor::setPos(grid().mapToGlobal(grid().rect().center()));
        uikit::dragInWindow(treetest::revealRow(tree(), camera(n)), &grid());
    }
    for (int n = 1; n <= 25; ++n)
        EXPECT_EQ(grid().liveAt(n - 1)->getLastIotId(), camera(n)) << "dropped into the next free window";

    {
        SCOPED_TRACE("25 first frames");
        // This counts signals, not windows: a window that reported twice would count twice. The
        // checks of each window's picture below close that gap.
        ASSERT_TRUE(testsupport::waitUntil([&] { return firstFrames.count() >= 25; }, 60000)) << firstFrames.count();
        uikit::settle(300);
        // Two grabs 1.5 s apart prove movement: a window that stopped after its first frame would
        // look the same in both.
        const QImage before = onScreen(grid());
        uikit::settle(1500);
        const QImage after = onScreen(grid());
        for (UI_Live* live : grid().liveList())
            EXPECT_TRUE(livetest::differs(before, after, live->geometry())) << live->getLastIotId().toStdString();
        // Movement alone would not notice two windows with swapped streams, so each picture must
        // also carry the number of the camera dropped there.
        for (int n = 1; n <= 25; ++n)
            EXPECT_TRUE(livetest::showsMark(pictureOf(after, grid(), grid().liveAt(n - 1), clipSize), n, cameras))
                << "window " << n;
        EXPECT_TRUE(button("pushButton_Photo")->isEnabled()) << "the focused window has its first frame";
        intoGallery(onScreen(window()), "e2e_main_25_playing");
        // An exact count: a window that opened a second stream would make it 26 although the
        // pictures look right.
        EXPECT_EQ(openLiveConnections(), 25) << "one stream open per window";
    }

    {
        SCOPED_TRACE("snapshot of the focused camera");
        // Index 6 holds cam07. The focus stays on it until the sign-out, so index 6, camera(7) and
        // the tool bar mean the same camera in the steps below.
        uikit::clickInWindow(grid().liveAt(6));
        ASSERT_EQ(page().liveBar()->iotId(), camera(7));
        auto* reminder = page().reminder();
        uikit::click(button("pushButton_Photo"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return reminder->isVisible(); }, 10000));
        EXPECT_EQ(uikit::child<QLabel>(reminder, "label_Title")->text(), trKey("Live Save Success"));
        // The reminder is centred on the page and then raised by 50. With the page at (100, 50)
        // and 1000 x 800 in size, a reminder of 300 x 100 belongs at x = 100 + 500 - 150 = 450 and
        // y = 50 + 400 - 50 - 50 = 350.
        const QPoint g = page().mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(reminder->pos(), QPoint(g.x() + page().width() / 2 - reminder->width() / 2,
                                          g.y() + page().height() / 2 - reminder->height() / 2 - 50));
        // QDir::Time sorts the newest first, so the first entry is the snapshot just taken even if
        // the folder held older ones.
        const QFileInfoList shots =
            QDir(ConfigMgr::getInstance()->GetPhotoPath()).entryInfoList({"*.jpg"}, QDir::Files, QDir::Time);
        ASSERT_FALSE(shots.isEmpty());
        const QImage shot(shots.first().absoluteFilePath());
        ASSERT_FALSE(shot.isNull()) << "a JPEG that decodes";
        EXPECT_TRUE(livetest::showsMark(shot, 7, cameras)) << "the focused camera's picture";
        // Hidden by hand so that the next wait for a visible reminder cannot be met by this old
        // one. The later steps hide it for the same reason.
        reminder->hide();
    }

    {
        SCOPED_TRACE("recordings of the focused camera: 3 s is too short, 6 s is kept");
        auto* reminder = page().reminder();
        QLabel* text = uikit::child<QLabel>(reminder, "label_Text");
        const QDir videos(ConfigMgr::getInstance()->GetVideoPath());
        // The short recording has to come first: its check expects an empty video folder, which
        // would fail once the 6 s recording has left its files there.
        for (const int ms : {3000, 6000}) {
            uikit::click(button("pushButton_Record"));
            uikit::settle(ms);
            // The same button ends what it started; the reminder's text then tells which way the
            // recording went.
            uikit::click(button("pushButton_Record"));
            ASSERT_TRUE(testsupport::waitUntil([&] { return reminder->isVisible(); }, 10000)) << ms;
            EXPECT_EQ(text->text(), trKey(ms == 3000 ? "Live Record too short" : "Live Video Saved")) << ms;
            if (ms == 3000) {
                EXPECT_TRUE(videos.entryList(QDir::Files).isEmpty()) << "the short one is gone with its picture";
            }
            reminder->hide();
        }
        const QFileInfoList clips = videos.entryInfoList({"*.mp4"}, QDir::Files, QDir::Time);
        ASSERT_FALSE(clips.isEmpty());
        EXPECT_GT(clips.first().size(), 0);
        // completeBaseName drops only the last suffix, so "a.b.mp4" leads to "a.b.jpg" in the same
        // folder.
        EXPECT_TRUE(QFileInfo::exists(clips.first().absolutePath() + "/" + clips.first().completeBaseName() + ".jpg"))
            << "the picture beside it";
        reminder->hide();
    }

    {
        SCOPED_TRACE("stream choice: only the focused window restarts");
        // Indexed by camera number, 1 to 25; element 0 stays unused.
        int before[26] = {};
        for (int n = 1; n <= 25; ++n)
            before[n] = liveSessions(camera(n));
        const int frames = firstFrames.count();
        // Picks whichever stream the window does not show now, so the click is a real change: type
        // 0 gives 1 and the HQ button, any other type gives 0 and the SQ button.
        const int other = grid().liveAt(6)->getResolutionType() == 0 ? 1 : 0;
        button("pushButton_Resolution")->click();
        uikit::click(uikit::child<QPushButton>(page().liveBar()->liveResolution(),
                                               other == 0 ? "pushButton_SQ" : "pushButton_HQ"));
        // Only signals after the noted count are searched, because window 6 already reported a
        // first frame when it began to play.
        ASSERT_TRUE(testsupport::waitUntil([&] { return firstFrames.mid(frames).contains(QList<QVariant>{6}); }, 20000));
        // The comparison is exact for each camera: cam07 gains one session and the other 24 gain
        // none.
        for (int n = 1; n <= 25; ++n)
            EXPECT_EQ(liveSessions(camera(n)), before[n] + (n == 7 ? 1 : 0)) << camera(n).toStdString();
        EXPECT_EQ(grid().liveAt(6)->getResolutionType(), other);
        // The button's style follows the stream type, 19 for type 0 and 20 for type 1. It is
        // waited for, as the bar may change later than the first frame arrives.
        EXPECT_TRUE(testsupport::waitUntil([&] { return button("pushButton_Resolution")->buttonStyle() == 19 + other; }, 5000));
    }

    {
        SCOPED_TRACE("record, the focused camera's stream cut: the bar follows, a click after the reconnect records once");
        // Both spies start empty here, so the counts and the search for window 6 below see only
        // what the cut and the clicks cause.
        QSignalSpy records(composed.parts().livePlay, &BL_LivePlayControl::sig_LiveRecordStatus);
        QSignalSpy frames(composed.parts().livePlay, &BL_LivePlayControl::sig_LiveFirstFrameArrived);
        UI_Live* k = grid().liveAt(6);
        ASSERT_TRUE(testsupport::waitUntil([&] { return button("pushButton_Record")->isEnabled(); }, 5000))
            << "the page has the restarted window's first frame";
        uikit::click(button("pushButton_Record"));
        // In these checks style 8 is the button while recording and 7 the button at rest.
        ASSERT_EQ(button("pushButton_Record")->buttonStyle(), 8);
        ASSERT_TRUE(testsupport::waitUntil([&] { return recordTimeShown(k); }, 5000));
        cutStream(camera(7));
        // Nobody clicks between the cut and this signal, so the report can only come from the
        // controller ending the recording by itself.
        ASSERT_TRUE(testsupport::waitUntil([&] { return records.count() >= 1; }, 10000));
        EXPECT_EQ(records.count(), 1);
        EXPECT_EQ(records.last().at(0).toString(), camera(7));
        // Gives the page time to take in the controller's signal before the bar is looked at.
        uikit::settle(100);
        EXPECT_EQ(button("pushButton_Record")->buttonStyle(), 7) << "the controller ended it";
        EXPECT_TRUE(button("pushButton_Resolution")->isEnabled());
        EXPECT_FALSE(recordTimeShown(k));
        page().reminder()->hide();

        ASSERT_TRUE(testsupport::waitUntil([&] { return frames.contains(QList<QVariant>{6}); }, 20000))
            << "the window comes back by itself";
        EXPECT_EQ(liveSessions(camera(7)), 3) << "played, restarted with the other size, reconnected";
        // The first frame reaches the page queued, after the controller's signal.
        ASSERT_TRUE(testsupport::waitUntil([&] { return button("pushButton_Record")->isEnabled(); }, 5000));
        uikit::click(button("pushButton_Record"));
        EXPECT_EQ(button("pushButton_Record")->buttonStyle(), 8);
        EXPECT_TRUE(testsupport::waitUntil([&] { return recordTimeShown(k); }, 5000)) << "a recording runs";
        // Far shorter than the 3 s recording that was refused above, so nothing is expected to be
        // kept. Its end is still reported, and only the number of reports matters here.
        uikit::settle(500);
        uikit::click(button("pushButton_Record"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return records.count() >= 2; }, 10000));
        // The extra wait gives an unwanted third report time to show up before the count is
        // compared.
        uikit::settle(300);
        EXPECT_EQ(records.count(), 2) << "one click started one recording, the next ended it";
        EXPECT_EQ(button("pushButton_Record")->buttonStyle(), 7);
        EXPECT_FALSE(recordTimeShown(k));
        page().reminder()->hide();
    }

    {
        SCOPED_TRACE("sound and talk of the focused camera; a loss elsewhere leaves the buttons");
        QSignalSpy mutes(composed.parts().livePlay, &BL_LivePlayControl::sig_LiveMuteStatus);
        QSignalSpy frames(composed.parts().livePlay, &BL_LivePlayControl::sig_LiveFirstFrameArrived);
        // The baseline for the sound checks: if an output were fed already, the count of 1 below
        // would not point to the focused window.
        EXPECT_EQ(fedOutputs(), 0) << "every window muted";
        uikit::click(button("pushButton_SoundOff"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return button("pushButton_SoundOff")->buttonStyle() == 11; }, 5000));
        EXPECT_EQ(mutes.count(), 1);
        // The second value says whether the device is muted, so false means that its sound is on.
        EXPECT_EQ(mutes.last(), (QList<QVariant>{camera(7), false})) << "only the focused camera sounds";
        EXPECT_TRUE(testsupport::waitUntil([] { return fedOutputs() == 1; }, 5000)) << "the focused window's output";
        // Looks again over 600 ms to catch a second output that starts late. The limit is "at most
        // 1" because the one output may run low for a moment between feeds.
        for (int look = 0; look < 3; ++look) {
            uikit::settle(200);
            EXPECT_LE(fedOutputs(), 1) << "never a second one";
        }

        uikit::click(button("pushButton_Microphone"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return button("pushButton_Microphone")->buttonStyle() == 10; }, 10000));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return livetest::talkBytes(camera(7).toStdString(), maintest::cloud()) > 0; }, 10000))
            << "the talk reaches the focused camera";
        // The talk must not spread: the other 24 cameras have to show no talk bytes at all.
        for (int n = 1; n <= 25; ++n) {
            if (n != 7) {
                EXPECT_EQ(livetest::talkBytes(camera(n).toStdString(), maintest::cloud()), 0) << n;
            }
        }

        // Taken while sound and talk are both on, so that the comparison after the loss covers the
        // buttons in their switched state.
        const QStringList talking = barLook(page().liveBar());
        cutStream(camera(3));
        // Window 2 holds cam03. The spy was made in this step, so a first frame from it can only
        // belong to the reconnect.
        ASSERT_TRUE(testsupport::waitUntil([&] { return frames.contains(QList<QVariant>{2}); }, 20000))
            << "the other window comes back";
        // This mute report really was sent, which gives the next check its weight: the bar must
        // ignore it because it names cam03 and not cam07.
        EXPECT_TRUE(mutes.contains(QList<QVariant>{camera(3), true})) << "the lost window reported itself muted";
        EXPECT_EQ(barLook(page().liveBar()), talking);

        uikit::click(button("pushButton_Microphone"));
        EXPECT_TRUE(testsupport::waitUntil([&] { return button("pushButton_Microphone")->buttonStyle() == 9; }, 10000));
        // The sound was switched on before the talk began, yet the end of the talk leaves the
        // camera muted: style 12 here, 11 while it sounded.
        EXPECT_TRUE(testsupport::waitUntil([&] { return button("pushButton_SoundOff")->buttonStyle() == 12; }, 5000))
            << "the end of the talk mutes it again";
        EXPECT_TRUE(testsupport::waitUntil([] { return fedOutputs() == 0; }, 5000)) << fedOutputs();
    }

    {
        SCOPED_TRACE("masking pushed for an unfocused camera: its shutter page, the bar unchanged");
        QSignalSpy frames(composed.parts().livePlay, &BL_LivePlayControl::sig_LiveFirstFrameArrived);
        const QStringList before = barLook(page().liveBar());
        // Window 8 holds cam09, which does not have the focus.
        UI_Live* masked = grid().liveAt(8);
        pushProperty(camera(9), "OneClickMasking", 1);
        ASSERT_TRUE(testsupport::waitUntil([&] { return showsShutter(masked); }, 10000));
        EXPECT_EQ(barLook(page().liveBar()), before);
        EXPECT_EQ(page().liveBar()->iotId(), camera(7));
        pushProperty(camera(9), "OneClickMasking", 0);
        // Opening the lens has to start a new play, so the proof is a new first frame of window 8
        // and not just the shutter page going away.
        EXPECT_TRUE(testsupport::waitUntil([&] { return frames.contains(QList<QVariant>{8}); }, 20000))
            << "the lens open again plays again";
        EXPECT_FALSE(showsShutter(masked));
        EXPECT_EQ(barLook(page().liveBar()), before);
    }

    {
        SCOPED_TRACE("PTZ held: the starts repeat; another camera's limit does nothing, its own stops once");
        UI_PTZ* ptz = page().ptzPanel();
        uikit::click(button("pushButton_PTZ"));
        ASSERT_TRUE(ptz->isVisible());
        ASSERT_EQ(ptz->iotId(), camera(7));
        // The timer is found by its object name so that the test can fire it itself instead of
        // holding the button for several real periods.
        auto* repeat = ptz->findChild<QTimer*>(QStringLiteral("m_pMoveTimer"));
        auto* left = uikit::child<QPushButton>(ptz, "pushBtn_Left");
        // Pressed and not released until the end of the step, so a stop that is seen before then
        // cannot come from letting go.
        uikit::press(left);
        // The press gives one start and the two firings one each, which makes the three that
        // onlyStarts asks for at least.
        uikit::fire(repeat, 2);
        // Starts only, at the device's speed (the repeat timer may add its own).
        const auto onlyStarts = [](const QStringList& calls) {
            // The number of "start 1" entries equals the length of the list only if there is no
            // stop and no other speed in it.
            return calls.size() >= 3 && calls.count(QStringLiteral("start 1")) == calls.size();
        };
        ASSERT_TRUE(testsupport::waitUntil([&] { return onlyStarts(ptzCalls(camera(7))); }, 10000))
            << ptzCalls(camera(7)).join(", ").toStdString();

        pushProperty(camera(8), "Get_PTZ_Status", 1);
        // Time for a wrong stop to reach the cloud; checking at once would pass even if the panel
        // had reacted to cam08.
        uikit::settle(800);
        EXPECT_TRUE(repeat->isActive()) << "still moving";
        EXPECT_TRUE(onlyStarts(ptzCalls(camera(7))));
        EXPECT_TRUE(ptzCalls(camera(8)).isEmpty());

        pushProperty(camera(7), "Get_PTZ_Status", 1);
        ASSERT_TRUE(testsupport::waitUntil([&] { return ptzCalls(camera(7)).contains("stop"); }, 10000));
        EXPECT_FALSE(repeat->isActive());
        // Waits longer than one repeat period, so a repeat that was still running would have added
        // a start after the stop.
        uikit::settle(UI_PTZ::kRepeatMs + 200);
        // Copied before the button is released, so the single stop counted here is the one the
        // limit caused.
        const QStringList calls = ptzCalls(camera(7));
        EXPECT_EQ(calls.count("stop"), 1);
        EXPECT_EQ(calls.last(), "stop") << "no start after it";
        uikit::release(left);
        uikit::click(button("pushButton_PTZ"));
        EXPECT_FALSE(ptz->isVisible());
    }

    {
        SCOPED_TRACE("full screen three times");
        // Repeated because moving the page out of the main window and back could break the views
        // on a later round only.
        for (int round = 0; round < 3; ++round) {
            uikit::click(button("pushButton_FullScreen"));
            // In full screen the page becomes a top-level window of its own, while the main window
            // is hidden.
            ASSERT_TRUE(page().isWindow());
            EXPECT_FALSE(window().isVisible());
            uikit::settle(500);
            const QImage before = onScreen(page());
            uikit::settle(1200);
            const QImage after = onScreen(page());
            if (round == 0)
                intoGallery(after, "e2e_full_screen");
            // The grab is of the page and not of the grid, so each window's rectangle is mapped
            // into the page's coordinates first.
            for (UI_Live* live : grid().liveList())
                EXPECT_TRUE(livetest::differs(before, after, QRect(live->mapTo(&page(), QPoint(0, 0)), live->size())))
                    << round << " " << live->getLastIotId().toStdString();
            uikit::pressKey(&page(), Qt::Key_Escape);
            EXPECT_FALSE(page().isWindow());
            EXPECT_TRUE(window().isVisible());
        }
    }

    {
        SCOPED_TRACE("forced sign-out");
        ASSERT_TRUE(composed.forceOut());
        // The cloud's own count shows that the streams have really ended, not just that the page
        // has cleared its windows.
        EXPECT_TRUE(testsupport::waitUntil([] { return openLiveConnections() == 0; }, 5000)) << openLiveConnections();
        EXPECT_EQ(grid().splitCount(), UI_SplitDisplay::kDefaultSplitCount);
        EXPECT_FALSE(button("pushButton_Photo")->isEnabled());
        for (UI_Live* live : grid().liveList())
            EXPECT_EQ(live->getLastIotId(), QString());
    }

    {
        SCOPED_TRACE("signed in again: the layout comes back, no player more");
        // The first-frame spy still holds the signals of the earlier steps, so the 25 new ones are
        // counted from here.
        const int frames = firstFrames.count();
        int before[26] = {};
        for (int n = 1; n <= 25; ++n)
            before[n] = liveSessions(camera(n));
        ASSERT_TRUE(composed.signInAtLoginWindow(kLive25));
        ASSERT_TRUE(testsupport::waitUntil([&] { return firstFrames.count() >= frames + 25; }, 60000));
        EXPECT_EQ(grid().splitCount(), 25);
        EXPECT_EQ(button("pushButton_DSP25")->buttonStyle(), 36);
        // A superfluous second play might begin a little later than the first frames; this wait
        // lets it show in the session counts.
        uikit::settle(500);
        for (int n = 1; n <= 25; ++n) {
            EXPECT_EQ(grid().liveAt(n - 1)->getLastIotId(), camera(n));
            // Exactly one session more for each camera: none would mean the window was not
            // restored, two that it was started twice.
            EXPECT_EQ(liveSessions(camera(n)), before[n] + 1) << "one play each: " << camera(n).toStdString();
        }
    }
}

}  // namespace
