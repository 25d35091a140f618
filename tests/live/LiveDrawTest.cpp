// Twenty-five windows at once, drawn by their views in one 5 x 5 page: every window plays,
// shows its first frame and draws; a stop of each leaves no connection at the cloud.

#include <QGridLayout>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "CRenderYuv420p.h"
#include "LiveTestSupport.h"
#include "RenderViewMgr.h"
#include "UiKit.h"

using namespace livetest;

namespace {

QString deviceOf(int window)
{
    return QString("cam%1").arg(window + 1, 2, 10, QChar('0'));
}

}  // namespace

TEST(LiveDraw, twentyFiveWindowsPlayAtOnceDrawAndStopWithoutAConnectionLeft)
{
    cloud().reset();
    TestClock clock;
    BL_LivePlayControl controller(realMedia(clock));
    Signals seen(controller);
    controller.InitLivePlayers();

    QWidget page;
    page.setFixedSize(5 * 192, 5 * 108);
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    RenderViewMgr* views = RenderViewMgr::getInstance();
    for (int i = 0; i < 25; ++i) {
        // What the live page does: a fresh view for the window, then the start request.
        views->ResetLiveView(i);
        grid->addWidget(views->GetLiveView(i), i / 5, i % 5);
    }
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (int i = 0; i < 25; ++i)
        controller.slot_StartPlay(i, deviceOf(i), i == 0 ? kResolutionSQ : kResolutionHQ);

    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(seen.waitState(deviceOf(i), kZyStatePlaying, 30000)) << deviceOf(i).toStdString();
    EXPECT_TRUE(waitUntil([&] { return seen.firstFrame.size() >= 25; }, 30000));
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(seen.countFor(seen.firstFrame, i), 1) << i;
    // Every view draws its stream: no cell stays black.
    waitUntil([] { return false; }, 1000);
    const QImage drawn = uikit::grab(&page);
    for (int i = 0; i < 25; ++i)
        EXPECT_GT(brightness(drawn, QRect((i % 5) * 192, (i / 5) * 108, 192, 108)), 20) << "window " << i;

    // Numbers outside the windows change nothing.
    controller.slot_StartPlay(25, "cam26", 1);
    controller.slot_StartPlay(-1, "cam27", 1);
    controller.slot_StopPlay(25);
    controller.slot_StopPlay(-1);

    for (int i = 0; i < 25; ++i)
        controller.slot_StopPlay(i);
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(seen.waitState(deviceOf(i), kZyStateIdle)) << deviceOf(i).toStdString();
    EXPECT_TRUE(waitUntil([] { return openLiveConnections() == 0; }, 10000));
    EXPECT_EQ(liveSessions("cam26"), 0);
    EXPECT_EQ(liveSessions("cam27"), 0);
    EXPECT_EQ(seen.lastState("cam26"), -1);

    for (int i = 0; i < 25; ++i) {
        CRenderYuv420p* view = views->GetLiveView(i);
        grid->removeWidget(view);
        view->setParent(nullptr);
    }
}
