// The live page end to end, in one process made by the composition root's own code under a
// virtual X server: a user signs in to the live25 account at the login window, picks the
// layout of 25 and drags the tree's cameras onto the grid; all 25 play through the test
// cloud, a snapshot and a recording of the focused camera are saved and shown, a stream
// choice restarts only that camera, full screen keeps every view moving, a forced sign-out
// stops every play and signing in again brings the layout back.

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "BL/BL_LivePlayControl.h"
#include "Common/ConfigMgr.h"
#include "Common/Translate.h"
#include "LiveTestSupport.h"
#include "MainTestSupport.h"
#include "QtWait.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveResolution.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveStackWidget.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

namespace {

const maintest::Account kLive25 = {"live25@example.com", "Live#pass-2525", 49, "eu", "DE", "acc-live25", "u-live25"};

QString camera(int n)
{
    return QStringLiteral("cam%1").arg(n, 2, 10, QLatin1Char('0'));
}

int liveSessions(const QString& sIotId)
{
    return maintest::cloud().controlGet("/control/media/stats")["live_sessions"].get(sIotId.toStdString(), 0).asInt();
}

int openLiveConnections()
{
    int n = 0;
    for (const Json::Value& count : maintest::cloud().controlGet("/control/media/stats")["live_open"])
        n += count.asInt();
    return n;
}

QImage onScreen(QWidget& widget)
{
    return uikit::grabScreen(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}

class LiveE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        maintest::useScenario("live25.json");
        ASSERT_TRUE(maintest::mediaPrepared());
    }

    UI_MainDlg& window() { return *composed.window(); }
    UI_LiveStackWidget& page() { return *uikit::child<UI_LiveStackWidget>(&window(), "swidget_Live"); }
    UI_SplitDisplay& grid() { return *page().splitDisplay(); }
    UI_Equipment& tree() { return *uikit::child<UI_Equipment>(&window(), "widget_Equipment"); }
    UI_PushButton* button(const char* name)
    {
        return uikit::child<UI_PushButton>(page().liveBar(), QString::fromLatin1(name));
    }

    maintest::Composed composed;
};

TEST_F(LiveE2E, twentyFiveCamerasDraggedFromTheTreePlayAndASignOutStopsEveryOne)
{
    QSignalSpy firstFrames(composed.parts().livePlay, &BL_LivePlayControl::sig_LiveFirstFrameArrived);
    ASSERT_TRUE(composed.signInAtLoginWindow(kLive25));
    ASSERT_TRUE(testsupport::waitUntil([&] { return treetest::rowIdsOf(tree()).contains(camera(25)); }, 20000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));

    uikit::click(button("pushButton_DSP25"));
    ASSERT_EQ(grid().splitCount(), 25);
    for (int n = 1; n <= 25; ++n) {
        QCursor::setPos(grid().mapToGlobal(grid().rect().center()));
        uikit::dragInWindow(treetest::revealRow(tree(), camera(n)), &grid());
    }
    for (int n = 1; n <= 25; ++n)
        EXPECT_EQ(grid().liveAt(n - 1)->getLastIotId(), camera(n)) << "dropped into the next free window";

    {
        SCOPED_TRACE("25 first frames");
        ASSERT_TRUE(testsupport::waitUntil([&] { return firstFrames.count() >= 25; }, 60000)) << firstFrames.count();
        uikit::settle(300);
        const QImage before = onScreen(grid());
        uikit::settle(1500);
        const QImage after = onScreen(grid());
        for (UI_Live* live : grid().liveList())
            EXPECT_TRUE(livetest::differs(before, after, live->geometry())) << live->getLastIotId().toStdString();
        EXPECT_TRUE(button("pushButton_Photo")->isEnabled()) << "the focused window has its first frame";
    }

    {
        SCOPED_TRACE("snapshot of the focused camera");
        uikit::clickInWindow(grid().liveAt(6));
        ASSERT_EQ(page().liveBar()->iotId(), camera(7));
        auto* reminder = page().reminder();
        uikit::click(button("pushButton_Photo"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return reminder->isVisible(); }, 10000));
        EXPECT_EQ(uikit::child<QLabel>(reminder, "label_Title")->text(), trKey("Live Save Success"));
        const QPoint g = page().mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(reminder->pos(), QPoint(g.x() + page().width() / 2 - reminder->width() / 2,
                                          g.y() + page().height() / 2 - reminder->height() / 2 - 50));
        const QFileInfoList shots =
            QDir(ConfigMgr::getInstance()->GetPhotoPath()).entryInfoList({"*.jpg"}, QDir::Files, QDir::Time);
        ASSERT_FALSE(shots.isEmpty());
        const QImage shot(shots.first().absoluteFilePath());
        EXPECT_FALSE(shot.isNull()) << "a JPEG that decodes";
        reminder->hide();
    }

    {
        SCOPED_TRACE("recordings of the focused camera: 3 s is too short, 6 s is kept");
        auto* reminder = page().reminder();
        QLabel* text = uikit::child<QLabel>(reminder, "label_Text");
        const QDir videos(ConfigMgr::getInstance()->GetVideoPath());
        for (const int ms : {3000, 6000}) {
            uikit::click(button("pushButton_Record"));
            uikit::settle(ms);
            uikit::click(button("pushButton_Record"));
            ASSERT_TRUE(testsupport::waitUntil([&] { return reminder->isVisible(); }, 10000)) << ms;
            EXPECT_EQ(text->text(), trKey(ms == 3000 ? "Live Record too short" : "Live Video Saved")) << ms;
            if (ms == 3000)
                EXPECT_TRUE(videos.entryList(QDir::Files).isEmpty()) << "the short one is gone with its picture";
            reminder->hide();
        }
        const QFileInfoList clips = videos.entryInfoList({"*.mp4"}, QDir::Files, QDir::Time);
        ASSERT_FALSE(clips.isEmpty());
        EXPECT_GT(clips.first().size(), 0);
        EXPECT_TRUE(QFileInfo::exists(clips.first().absolutePath() + "/" + clips.first().completeBaseName() + ".jpg"))
            << "the picture beside it";
        reminder->hide();
    }

    {
        SCOPED_TRACE("stream choice: only the focused window restarts");
        int before[26] = {};
        for (int n = 1; n <= 25; ++n)
            before[n] = liveSessions(camera(n));
        const int frames = firstFrames.count();
        const int other = grid().liveAt(6)->getResolutionType() == 0 ? 1 : 0;
        button("pushButton_Resolution")->click();
        uikit::click(uikit::child<QPushButton>(page().liveBar()->liveResolution(),
                                               other == 0 ? "pushButton_SQ" : "pushButton_HQ"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return firstFrames.count() > frames; }, 20000));
        for (int n = 1; n <= 25; ++n)
            EXPECT_EQ(liveSessions(camera(n)), before[n] + (n == 7 ? 1 : 0)) << camera(n).toStdString();
        EXPECT_EQ(grid().liveAt(6)->getResolutionType(), other);
        EXPECT_TRUE(testsupport::waitUntil([&] { return button("pushButton_Resolution")->buttonStyle() == 19 + other; }, 5000));
    }

    {
        SCOPED_TRACE("full screen three times");
        for (int round = 0; round < 3; ++round) {
            uikit::click(button("pushButton_FullScreen"));
            ASSERT_TRUE(page().isWindow());
            EXPECT_FALSE(window().isVisible());
            uikit::settle(500);
            const QImage before = onScreen(page());
            uikit::settle(1200);
            const QImage after = onScreen(page());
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
        EXPECT_TRUE(testsupport::waitUntil([] { return openLiveConnections() == 0; }, 5000)) << openLiveConnections();
        EXPECT_EQ(grid().splitCount(), UI_SplitDisplay::kDefaultSplitCount);
        EXPECT_FALSE(button("pushButton_Photo")->isEnabled());
        for (UI_Live* live : grid().liveList())
            EXPECT_EQ(live->getLastIotId(), QString());
    }

    {
        SCOPED_TRACE("signed in again: the layout comes back, no player more");
        const int frames = firstFrames.count();
        int before[26] = {};
        for (int n = 1; n <= 25; ++n)
            before[n] = liveSessions(camera(n));
        ASSERT_TRUE(composed.signInAtLoginWindow(kLive25));
        ASSERT_TRUE(testsupport::waitUntil([&] { return firstFrames.count() >= frames + 25; }, 60000));
        EXPECT_EQ(grid().splitCount(), 25);
        EXPECT_EQ(button("pushButton_DSP25")->buttonStyle(), 36);
        uikit::settle(500);
        for (int n = 1; n <= 25; ++n) {
            EXPECT_EQ(grid().liveAt(n - 1)->getLastIotId(), camera(n));
            EXPECT_EQ(liveSessions(camera(n)), before[n] + 1) << "one play each: " << camera(n).toStdString();
        }
    }
}

}  // namespace
