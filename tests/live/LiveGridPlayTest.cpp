// The grid of 25 live windows under a virtual X server, each playing a pattern camera of
// the test cloud through the live play controller and zymedia: every layout shows every
// cell moving, and no window whose play goes on turns black when the layout changes, two
// windows swap or one is maximised.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "Common/IotModel.h"
#include "LiveRelay.h"
#include "LiveTestSupport.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "UiKit.h"

namespace {

using livetest::waitUntil;

QString camera(int window)
{
    return QStringLiteral("cam%1").arg(window + 1, 2, 10, QLatin1Char('0'));
}

// A cell, its frame and a margin left out, is black.
bool black(const QImage& image, const QRect& cell)
{
    return livetest::brightness(image, cell.adjusted(4, 4, -4, -4)) < 12;
}

class LiveGridPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        livetest::cloud().reset();
        for (int i = 0; i < 25; ++i)
            IotModel::getInstance()->SetOneClickMasking(camera(i), 0);
        controller.InitLivePlayers();
        grid.resize(1338, 756);
        liverelay::connect(grid, controller);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        for (int i = 0; i < 25; ++i)
            grid.liveAt(i)->SelIot(camera(i), true);
        ASSERT_TRUE(waitUntil([&] { return seen.firstFrame.size() >= 25; }, 60000)) << "all 25 play";
        // Only a cell that showed its picture can turn black. The first-frame report comes
        // before the view has drawn (it drops the view's pending pull, so the picture follows
        // with the next frame), and a window hidden before it drew comes back black until then.
        ASSERT_TRUE(everyCellMoves()) << "the cells of the first layout show their pictures";
    }

    void TearDown() override
    {
        grid.StopAllPlay();
        controller.DestroyLivePlayers();
    }

    QImage onScreen() { return uikit::grabScreen(QRect(grid.mapToGlobal(QPoint(0, 0)), grid.size())); }

    std::vector<UI_Live*> shown() const
    {
        std::vector<UI_Live*> out;
        for (UI_Live* live : grid.liveList())
            if (live->isVisible())
                out.push_back(live);
        return out;
    }

    // Every shown cell draws a picture that moves.
    bool everyCellMoves(int timeoutMs = 30000)
    {
        return waitUntil(
            [&] {
                const QImage first = onScreen();
                QTest::qWait(300);
                const QImage second = onScreen();
                for (UI_Live* live : shown())
                    if (black(second, live->geometry()) || !livetest::differs(first, second, live->geometry()))
                        return false;
                return true;
            },
            timeoutMs);
    }

    // Runs the change, then grabs for a while: none of the windows shown that did not
    // restart with a new view is black in any grab.
    void expectNoneBlack(const std::string& what, const std::function<void()>& change)
    {
        SCOPED_TRACE(what);
        QSignalSpy starts(&grid, &UI_SplitDisplay::sig_LiveStartPlay);
        change();
        std::set<int> restarted;
        for (const QList<QVariant>& start : starts)
            restarted.insert(start.at(0).toInt());
        for (int turn = 0; turn < 10; ++turn) {
            const QImage image = onScreen();
            for (UI_Live* live : shown()) {
                if (!restarted.count(live->getIndex())) {
                    EXPECT_FALSE(black(image, live->geometry())) << "window " << live->getIndex() << ", grab " << turn;
                }
            }
            QTest::qWait(60);
        }
        EXPECT_TRUE(everyCellMoves()) << "every shown cell moves again";
    }

    livetest::TestClock clock;
    BL_LivePlayControl controller{livetest::realMedia(clock)};
    livetest::Signals seen{controller};
    UI_SplitDisplay grid;
};

TEST_F(LiveGridPlay, everyLayoutShowsEveryCellMovingAndNoneTurnsBlack)
{
    for (int count : UI_SplitDisplay::splitCounts())
        expectNoneBlack("layout " + std::to_string(count), [&] { grid.slot_ChangeDisplay(count); });

    grid.slot_ChangeDisplay(6);
    ASSERT_TRUE(everyCellMoves());
    UI_Live* small = grid.liveAt(4);
    const QRect big = grid.liveAt(0)->geometry();
    expectNoneBlack("swap", [&] {
        uikit::press(small);
        uikit::release(small, big.center() - small->geometry().topLeft());
    });
    EXPECT_EQ(grid.liveList().at(0), small);

    expectNoneBlack("maximise", [&] { uikit::doubleClick(grid.liveAt(2)); });
    EXPECT_EQ(shown(), std::vector<UI_Live*>{grid.liveAt(2)});
    expectNoneBlack("restore", [&] { uikit::doubleClick(grid.liveAt(2)); });
    EXPECT_EQ(shown().size(), 6u);
    EXPECT_EQ(seen.error.size(), 0);
}

}  // namespace
