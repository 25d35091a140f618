// The alarm-message page in the whole composition against the test cloud, as a user meets
// it: signed in, page 2 chosen in the top bar, a device double-clicked in the tree; marks
// and deletions that outlive the composition; a forced sign-out while the message detail
// is open; the event's clip played by the players the composition makes (under a virtual X
// server, as the client draws it).

#include <algorithm>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include "Common/DisplayWidgetStyle.h"
#include "EventDays.h"
#include "LogCapture.h"
#include "MainTestSupport.h"
#include "QtWait.h"
#include "TileLook.h"
#include "TreeRig.h"
#include "UI/Login/UI_MainLogin.h"
#include "CRenderYuv420p.h"
#include "Common/Translate.h"
#include "RenderViewMgr.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgPlayback.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgStackWidget.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgVideo.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgView.h"
#include "UI/MainWindow/UI_ForceLogout.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_VodEmpty.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

using maintest::cloud;
using messagetest::showsItsPicture;
using messagetest::tilesShown;
using testsupport::waitUntil;
using uikit::child;

namespace {

// The account of the message area's scenario (tests/message/scenario.json), which the
// program's cloud takes in place of its own accounts and devices.
const maintest::Account kMay = {"may@example.com", "May#pass-2024", 49, "eu", "DE", "acc-may", "u-may"};
// A camera with cloud service and a card, and one with only its card.
const char* const kCamera = "may-yard";
const char* const kCellar = "may-cellar";

// Noon of the day the page shows first, on the devices' clock (+08:00).
QDateTime noon()
{
    return messagetest::noonOf(QDate::currentDate());
}

// A cloud recording that begins where the clip of an event at `event` begins (5 s before
// it), so its whole clip plays.
Json::Value recordingAround(const std::string& name, const QDateTime& event, const std::string& clip)
{
    Json::Value r;
    r["fileName"] = name;
    r["beginTimeUTC"] = messagetest::isoUtc(event.addSecs(-5));
    r["endTimeUTC"] = messagetest::isoUtc(event.addSecs(25));
    r["clip"] = clip;
    return r;
}

// The scenario with the camera's twenty messages a minute apart up to noon, each with a
// picture the cloud serves: the newest inside a red recording, the next outside every
// recording, the third inside a recording of the moving pattern; and the cellar camera's
// one message at noon inside a green span of its card.
void loadScenario()
{
    Json::Value scenario = maintest::jsonFile(MESSAGE_SCENARIO);
    testsupport::forbid(kMay.password);
    scenario["events"][kCamera] = messagetest::minuteEvents(noon(), "yard-", 20, Json::Value("pattern2"));
    scenario["events"][kCellar] = messagetest::minuteEvents(noon(), "cellar-", 1, Json::Value("pattern5"));
    Json::Value& recordings = scenario["media"]["recordings"][kCamera];
    recordings.append(recordingAround("yard-red.mp4", noon(), "solid-red.mp4"));
    recordings.append(recordingAround("yard-pattern.mp4", noon().addSecs(-120), "record.mp4"));
    Json::Value span;
    span["BeginTime"] = Json::Int64(noon().toSecsSinceEpoch() - 5);
    span["EndTime"] = Json::Int64(noon().toSecsSinceEpoch() + 25);
    span["Type"] = 1;
    span["clip"] = "solid-green.mp4";
    scenario["media"]["sd_spans"][kCellar].append(span);
    cloud().loadScenario(scenario);
}

UI_MsgStackWidget* messagePage(UI_MainDlg* window)
{
    return child<UI_MsgStackWidget>(window, "swidget_Message");
}

bool unread(const UI_MsgView* tile)
{
    return !child<QLabel>(tile, "label_Read")->isHidden();
}

// Signed in at the login window, the message page chosen in the top bar, the device
// double-clicked in the tree: waits until its first page of `tiles` tiles is shown.
bool openMessagesOf(maintest::Composed& composed, const QString& sIotId = kCamera, int tiles = 15)
{
    if (!composed.signInAtLoginWindow(kMay))
        return false;
    UI_MainDlg* window = composed.window();
    uikit::click(child<QPushButton>(window, "pushButton_Message"));
    if (child<QStackedWidget>(window, "stackedWidget")->currentIndex() != DISPLAY_MESSAGE)
        return false;
    auto* tree = child<UI_Equipment>(window, "widget_Equipment");
    if (!waitUntil([&] { return treetest::rowIdsOf(*tree).contains(sIotId); }, 15000))
        return false;
    uikit::doubleClickInWindow(treetest::revealRow(*tree, sIotId));
    return waitUntil([&] { return tilesShown(messagePage(window)).size() == tiles; }, 15000);
}

class MessageWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadScenario(); }
};

TEST_F(MessageWindowTest, aDeviceDoubleClickedOnPageTwoShowsFifteenTilesWithTheirServedPictures)
{
    maintest::Composed composed;
    ASSERT_TRUE(openMessagesOf(composed));
    const QList<UI_MsgView*> tiles = tilesShown(messagePage(composed.window()));
    EXPECT_TRUE(waitUntil([&] { return std::all_of(tiles.begin(), tiles.end(), showsItsPicture); }, 15000));
}

// Marks and deletions go through the window's relay into the store while the page reads it
// again right after; the next composition reads them back from "Wex.db".
TEST_F(MessageWindowTest, messagesMarkedReadOrDeletedStaySoInTheNextComposition)
{
    QStringList marked;
    QString deleted;
    {
        maintest::Composed first;
        ASSERT_TRUE(openMessagesOf(first));
        UI_MsgStackWidget* page = messagePage(first.window());
        QList<UI_MsgView*> tiles = tilesShown(page);
        ASSERT_TRUE(unread(tiles.at(1)) && unread(tiles.at(4)));
        marked << tiles.at(1)->GetEventId() << tiles.at(4)->GetEventId();
        uikit::click(child<QPushButton>(tiles.at(1), "pushButton_Check"));
        uikit::click(child<QPushButton>(tiles.at(4), "pushButton_Check"));
        uikit::click(child<QPushButton>(page, "pushButton_Read"));
        tiles = tilesShown(page);  // the page is filled again
        EXPECT_FALSE(unread(tiles.at(1)) || unread(tiles.at(4))) << "shown read at once";

        deleted = tiles.at(9)->GetEventId();
        uikit::click(child<QPushButton>(tiles.at(9), "pushButton_Check"));
        uikit::click(child<QPushButton>(page, "pushButton_Delete"));
        QWidget* confirmation = uikit::shownWindow("UI_DeleteMsgWidget");
        ASSERT_TRUE(confirmation);
        uikit::click(child<QPushButton>(confirmation, "pushButton_Delete"));
        tiles = tilesShown(page);
        ASSERT_EQ(tiles.size(), 15) << "the next message moves up";
        EXPECT_TRUE(std::none_of(tiles.begin(), tiles.end(), [&](UI_MsgView* t) { return t->GetEventId() == deleted; }));
    }
    maintest::Composed second;
    ASSERT_TRUE(openMessagesOf(second));
    QStringList read;
    QStringList shown;
    for (const UI_MsgView* tile : tilesShown(messagePage(second.window()))) {
        shown << tile->GetEventId();
        if (!unread(tile))
            read << tile->GetEventId();
    }
    EXPECT_EQ(read, marked);
    EXPECT_FALSE(shown.contains(deleted));
}

TEST_F(MessageWindowTest, aForcedSignOutUnderTheDetailLeavesTheLoginWindowUsable)
{
    maintest::Composed composed;
    ASSERT_TRUE(openMessagesOf(composed));
    uikit::click(tilesShown(messagePage(composed.window())).at(0));
    auto* detail = uikit::topLevelOfType<UI_MsgVideo>();
    ASSERT_TRUE(detail && detail->isVisible());
    ASSERT_EQ(QApplication::activeModalWidget(), detail);

    ASSERT_TRUE(composed.forceOut());
    EXPECT_FALSE(detail->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing modal blocks the login window";
    ASSERT_TRUE(composed.parts().mainLogin->isVisible());
    EXPECT_TRUE(composed.signInAtLoginWindow(kMay)) << "the login window takes a new sign-in";
}

// ---- the event's clip, played by the message-clip controller the composition makes ----

// The centre of the message view's last frame; invalid while no view draws.
QColor clipCentre()
{
    CRenderYuv420p* view = RenderViewMgr::getInstance()->GetMsgView(0);
    if (view == nullptr || !view->isVisible() || !view->isValid())
        return QColor();
    const QImage frame = view->grabFramebuffer();
    return frame.isNull() ? QColor() : frame.pixelColor(frame.width() / 2, frame.height() / 2);
}

enum class Hue { Red, Green };

// Whether the clip's picture is of the solid clip's colour (red 0xC02828, green 0x28A048),
// whatever the colour conversion on its way to the screen moves.
bool clipShows(Hue hue)
{
    const QColor c = clipCentre();
    if (!c.isValid())
        return false;
    return hue == Hue::Red ? c.red() > c.green() + 60 && c.red() > c.blue() + 60
                           : c.green() > c.red() + 50 && c.green() > c.blue() + 30;
}

class MessageClipTest : public MessageWindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(maintest::mediaPrepared()); }

    // Opens the message of the page shown in the detail.
    UI_MsgVideo* open(const QString& sEventId)
    {
        for (UI_MsgView* tile : tilesShown(messagePage(composed.window())))
            if (tile->GetEventId() == sEventId)
                uikit::click(tile);
        auto* detail = uikit::topLevelOfType<UI_MsgVideo>();
        return detail && detail->isVisible() ? detail : nullptr;
    }
    static UI_PushButton* playButton(UI_MsgVideo* detail) { return child<UI_PushButton>(detail, "btn_play"); }
    static int tips(UI_MsgVideo* detail) { return child<UI_MsgPlayback>(detail, "widget")->TipsType(); }
    // Presses play and answers whether the clip's first frame shows `colour` within 3 s.
    static bool playsWithin3s(UI_MsgVideo* detail, Hue hue)
    {
        uikit::click(playButton(detail));
        return waitUntil([&] { return clipShows(hue); }, 3000);
    }

    maintest::Composed composed;
};

TEST_F(MessageClipTest, theClipShowsItsFirstFrameWithinThreeSecondsEndsWithVodEndAndPlaysAgain)
{
    ASSERT_TRUE(openMessagesOf(composed));
    UI_MsgVideo* detail = open("yard-0");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(playsWithin3s(detail, Hue::Red)) << "shown: " << clipCentre().name().toStdString();
    ASSERT_TRUE(waitUntil([&] { return tips(detail) == UI_PlaybackTips::kEnded; }, 20000)) << "\"Vod End\"";
    EXPECT_TRUE(playButton(detail)->isEnabled());
    EXPECT_EQ(playButton(detail)->buttonStyle(), 68) << "the play look";
    EXPECT_TRUE(playsWithin3s(detail, Hue::Red)) << "played again";
}

TEST_F(MessageClipTest, pauseStopsThePictureAndThePlayButtonGoesOn)
{
    ASSERT_TRUE(openMessagesOf(composed));
    UI_MsgVideo* detail = open("yard-2");
    ASSERT_TRUE(detail);
    uikit::click(playButton(detail));
    ASSERT_TRUE(waitUntil([&] { return clipCentre().isValid() && playButton(detail)->buttonStyle() == 69; }, 5000));
    CRenderYuv420p* view = RenderViewMgr::getInstance()->GetMsgView(0);
    const auto moving = [&] {
        const QImage before = view->grabFramebuffer();
        uikit::settle(400);
        return view->grabFramebuffer() != before;
    };
    EXPECT_TRUE(moving()) << "the pattern moves while it plays";
    uikit::click(playButton(detail));
    EXPECT_EQ(playButton(detail)->buttonStyle(), 68);
    uikit::settle(200);
    EXPECT_FALSE(moving()) << "paused";
    uikit::click(playButton(detail));
    EXPECT_TRUE(moving()) << "going on";
}

TEST_F(MessageClipTest, aCameraWithOnlyItsCardPlaysTheClipFromTheCard)
{
    ASSERT_TRUE(openMessagesOf(composed, kCellar, 1));
    QSignalSpy sd(composed.window(), &UI_MainDlg::sig_MsgPlaySDVod);
    UI_MsgVideo* detail = open("cellar-0");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(playsWithin3s(detail, Hue::Green)) << "shown: " << clipCentre().name().toStdString();
    EXPECT_EQ(sd.size(), 1);
}

TEST_F(MessageClipTest, aMessageOutsideEveryRecordingExplainsWhyThereIsNoClip)
{
    ASSERT_TRUE(openMessagesOf(composed));
    UI_MsgVideo* detail = open("yard-1");
    ASSERT_TRUE(detail);
    uikit::click(playButton(detail));
    ASSERT_TRUE(waitUntil([&] { return tips(detail) == UI_PlaybackTips::kEmpty; }, 10000));
    EXPECT_TRUE(playButton(detail)->isEnabled());
    uikit::click(child<QPushButton>(detail, "pushButton_Why"));
    auto* explanation = uikit::topLevelOfType<UI_VodEmpty>();
    ASSERT_TRUE(explanation && explanation->isVisible());
    EXPECT_EQ(child<QLabel>(explanation, "label_Text")->text(), trKey("Vod Empty 3"));
}

TEST_F(MessageClipTest, aFailingRecordQueryShowsVodErrorAndPlayAsksAgain)
{
    ASSERT_TRUE(openMessagesOf(composed));
    Json::Value faults;
    faults["record_faults"][kCamera] = "error";
    cloud().loadScenario(faults);
    UI_MsgVideo* detail = open("yard-0");
    ASSERT_TRUE(detail);
    uikit::click(playButton(detail));
    const bool bError = waitUntil([&] { return tips(detail) == UI_PlaybackTips::kPlayError; }, 10000);
    faults["record_faults"] = Json::Value(Json::objectValue);
    cloud().loadScenario(faults);
    ASSERT_TRUE(bError) << "\"Vod Error\"";
    EXPECT_TRUE(playButton(detail)->isEnabled());
    EXPECT_TRUE(playsWithin3s(detail, Hue::Red)) << "the play button plays once the cloud answers";
}

// The detail closed while its record query is on its way: the answer plays nothing, hidden
// or shown, and the next message's play button stays a play button.
TEST_F(MessageClipTest, aClipClosedBeforeItsRecordQueryAnswersNeverPlays)
{
    ASSERT_TRUE(openMessagesOf(composed));
    cloud().script(maintest::parseJson(R"({"listener": "gateway", "path": "/vision/customer/record/query",
                                           "action": "pass", "delay_ms": 1500, "times": 1})"));
    UI_MsgVideo* detail = open("yard-0");
    ASSERT_TRUE(detail);
    uikit::click(playButton(detail));
    uikit::click(child<QPushButton>(detail, "pushButton_close_2"));
    ASSERT_TRUE(open("yard-3"));
    uikit::settle(2500);
    EXPECT_EQ(composed.arrivals("BL_MsgPlayControl::sig_MsgVodPlayStatus"), 0);
    EXPECT_EQ(composed.arrivals("BL_MsgPlayControl::sig_MsgVodFirstFrameArrived"), 0);
    EXPECT_TRUE(playButton(detail)->isEnabled());
    EXPECT_EQ(playButton(detail)->buttonStyle(), 68);
}

TEST(MessageRelay, aClipFromTheSdCardLeavesAsTheSdRequestAndLogsItsDeviceAfterIt)
{
    UI_MainDlg window;
    testsupport::LogMark mark;
    QStringList order;
    QObject::connect(&window, &UI_MainDlg::sig_MsgPlayCloudVod, [&] { order << "cloud"; });
    QObject::connect(&window, &UI_MainDlg::sig_MsgPlaySDVod, [&](QString sIotId, QDate date, QString sDevTime) {
        order << "sd " + sIotId + " " + date.toString(Qt::ISODate) + " " + sDevTime;
        if (mark.contains("sIot id = cam03"))
            order << "logged before the request";
    });
    emit messagePage(&window)->sig_MsgPlayVod("cam03", QDate(2024, 5, 17), false, "2024-05-17T09:30:00+08:00");
    EXPECT_EQ(order, (QStringList{"sd cam03 2024-05-17 2024-05-17T09:30:00+08:00"}));
    EXPECT_TRUE(mark.contains("sIot id = cam03"));
}

}  // namespace
