// The alarm-message page in the whole composition against the test cloud, as a user meets
// it: signed in, page 2 chosen in the top bar, a device double-clicked in the tree; marks
// that outlive the composition; a forced sign-out while the message detail is open.

#include <algorithm>

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "Common/DisplayWidgetStyle.h"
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

// The account's camera whose day of twenty alarm messages the tests look at.
const char* const kCamera = "cam01";
constexpr int kMessages = 20;

// Twenty motion events a minute apart up to noon of today on the devices' clock (+08:00),
// each with pattern pictures served by the cloud.
void giveTheCameraADay()
{
    const QDateTime noon(QDate::currentDate(), QTime(12, 0), QTimeZone(8 * 3600));
    Json::Value day;
    day["generate"]["begin_ms"] = Json::Int64(noon.addSecs(-60 * kMessages).toMSecsSinceEpoch());
    day["generate"]["end_ms"] = Json::Int64(noon.toMSecsSinceEpoch());
    day["generate"]["count"] = kMessages;
    day["generate"]["types"].append(1);
    day["generate"]["prefix"] = "hall-";
    Json::Value scenario;
    scenario["events"][kCamera] = day;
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

// Signed in at the login window, the message page chosen in the top bar, the camera
// double-clicked in the tree: waits until its first page of tiles is shown.
bool openTheCamerasMessages(maintest::Composed& composed)
{
    if (!composed.signInAtLoginWindow(maintest::kAnn))
        return false;
    UI_MainDlg* window = composed.window();
    uikit::click(child<QPushButton>(window, "pushButton_Message"));
    if (child<QStackedWidget>(window, "stackedWidget")->currentIndex() != DISPLAY_MESSAGE)
        return false;
    auto* tree = child<UI_Equipment>(window, "widget_Equipment");
    if (!waitUntil([&] { return treetest::rowIdsOf(*tree).contains(kCamera); }, 15000))
        return false;
    uikit::doubleClickInWindow(treetest::revealRow(*tree, kCamera));
    return waitUntil([&] { return tilesShown(messagePage(window)).size() == 15; }, 15000);
}

class MessageWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { giveTheCameraADay(); }
};

TEST_F(MessageWindowTest, aDeviceDoubleClickedOnPageTwoShowsFifteenTilesWithTheirServedPictures)
{
    maintest::Composed composed;
    ASSERT_TRUE(openTheCamerasMessages(composed));
    const QList<UI_MsgView*> tiles = tilesShown(messagePage(composed.window()));
    EXPECT_TRUE(waitUntil([&] { return std::all_of(tiles.begin(), tiles.end(), showsItsPicture); }, 15000));
}

TEST_F(MessageWindowTest, messagesMarkedReadStayReadInTheNextComposition)
{
    QStringList marked;
    {
        maintest::Composed first;
        ASSERT_TRUE(openTheCamerasMessages(first));
        const QList<UI_MsgView*> tiles = tilesShown(messagePage(first.window()));
        ASSERT_TRUE(unread(tiles.at(1)) && unread(tiles.at(4)));
        marked << tiles.at(1)->GetEventId() << tiles.at(4)->GetEventId();
        uikit::click(child<QPushButton>(tiles.at(1), "pushButton_Check"));
        uikit::click(child<QPushButton>(tiles.at(4), "pushButton_Check"));
        uikit::click(child<QPushButton>(messagePage(first.window()), "pushButton_Read"));
    }
    maintest::Composed second;
    ASSERT_TRUE(openTheCamerasMessages(second));
    const QList<UI_MsgView*> tiles = tilesShown(messagePage(second.window()));
    QStringList read;
    for (const UI_MsgView* tile : tiles)
        if (!unread(tile))
            read << tile->GetEventId();
    EXPECT_EQ(read, marked);
}

TEST_F(MessageWindowTest, aForcedSignOutUnderTheDetailLeavesTheLoginWindowUsable)
{
    maintest::Composed composed;
    ASSERT_TRUE(openTheCamerasMessages(composed));
    uikit::click(tilesShown(messagePage(composed.window())).at(0));
    auto* detail = uikit::topLevelOfType<UI_MsgVideo>();
    ASSERT_TRUE(detail && detail->isVisible());
    ASSERT_EQ(QApplication::activeModalWidget(), detail);

    ASSERT_TRUE(composed.forceOut());
    EXPECT_FALSE(detail->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing modal blocks the login window";
    ASSERT_TRUE(composed.parts().mainLogin->isVisible());
    EXPECT_TRUE(composed.signInAtLoginWindow(maintest::kAnn)) << "the login window takes a new sign-in";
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
