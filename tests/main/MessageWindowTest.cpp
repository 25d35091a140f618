// The alarm-message page in the whole composition against the test cloud, as a user meets
// it: signed in, page 2 chosen in the top bar, a device double-clicked in the tree; marks
// and deletions that outlive the composition; a forced sign-out while the message detail
// is open.

#include <algorithm>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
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
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgStackWidget.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgVideo.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgView.h"
#include "UI/MainWindow/UI_ForceLogout.h"
#include "UI/MainWindow/UI_MainDlg.h"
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

        deleted = tiles.at(2)->GetEventId();
        uikit::click(child<QPushButton>(tiles.at(2), "pushButton_Check"));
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
