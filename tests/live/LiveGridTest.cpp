// The grid of 25 live windows offscreen, with the real device model (30 online cameras,
// one offline, one masked, a recorder with two channels of which one is hidden), the real
// video views and a real remembered-layout file in a temporary data folder: the eight
// layouts, stream types, drops from the device tree, double-clicks in the tree, focus and
// swap, maximise, the remembered layout, stop and refresh.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "Common/AppPaths.h"
#include "Common/CRenderYuv420p.h"
#include "Common/DeviceTree.h"
#include "Common/IotModel.h"
#include "Common/RememberPlayConfig.h"
#include "Common/RenderViewMgr.h"
#include "LiveGridKit.h"
#include "LogCapture.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "UiKit.h"

namespace {

using gridkit::Signals;

// Set during static initialisation, so the filter is in place before a test shows its first
// widget. The bool exists only to give the lambda something to initialise.
const bool g_quietBackingStore = [] {
    // Offscreen a video view gets no GL context and every flush complains; drawing is
    // tested under a virtual X server.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.backingstore.warning=false"));
    return true;
}();

// Gives each test a new grid of 1200 x 600 showing the layout of 6, with nothing bound and an
// empty signal log. The model and the remembered file outlive the grid, so SetUp refills the first
// and tests that depend on the second write or read it themselves.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gridkit::fillDeviceModel();
        grid = std::make_unique<UI_SplitDisplay>();
        // Both sides divide by 1, 2, 3, 4 and 5, so the cells of all the layouts fall on whole
        // pixels and can be compared exactly.
        grid->resize(1200, 600);
        grid->show();
        gridkit::settle(*grid);
        // Created last, so signals sent while the grid is built and first laid out are not in the
        // log.
        log = std::make_unique<gridkit::SignalLog>(*grid);
    }

    void TearDown() override
    {
        log.reset();
        grid.reset();
        // Comes after the grid is gone, so a save it queued cannot reach the file while the next
        // test is using it.
        gridkit::drainSaves();
    }

    UI_Live* live(int index) const { return grid->liveAt(index); }
    // Goes straight to the window, past the rules for drops and double-clicks: no free window is
    // looked for and the layout does not grow.
    void bind(int index, const QString& sIotId) { live(index)->SelIot(sIotId, true); }
    // Both ends are included, and window i gets camera(i + 1): bindRange(0, 2) puts grid01, grid02
    // and grid03 into windows 0, 1 and 2.
    void bindRange(int first, int last)
    {
        for (int i = first; i <= last; ++i)
            bind(i, gridkit::camera(i + 1));
    }
    Signals take() { return log->take(); }
    void dropAtCentre(const QStringList& ids)
    {
        QCursor::setPos(grid->mapToGlobal(grid->rect().center()));
        grid->DropDeviceList(ids);
    }

    std::unique_ptr<UI_SplitDisplay> grid;
    std::unique_ptr<gridkit::SignalLog> log;
};

// ---- layout geometry ------------------------------------------------------------------

TEST_F(GridTest, startsWithTheBigWindowAndStripFocusedOnWindowZero)
{
    EXPECT_EQ(grid->splitCount(), 6);
    EXPECT_TRUE(live(0)->isFocus());
    for (int i = 1; i < 25; ++i)
        EXPECT_FALSE(live(i)->isFocus()) << i;
    EXPECT_EQ(live(0)->getResolutionType(), 0);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(live(i)->getResolutionType(), 1) << i;
    // All 25 windows exist from the start and a layout only shows or hides them, which is why
    // later tests can bind and check windows that are not visible.
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(live(i)->parentWidget(), grid.get()) << "a child of the grid from the start";
        EXPECT_EQ(live(i)->isHidden(), i >= 6) << i;
    }
    EXPECT_EQ(grid->focusPolicy(), Qt::NoFocus);
    const QImage image = uikit::grab(grid.get());
    // Window 0 covers 800 x 400, so this point is halfway down its left frame. The next one lies
    // on the right frame of window 1, which has no focus.
    EXPECT_EQ(uikit::pixel(image, QPoint(0, 200)), QColor("#D70010")) << "window 0 shows the focus frame";
    EXPECT_EQ(uikit::pixel(image, QPoint(1199, 100)), QColor("#2D2D2E"));
}

// Lays out 25 bound windows in each split count at two sizes, then checks that the layouts made of
// type 1 cells alone neither restart a window nor exchange its view.
TEST_F(GridTest, everyLayoutPlacesItsCellsAndTilesTheGrid)
{
    bindRange(0, 24);
    take();
    for (QSize size : {QSize(1200, 600), QSize(1337, 757)}) {
        grid->resize(size);
        for (int count : UI_SplitDisplay::splitCounts()) {
            SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()) + ", count " +
                         std::to_string(count));
            grid->slot_ChangeDisplay(count);
            gridkit::settle(*grid);
            // 1337 x 757 does not divide evenly, so an edge may be rounded one pixel differently
            // from expectedCells. The tiling check further down has no tolerance: whichever way
            // the grid rounds, it may leave no gap.
            const int tolerance = size.width() == 1200 ? 0 : 1;
            const std::vector<QRect> cells = gridkit::expectedCells(count, size);
            ASSERT_EQ(static_cast<int>(cells.size()), count);
            for (int position = 0; position < 25; ++position) {
                // liveList() goes by grid position and liveAt() by window index. The two agree
                // here because nothing has been swapped.
                UI_Live* window = grid->liveList().at(position);
                if (position >= count) {
                    EXPECT_TRUE(window->isHidden()) << "position " << position;
                    continue;
                }
                EXPECT_FALSE(window->isHidden()) << "position " << position;
                EXPECT_TRUE(gridkit::near(window->geometry(), cells[position], tolerance))
                    << "position " << position << ": " << gridkit::describe(window->geometry()) << " expected "
                    << gridkit::describe(cells[position]);
            }
            EXPECT_TRUE(gridkit::tiles(grid->liveList().mid(0, count), grid->rect()));
            for (int i = 0; i < 25; ++i)
                EXPECT_FALSE(live(i)->getLastIotId().isEmpty()) << "window " << i << " stays bound";
            // rfind with position 0 tests the beginning of the line, so npos means that it is not
            // a stop.
            for (const std::string& line : take())
                EXPECT_EQ(line.rfind("stop", 0), std::string::npos) << "a re-layout stops nothing: " << line;
        }
    }
    // A window that did not restart keeps its view; restarts are the stream-type test's.
    grid->slot_ChangeDisplay(25);
    // The change to 25 may restart windows that had type 0, so its signals are dropped before the
    // quiet changes are counted.
    take();
    for (int count : {16, 9, 25}) {
        grid->slot_ChangeDisplay(count);
        EXPECT_EQ(take(), Signals{"interrupt"}) << "all smooth in 25, 16 and 9: nothing restarts";
    }
    // The views are compared by pointer. Going to 16 hides windows 16 to 24, and these must keep
    // their view as well.
    std::map<int, CRenderYuv420p*> now;
    for (int i = 0; i < 25; ++i)
        now[i] = RenderViewMgr::getInstance()->GetLiveView(i);
    grid->slot_ChangeDisplay(16);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(RenderViewMgr::getInstance()->GetLiveView(i), now[i]) << "the same view for window " << i;
}

TEST_F(GridTest, aCountOutsideTheEightChangesNothing)
{
    bind(0, gridkit::camera(1));
    // Lets a save caused by the bind finish first; otherwise it could change the file after
    // `before` was read.
    gridkit::drainSaves();
    const QByteArray before = gridkit::fileBytes();
    const std::vector<QRect> geometry = gridkit::geometries(*grid);
    take();
    // 7 lies between two valid counts, 0 and -6 are not positive, and 26 is one more than there
    // are windows.
    for (int count : {7, 0, -6, 26}) {
        grid->slot_ChangeDisplay(count);
        gridkit::settle(*grid);
        EXPECT_EQ(take(), Signals{}) << count;
        EXPECT_EQ(grid->splitCount(), 6);
        EXPECT_EQ(gridkit::geometries(*grid), geometry);
    }
    // A save queued by mistake would still be on its way, so the file is compared only after the
    // wait.
    gridkit::drainSaves();
    EXPECT_EQ(gridkit::fileBytes(), before);
}

// ---- stream types ---------------------------------------------------------------------

TEST_F(GridTest, exactlyTheWindowsWhoseTypeChangesRestartWithIt)
{
    // Windows 0 to 5 are bound in the layout of 6 and the others after the change to 25, so the
    // loop starts with 25 playing windows of type 1.
    bindRange(0, 5);
    grid->slot_ChangeDisplay(25);
    bindRange(6, 24);
    take();
    // Carries the type each window last had. A hidden window keeps its type, so it restarts only
    // when a later layout shows it with a different one.
    std::map<int, int> types;
    for (int i = 0; i < 25; ++i)
        types[i] = live(i)->getResolutionType();
    // From 25, the layout of 6 restarts window 0 with type 0, and 4 then restarts windows 1 to 3.
    // Back in 25 windows 0 to 3 return to type 1, and 13 gives window 0 type 0 again. 1 and 8
    // restart nothing, 9 puts window 0 back to type 1 and 16 again changes nothing.
    for (int count : {6, 4, 25, 13, 1, 8, 9, 16}) {
        SCOPED_TRACE(count);
        grid->slot_ChangeDisplay(count);
        Signals expected{"interrupt"};
        // Positions past the count are not expected to start. Position and window index are the
        // same here, as no swap has taken place.
        for (int position = 0; position < count; ++position) {
            const int type = gridkit::typeAt(count, position);
            if (types[position] != type) {
                expected.push_back("start " + std::to_string(position) + " " +
                                   gridkit::camera(position + 1).toStdString() + " " + std::to_string(type));
                types[position] = type;
            }
        }
        // Window 0 holds the focus: its restart first tells the tool bar it has nothing.
        Signals seen;
        for (const std::string& line : take())
            if (line != "toolbar -")
                seen.push_back(line);
        EXPECT_EQ(seen, expected);
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(live(i)->getResolutionType(), types[i]) << "window " << i;
    }

    // The tool bar's choice for the focused window lasts until the next re-layout.
    grid->ChangeResolution(0);
    EXPECT_EQ(gridkit::without(take(), "toolbar -"), (Signals{"start 0 grid01 0"}));
    // The count is already 16, yet setting it again is a full re-layout: it stops recordings and
    // takes window 0 back from type 0 to the 1 that the layout prescribes.
    grid->slot_ChangeDisplay(16);
    EXPECT_EQ(gridkit::without(take(), "toolbar -"), (Signals{"interrupt", "start 0 grid01 1"}));
}

// ---- drops from the device tree -------------------------------------------------------

}  // namespace

// The rows of the drop table use the fixture's helpers.
class DropRule : public GridTest {
public:
    using GridTest::bind;
    using GridTest::bindRange;
    using GridTest::live;
    // The table's lambdas receive the fixture as an argument and are not members of it, so they
    // need public access to the protected grid.
    UI_SplitDisplay& display() { return *grid; }
};

namespace {

QString cam(int n)
{
    return gridkit::camera(n);
}

// Holds just the windows with a device, so comparing two maps fails on a missing device as well as
// on one that turned up in an extra window.
std::map<int, QString> boundWindows(const DropRule& t)
{
    std::map<int, QString> bound;
    for (int i = 0; i < 25; ++i)
        if (!t.live(i)->getLastIotId().isEmpty())
            bound[i] = t.live(i)->getLastIotId();
    return bound;
}

}  // namespace

// Runs each row on a new grid: prepare, drop, then compare signals, split count, bound devices and
// the remembered file. A row without a start among its signals must leave the file as it was.
TEST_F(DropRule, theTableOfDrops)
{
    using Bound = std::map<int, QString>;
    struct Row {
        const char* sName;
        // Its signals are thrown away before the drop. Null leaves the grid as SetUp made it.
        std::function<void(DropRule&)> setUp;
        std::function<void(DropRule&)> drop;
        // The complete list in order. A line beginning with "start" also decides that the loop
        // checks the new contents of the file.
        Signals expected;
        int nCount;
        // Afterwards: the device of each window that holds one; none: as before the drop.
        std::optional<Bound> bound;
        // Checks that only this row needs, made before the file is looked at; null for none.
        std::function<void(DropRule&)> check;
    };
    const auto dropIds = [](QStringList ids) {
        return [ids](DropRule& t) {
            // DropDeviceList takes the ids but no position, so the cursor has to be over the grid
            // before the call.
            QCursor::setPos(t.display().mapToGlobal(t.display().rect().center()));
            t.display().DropDeviceList(ids);
        };
    };
    const Row rows[] = {
        {"D1 grows 6 to 8 and fills the first free windows",
         [](DropRule& t) {
             // Four bound windows, one of them hidden, and three new devices make 7, and 8 is the
             // smallest layout that holds them. The devices go into 3, 4 and 5, and the device in
             // window 20 stays where it is.
             t.bindRange(0, 2);
             t.bind(20, cam(21));
         },
         dropIds({"gridA", "gridB", "gridC"}),
         {"continue 8", "interrupt", "start 3 gridA 1", "start 4 gridB 1", "start 5 gridC 1"},
         8,
         Bound{{0, cam(1)}, {1, cam(2)}, {2, cam(3)}, {3, "gridA"}, {4, "gridB"}, {5, "gridC"}, {20, cam(21)}},
         nullptr},
        {"D2 too few free windows, counted before the playing ones are taken out",
         [](DropRule& t) {
             // 24 windows are taken and only 23 is free. Two dropped ids are one too many even
             // though grid01 already plays and would not need a window.
             for (int i = 0; i < 25; ++i)
                 if (i != 23)
                     t.bind(i, cam(i + 1));
         },
         dropIds({cam(1), "gridA"}), {"oversplit"}, 6, std::nullopt, nullptr},
        {"D3 every dropped device already plays", [](DropRule& t) { t.bindRange(0, 1); },
         dropIds({cam(1), cam(2)}), {"already"}, 6, std::nullopt, nullptr},
        {"D4 sixteen are enough",
         [](DropRule& t) {
             // Five bound and two new make 7. The grid stays at 16: a drop can enlarge the layout
             // but here does not shrink it to fit.
             t.display().slot_ChangeDisplay(16);
             t.bindRange(0, 4);
         },
         dropIds({"gridX", "gridY"}), {"interrupt", "start 5 gridX 1", "start 6 gridY 1"}, 16,
         Bound{{0, cam(1)}, {1, cam(2)}, {2, cam(3)}, {3, cam(4)}, {4, cam(5)}, {5, "gridX"}, {6, "gridY"}}, nullptr},
        {"D5 hidden windows play on and count as occupied",
         [](DropRule& t) {
             // Eleven windows play on behind the layout of 4, so one more makes 12 and the grid
             // grows to 13. Window 0 is the first free one, and as position 0 of 13 it gets type
             // 0. It also has the focus, hence the focusiot line.
             t.display().slot_ChangeDisplay(25);
             t.bindRange(10, 20);
             t.display().slot_ChangeDisplay(4);
         },
         dropIds({"gridZ"}), {"continue 13", "interrupt", "start 0 gridZ 0", "focusiot gridZ"}, 13,
         Bound{{0, "gridZ"}, {10, cam(11)}, {11, cam(12)}, {12, cam(13)}, {13, cam(14)}, {14, cam(15)}, {15, cam(16)},
          {16, cam(17)}, {17, cam(18)}, {18, cam(19)}, {19, cam(20)}, {20, cam(21)}},
         nullptr},
        {"D6 on the left edge", nullptr,
         [](DropRule& t) {
             // The first point is in the grid's leftmost pixel column and the second in its top
             // row. Neither counts as inside, so both drops are ignored.
             const QPoint topLeft = t.display().mapToGlobal(QPoint(0, 0));
             QCursor::setPos(topLeft + QPoint(0, 300));
             t.display().DropDeviceList({"gridA"});
             QCursor::setPos(topLeft + QPoint(600, 0));
             t.display().DropDeviceList({"gridA"});
         },
         {}, 6, std::nullopt, nullptr},
        {"just outside", nullptr,
         [](DropRule& t) {
             // The grid's pixels run from 0 to 1199 and from 0 to 599, so these points are the
             // first ones past the right and the bottom edge.
             QCursor::setPos(t.display().mapToGlobal(QPoint(1200, 300)));
             t.display().DropDeviceList({"gridA"});
             QCursor::setPos(t.display().mapToGlobal(QPoint(600, 600)));
             t.display().DropDeviceList({"gridA"});
         },
         {}, 6, std::nullopt, nullptr},
        {"D7 an empty list", nullptr, dropIds({}), {}, 6, std::nullopt, nullptr},
        {"D8 a maximised window stays alone while the new device starts hidden",
         [](DropRule& t) {
             // Two devices fit into 6, so there is no re-layout and window 3 stays maximised.
             // gridA starts in window 1 although that is hidden. The focus is on window 3, so no
             // focusiot line is sent.
             t.bind(0, cam(1));
             uikit::doubleClick(t.live(3));
         },
         dropIds({"gridA"}), {"interrupt", "start 1 gridA 1"}, 6, Bound{{0, cam(1)}, {1, "gridA"}},
         [](DropRule& t) {
             for (int i = 0; i < 25; ++i)
                 EXPECT_EQ(t.live(i)->isHidden(), i != 3) << i;
             EXPECT_TRUE(t.live(3)->isMaximized());
         }},
        {"D9 growing ends the maximised window",
         [](DropRule& t) {
             // Six bound and one new make 7, so the grid must grow to 8, and the new layout
             // replaces the maximised view.
             t.bindRange(0, 5);
             uikit::doubleClick(t.live(3));
         },
         dropIds({"gridA"}), {"continue 8", "interrupt", "start 6 gridA 1"}, 8,
         Bound{{0, cam(1)}, {1, cam(2)}, {2, cam(3)}, {3, cam(4)}, {4, cam(5)}, {5, cam(6)}, {6, "gridA"}},
         [](DropRule& t) {
             for (int i = 0; i < 25; ++i)
                 EXPECT_EQ(t.live(i)->isHidden(), i >= 8) << i;
             EXPECT_FALSE(t.live(3)->isMaximized());
         }},
        {"D10 a masked device, then again", nullptr,
         [](DropRule& t) {
             // Both drops end up in one log. The first binds window 0 without a start, because the
             // device is masked; the second finds the device already bound and sends only
             // "already".
             QCursor::setPos(t.display().mapToGlobal(QPoint(600, 300)));
             t.display().DropDeviceList({gridkit::kMasked});
             t.display().DropDeviceList({gridkit::kMasked});
         },
         {"interrupt", "toolbar gridMasked", "focusiot gridMasked", "already"}, 6,
         Bound{{0, gridkit::kMasked}},
         [](DropRule& t) {
             EXPECT_EQ(t.live(0)->getLastIotId(), gridkit::kMasked);
             EXPECT_EQ(gridkit::tipsPage(*t.live(0)), 2);
         }},
        {"D11 into the focused free window",
         [](DropRule& t) {
             // The click moves the focus to window 2, which is also the first free one, so the new
             // device brings a focusiot line with it.
             t.bindRange(0, 1);
             uikit::click(t.live(2));
         },
         dropIds({"gridA"}), {"interrupt", "start 2 gridA 1", "focusiot gridA"}, 6,
         Bound{{0, cam(1)}, {1, cam(2)}, {2, "gridA"}}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sName);
        // Rebuilds the fixture by hand, because gtest calls SetUp only once for the whole table.
        // Without it, bindings, focus and split count would pass from one row to the next.
        TearDown();
        SetUp();
        if (row.setUp)
            row.setUp(*this);
        // The preparation may have queued saves. They have to be on disk before `before` is read,
        // or the later comparison would blame the drop for them.
        gridkit::drainSaves();
        const QByteArray before = gridkit::fileBytes();
        const std::map<int, QString> boundBefore = boundWindows(*this);
        take();

        row.drop(*this);
        EXPECT_EQ(take(), row.expected);
        EXPECT_EQ(grid->splitCount(), row.nCount);
        // A row without a map expects the same devices in the same windows as before its drop.
        EXPECT_EQ(boundWindows(*this), row.bound.value_or(boundBefore));
        if (row.check)
            row.check(*this);

        gridkit::drainSaves();
        const bool bStarted = std::any_of(row.expected.begin(), row.expected.end(),
                                          [](const std::string& l) { return l.rfind("start", 0) == 0; });
        if (!bStarted) {
            EXPECT_EQ(gridkit::fileBytes(), before) << "nothing remembered";
            continue;
        }
        // A row with a start has to give `bound`, since the loop below dereferences it without a
        // test.
        const RememberPlayInfo_t file = RememberPlayConfig::getInstance()->GetRememberPlayInfo();
        EXPECT_EQ(file.count, row.nCount);
        EXPECT_EQ(gridkit::remembered(file), gridkit::inGridOrder(*grid)) << "the file is the grid's order";
        for (const auto& [index, sIotId] : *row.bound)
            EXPECT_EQ(gridkit::rememberedIot(file, index), sIotId) << "window " << index;
    }
}

namespace {

// ---- a device double-clicked in the tree ----------------------------------------------

TEST_F(GridTest, aDoubleClickedDeviceGoesIntoTheFocusedWindow)
{
    bind(0, cam(1));
    take();
    grid->PlayIot(cam(1));
    // The device already plays in the focused window, so it is neither restarted nor moved.
    EXPECT_EQ(take(), Signals{"already"});

    grid->PlayIot(cam(2));
    EXPECT_EQ(take(), (Signals{"toolbar -", "start 0 grid02 0", "focusiot grid02"}))
        << "rebound in place: one start, no stop";

    // A masked device has nothing to play, so this time the old play is stopped. The next call
    // needs no stop before its start, because nothing is playing by then.
    grid->PlayIot(gridkit::kMasked);
    EXPECT_EQ(take(), (Signals{"toolbar -", "stop 0", "toolbar gridMasked", "focusiot gridMasked"}));
    EXPECT_EQ(gridkit::tipsPage(*live(0)), 2);

    grid->PlayIot(cam(3));
    EXPECT_EQ(take(), (Signals{"toolbar -", "start 0 grid03 0", "focusiot grid03"})) << "a shuttered window is rebound";
    EXPECT_EQ(live(0)->getLastIotId(), cam(3));
}

// ---- focus and swap -------------------------------------------------------------------

TEST_F(GridTest, aPressMovesTheOneFocusAndTheRedFrame)
{
    bind(2, cam(3));
    // No player runs in this fixture, so the test itself reports the first frame.
    live(2)->setLiveFirstFrameArrived();
    take();
    uikit::press(live(2));
    uikit::release(live(2));
    EXPECT_EQ(take(), (Signals{"interrupt", "select grid03", "focusiot grid03", "toolbar grid03"}));
    uikit::press(live(2));
    uikit::release(live(2));
    // The log was emptied by the previous take(), so an empty result means that the second press
    // sent nothing at all.
    EXPECT_EQ(take(), Signals{}) << "the same window: nothing";
    EXPECT_EQ(grid->getFocusIndex(), 2);

    for (int pressed : {4, 0}) {
        uikit::click(live(pressed));
        const QImage image = uikit::grab(grid.get());
        int red = 0;
        for (int i = 0; i < 6; ++i) {
            const QRect r = live(i)->geometry();
            // Samples the middle of each window's left edge. Cells do not overlap, so that pixel
            // belongs to the frame of this window and not to its neighbour's.
            const bool bRed = uikit::sameColor(uikit::pixel(image, QPoint(r.left(), r.center().y())), QColor("#D70010"));
            red += bRed;
            EXPECT_EQ(bRed, i == pressed) << "window " << i;
        }
        EXPECT_EQ(red, 1);
    }
}

// Drags window 4 onto window 0 and checks signals, geometry, types, grid order and the saved file.
// The windows keep their indexes and devices; what they exchange is their position.
TEST_F(GridTest, draggingAStripCellOntoTheBigOneSwapsThemAndTheirTypes)
{
    bind(0, cam(1));
    bind(4, cam(5));
    const QRect big = live(0)->geometry();
    const QRect small = live(4)->geometry();
    // Takes the focus to window 4 beforehand, so the log of the drag holds no signals of a focus
    // change.
    uikit::click(live(4));
    take();

    uikit::press(live(4));
    // The release point is relative to the pressed window. The big cell's centre is (399, 199) and
    // window 4 begins at (400, 400), so it becomes (-1, -201), outside the pressed window itself.
    uikit::release(live(4), big.center() - small.topLeft());
    gridkit::settle(*grid);
    // Window 4 has the focus, so the tool bar is cleared before its restart and the focused device
    // is announced again at the end.
    EXPECT_EQ(take(), (Signals{"interrupt", "toolbar -", "start 4 grid05 0", "start 0 grid01 1", "focusiot grid05"}))
        << "both restart with their new types; none stops";
    EXPECT_EQ(live(4)->geometry(), big);
    EXPECT_EQ(live(0)->geometry(), small);
    EXPECT_EQ(live(4)->getResolutionType(), 0);
    EXPECT_EQ(live(0)->getResolutionType(), 1);
    EXPECT_EQ(grid->liveList().at(0), live(4));

    gridkit::drainSaves();
    const RememberPlayInfo_t file = RememberPlayConfig::getInstance()->GetRememberPlayInfo();
    ASSERT_EQ(file.list.size(), 25);
    // The list is in grid order and `index` names the window, so after the swap the first entry is
    // window 4 and the fifth is window 0.
    EXPECT_EQ(file.list[0].index, 4);
    EXPECT_EQ(file.list[0].iot, cam(5));
    EXPECT_EQ(file.list[4].index, 0);
    EXPECT_EQ(file.list[4].iot, cam(1));
}

TEST_F(GridTest, aReleaseOutsideEveryWindowOrOnABoundarySwapsNothing)
{
    bind(0, cam(1));
    const std::vector<QRect> before = gridkit::geometries(*grid);
    const QRect small = live(4)->geometry();
    // Between windows 1 and 2 down the right edge, away from the dragged window's own.
    const QPoint boundary(live(2)->geometry().center().x(), live(2)->geometry().top());
    // A point to the right of the grid, one above it and one in the top pixel row of window 2. The
    // last is inside the grid and still must not count as a hit.
    for (QPoint at : {QPoint(1300, 300), QPoint(600, -20), boundary}) {
        SCOPED_TRACE(gridkit::describe(QRect(at, QSize(1, 1))));
        // The first press moves the focus to window 4, so the log is emptied between press and
        // release to leave the signals of the drag alone.
        uikit::press(live(4));
        take();
        uikit::release(live(4), at - small.topLeft());
        gridkit::settle(*grid);
        EXPECT_EQ(take(), Signals{"interrupt"}) << "only the recording stops, as for every drag";
        EXPECT_EQ(gridkit::geometries(*grid), before);
        EXPECT_EQ(grid->liveList().at(0), live(0));
    }
}

// ---- maximise -------------------------------------------------------------------------

TEST_F(GridTest, aDoubleClickMaximisesOneWindowAndASplitChangeBringsTheLayoutBack)
{
    // Maximises window 2, leaves that state by a split change, and then maximises and restores
    // window 5 by two double-clicks. After both ways back, the first nine windows must be the ones
    // shown.
    bindRange(0, 5);
    take();
    uikit::doubleClick(live(2));
    gridkit::settle(*grid);
    EXPECT_EQ(live(2)->geometry(), grid->rect()) << "alone over the grid";
    for (int i = 0; i < 25; ++i) {
        // isHidden() is checked for all 25 windows, so the maximised one must be alone. The bound
        // windows behind it keep their devices.
        EXPECT_EQ(live(i)->isHidden(), i != 2) << i;
        if (i < 6) {
            EXPECT_FALSE(live(i)->getLastIotId().isEmpty()) << "window " << i << " plays on";
        }
    }
    for (const std::string& line : take())
        EXPECT_EQ(line.rfind("stop", 0), std::string::npos) << line;

    // Chooses a count other than the 6 from before, so the result must come from the new layout
    // and not from restoring the old one.
    grid->slot_ChangeDisplay(9);
    gridkit::settle(*grid);
    EXPECT_FALSE(live(2)->isMaximized());
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(live(i)->isHidden(), i >= 9) << i;
    take();
    uikit::click(live(2));
    // A tool bar update for the same device is allowed; anything else would mean that the click
    // had moved the focus.
    EXPECT_EQ(gridkit::without(take(), "toolbar grid03"), Signals{})
        << "window 2 holds the focus since the double-click";
    uikit::click(live(5));
    EXPECT_FALSE(take().empty()) << "the windows answer presses at once";
    EXPECT_EQ(grid->getFocusIndex(), 5);

    uikit::doubleClick(live(5));
    uikit::doubleClick(live(5));
    gridkit::settle(*grid);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(live(i)->isHidden(), i >= 9) << "restored: " << i;
}

// ---- the remembered layout ------------------------------------------------------------

TEST_F(GridTest, everyChangeIsWrittenAndABurstEndsWithTheLast)
{
    // The layout has room for both, so they go into windows 0 and 1 and the split count in the
    // file is 6.
    QCursor::setPos(grid->mapToGlobal(QPoint(600, 300)));
    grid->DropDeviceList({cam(1), cam(2)});
    gridkit::drainSaves();
    RememberPlayInfo_t file = RememberPlayConfig::getInstance()->GetRememberPlayInfo();
    EXPECT_EQ(file.count, 6);
    EXPECT_EQ(gridkit::remembered(file), gridkit::inGridOrder(*grid));
    EXPECT_EQ(gridkit::rememberedIot(file, 1), cam(2));

    grid->slot_ChangeDisplay(9);
    gridkit::drainSaves();
    EXPECT_EQ(RememberPlayConfig::getInstance()->GetRememberPlayInfo().count, 9);

    // stopFocusPlay() acts on the window with the focus, so window 1 is clicked first. Its entry
    // stays in the file with an empty device.
    uikit::click(live(1));
    grid->stopFocusPlay();
    gridkit::drainSaves();
    file = RememberPlayConfig::getInstance()->GetRememberPlayInfo();
    EXPECT_EQ(gridkit::rememberedIot(file, 1), QString()) << "the closed window is forgotten";
    EXPECT_EQ(gridkit::rememberedIot(file, 0), cam(1));

    const QVector<int>& counts = UI_SplitDisplay::splitCounts();
    // There is no wait between the changes, so saves can pile up. The final 13 is set separately,
    // and an older save that finished after it would show up as another count.
    for (int i = 0; i < 100; ++i)
        grid->slot_ChangeDisplay(counts[i % counts.size()]);
    grid->slot_ChangeDisplay(13);
    gridkit::drainSaves();
    file = RememberPlayConfig::getInstance()->GetRememberPlayInfo();
    EXPECT_EQ(file.count, 13) << "the last of a burst";
    EXPECT_EQ(gridkit::remembered(file), gridkit::inGridOrder(*grid));

    // Writes count 6 and an empty list to the file, while the visible grid stays at 13.
    grid->ResetRememberPlay();
    gridkit::drainSaves();
    file = RememberPlayConfig::getInstance()->GetRememberPlayInfo();
    EXPECT_EQ(file.count, 6);
    EXPECT_TRUE(file.list.isEmpty());
    EXPECT_EQ(grid->splitCount(), 13) << "the grid itself is not touched";
}

// A remembered layout as the grid writes it: `count`, then one {index, iot} per item.
QByteArray layoutFile(int count, const gridkit::Items& items)
{
    // Checks neither count nor indexes, so it can also write the damaged files of a later test.
    QJsonArray list;
    for (const auto& [index, sIotId] : items)
        list.append(QJsonObject{{"index", index}, {"iot", sIotId}});
    return QJsonDocument(QJsonObject{{"count", count}, {"list", list}}).toJson();
}

// The 25 windows in the order position p holds window (7p + 3) mod 25, no devices.
gridkit::Items permutedItems()
{
    gridkit::Items items;
    // 7 and 25 have no common factor, so each index from 0 to 24 occurs once. Position 0 gives 3,
    // position 1 gives 10, and position 4 gives 31 mod 25 = 6.
    for (int position = 0; position < 25; ++position)
        items.emplace_back((7 * position + 3) % 25, QString());
    return items;
}

// Built from the model at the moment of the call, so it reflects the devices that fillDeviceModel
// put there last.
QVector<DeviceTree_t> deviceTree()
{
    return MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList());
}

// Restores a file that mixes playable devices with ones that are offline, gone, withheld, repeated
// or masked. Checks signals, order, state pages, geometry and focus, then that the file changes
// only with the next re-layout.
TEST_F(GridTest, continuePlayRestoresTheOrderAndStartsOnlyWhatCanBeShown)
{
    gridkit::Items items = permutedItems();
    const auto put = [&](int position, const QString& sIotId) { items[position].second = sIotId; };
    put(0, cam(1));                          // window 3, the big cell
    put(1, gridkit::kOffline);               // window 10
    put(2, QStringLiteral("gridGone"));      // window 17: no longer in the tree
    put(3, gridkit::kVisibleChannel);        // window 24
    put(4, gridkit::kHiddenChannel);         // window 6: withheld from the account
    put(5, gridkit::kRecorder);              // window 13: a recorder plays through its channels
    put(6, cam(1));                          // window 20: the same device again
    put(7, cam(8));                          // window 2
    put(8, gridkit::kMasked);                // window 9: shuttered
    put(20, cam(20));                        // window 18, beyond the count
    gridkit::writeFile(layoutFile(13, items));
    const QByteArray before = gridkit::fileBytes();
    // Puts the focus on window 2, which the file gives grid08. That is why the restore ends with
    // focuschange and focusiot for this device.
    uikit::click(live(2));
    take();

    grid->ContinuePlay(deviceTree());
    // The starts follow grid position: windows 3, 24, 2 and 18 hold positions 0, 3, 7 and 20.
    // Position 0 has type 0 in the layout of 13. Window 18 lies beyond the count and starts
    // hidden.
    EXPECT_EQ(take(), (Signals{"continue 13", "start 3 grid01 0", "start 24 gridNvrCh1 1", "start 2 grid08 1",
                               "start 18 grid20 1", "focuschange grid08", "focusiot grid08"}))
        << "each playable device once, in the first window that remembers it; no toolbar for the others";

    // Begins with the order alone and adds the devices that come back. Positions 1, 2, 4, 5 and 6
    // stay empty, while the masked device at position 8 is bound although it does not start.
    gridkit::Items expected = permutedItems();
    expected[0].second = cam(1);
    expected[3].second = gridkit::kVisibleChannel;
    expected[7].second = cam(8);
    expected[8].second = gridkit::kMasked;
    expected[20].second = cam(20);
    EXPECT_EQ(gridkit::inGridOrder(*grid), expected);
    EXPECT_EQ(grid->splitCount(), 13);
    EXPECT_EQ(gridkit::tipsPage(*live(9)), 2) << "the shuttered device shows its page";
    EXPECT_TRUE(gridkit::tipsShown(*live(10))) << "the offline device's window stays idle";
    EXPECT_TRUE(live(10)->getTipsIotId().isEmpty());
    // The focus belongs to the window and not to the place: window 2 keeps it although it now sits
    // at position 7.
    EXPECT_EQ(grid->getFocusIndex(), 2);

    gridkit::settle(*grid);
    const std::vector<QRect> cells = gridkit::expectedCells(13, grid->size());
    for (int position = 0; position < 25; ++position) {
        UI_Live* window = grid->liveList().at(position);
        EXPECT_EQ(window->isHidden(), position >= 13) << "position " << position;
        if (position < 13) {
            // No tolerance is needed, as 1200 x 600 on a field of 4 gives cells of exactly 300 x
            // 150.
            EXPECT_EQ(window->geometry(), cells[position]) << "position " << position;
        }
    }
    EXPECT_EQ(live(3)->getResolutionType(), 0) << "the centre of the ring";

    gridkit::drainSaves();
    EXPECT_EQ(gridkit::fileBytes(), before) << "restoring writes nothing";
    // Later changes write the restored order, with the devices that did not come back gone.
    grid->slot_ChangeDisplay(13);
    gridkit::drainSaves();
    const RememberPlayInfo_t file = RememberPlayConfig::getInstance()->GetRememberPlayInfo();
    EXPECT_EQ(gridkit::rememberedIot(file, 10), QString());
    EXPECT_EQ(gridkit::rememberedIot(file, 20), QString());
    EXPECT_EQ(gridkit::rememberedIot(file, 2), cam(8));
}

// Offers ContinuePlay one broken file after another. Each must be refused as a whole: no signal,
// no change to order or geometry, and the file left untouched.
TEST_F(GridTest, aDamagedRememberedLayoutChangesNothing)
{
    // Apart from the one defect of its row the file is valid and names a playable device, so a
    // layout accepted in part would show up as a start or a changed order.
    const auto withItem = [](int position, const QString& sIotId) {
        gridkit::Items items = permutedItems();
        items[position].second = sIotId;
        return items;
    };
    // Position 4 normally holds window 6. Overwriting it with 3 repeats the window of position 0,
    // while 25 and -1 fall just outside the range.
    const auto withIndex = [&](int position, int index) {
        gridkit::Items items = withItem(0, cam(1));
        items[position].first = index;
        return items;
    };
    gridkit::Items short24 = withItem(0, cam(1));
    short24.pop_back();
    gridkit::Items long26 = withItem(0, cam(1));
    // The index itself is in range. With 25 windows already listed, a further entry can only
    // repeat one of them.
    long26.emplace_back(5, cam(2));
    QJsonObject notAnObject = QJsonDocument::fromJson(layoutFile(6, withItem(0, cam(1)))).object();
    QJsonArray entries = notAnObject.value("list").toArray();
    // Replaces the last entry with a number, so the list still has 25 elements and its length does
    // not give the damage away.
    entries[24] = 17;
    notAnObject["list"] = entries;

    // std::nullopt stands for a file that does not exist; the loop then removes it.
    const std::pair<const char*, std::optional<QByteArray>> rows[] = {
        {"index 25", layoutFile(6, withIndex(4, 25))},
        {"index -1", layoutFile(6, withIndex(4, -1))},
        {"an index twice", layoutFile(6, withIndex(4, 3))},
        {"24 items", layoutFile(6, short24)},
        {"26 items", layoutFile(6, long26)},
        {"count 0", layoutFile(0, withItem(0, cam(1)))},
        {"count 7", layoutFile(7, withItem(0, cam(1)))},
        {"count -6", layoutFile(-6, withItem(0, cam(1)))},
        {"not JSON", QByteArray("{\"count\": 9, \"list\": [")},
        {"an entry not an object", QJsonDocument(notAnObject).toJson()},
        {"no file", std::nullopt},
    };
    // Gives the grid something to lose: a refused file must not unbind window 1. The save this may
    // cause is waited for, as it could otherwise overwrite the first damaged file.
    bind(1, cam(5));
    gridkit::drainSaves();
    for (const auto& [sName, bytes] : rows) {
        SCOPED_TRACE(sName);
        if (bytes)
            gridkit::writeFile(*bytes);
        else
            QFile::remove(RememberPlayConfig::FilePath());
        const std::vector<QRect> geometry = gridkit::geometries(*grid);
        const gridkit::Items order = gridkit::inGridOrder(*grid);
        take();
        // Set before the call, so a message left by an earlier row does not satisfy the check.
        testsupport::LogMark mark;

        grid->ContinuePlay(deviceTree());
        gridkit::settle(*grid);
        EXPECT_EQ(take(), Signals{});
        EXPECT_TRUE(mark.contains("didn't remember last live play."));
        EXPECT_EQ(grid->splitCount(), 6);
        EXPECT_EQ(gridkit::inGridOrder(*grid), order);
        EXPECT_EQ(gridkit::geometries(*grid), geometry);
        gridkit::drainSaves();
        // For the missing file both sides are empty arrays.
        EXPECT_EQ(gridkit::fileBytes(), bytes.value_or(QByteArray())) << "the file is left as it is";
    }
}

// ---- stop and refresh -----------------------------------------------------------------

TEST_F(GridTest, stopAllPlayStopsEveryWindowAndKeepsFocusAndFile)
{
    // Starts from 25 windows, ten of them bound, with window 7 focused and maximised, so that one
    // call has to undo the split count, the bindings and the maximised view.
    grid->slot_ChangeDisplay(25);
    bindRange(0, 9);
    uikit::click(live(7));
    uikit::doubleClick(live(7));
    gridkit::drainSaves();
    const QByteArray before = gridkit::fileBytes();
    take();

    grid->StopAllPlay();
    // Collects the stop lines alone, as this test makes no claim about the other signals.
    Signals stops;
    for (const std::string& line : take())
        if (line.rfind("stop", 0) == 0)
            stops.push_back(line);
    Signals expected;
    // A stop is expected from all 25 windows in index order, including the 15 that hold no device.
    for (int i = 0; i < 25; ++i)
        expected.push_back("stop " + std::to_string(i));
    EXPECT_EQ(stops, expected);
    EXPECT_EQ(grid->splitCount(), 6);
    gridkit::settle(*grid);
    for (int i = 0; i < 25; ++i) {
        EXPECT_TRUE(live(i)->getLastIotId().isEmpty()) << i;
        EXPECT_EQ(live(i)->isHidden(), i >= 6) << i;
    }
    EXPECT_FALSE(live(7)->isMaximized());
    EXPECT_EQ(grid->getFocusIndex(), 7) << "the focus stays";
    gridkit::drainSaves();
    // Stopping empties the windows but must not be saved, or the file would lose the devices to
    // continue with.
    EXPECT_EQ(gridkit::fileBytes(), before) << "the next sign-in continues it";
}

TEST_F(GridTest, refreshGivesEachDeviceItsStatusAndStopsTheGoneAndHidden)
{
    const QString leaving = QStringLiteral("gridLeaving");
    const QString leavingToo = QStringLiteral("gridLeavingToo");
    // The two leaving cameras are in the model while they are bound, and the second fill drops
    // them. The refresh thus meets windows whose device has disappeared.
    gridkit::fillDeviceModel({leaving, leavingToo});
    bind(0, cam(1));                     // online: left alone
    bind(1, gridkit::kOffline);          // offline: the page with its time
    bind(2, leaving);                    // gone, focused
    bind(3, leavingToo);                 // gone, not focused
    bind(4, gridkit::kVisibleChannel);   // a channel withheld from now on
    uikit::click(live(2));
    gridkit::fillDeviceModel();
    // Has to come after the refill, which adds channel 1 as visible again.
    IotModel::getInstance()->SetChannelHidden(gridkit::kRecorder, 1, true);
    take();

    grid->RefreshIotStatus();
    // The windows are handled in index order. Window 2 has the focus, so its stop also clears the
    // focused device; the stops of 3 and 4 do not.
    EXPECT_EQ(gridkit::without(take(), "toolbar -"), (Signals{"stop 2", "focusiot -", "stop 3", "stop 4"}));
    EXPECT_EQ(live(0)->getLastIotId(), cam(1));
    EXPECT_FALSE(gridkit::tipsShown(*live(0)));
    EXPECT_TRUE(gridkit::tipsShown(*live(1)));
    EXPECT_EQ(gridkit::tipsPage(*live(1)), 0);
    // The status time 1700000000000 is in milliseconds and falls at 22:13 UTC on the previous day,
    // so the expected text is eight hours ahead of UTC.
    EXPECT_EQ(gridkit::tipsText(*live(1)), "Live Offline Time:2023-11-15 06:13");
    EXPECT_EQ(live(1)->getLastIotId(), gridkit::kOffline) << "offline covers the play";
    // Unlike the offline window, these lose their device altogether and show page 1, not page 0
    // with a time.
    for (int i : {2, 3, 4}) {
        EXPECT_TRUE(live(i)->getLastIotId().isEmpty()) << i;
        EXPECT_TRUE(live(i)->getTipsIotId().isEmpty()) << i;
        EXPECT_EQ(gridkit::tipsPage(*live(i)), 1) << i;
    }
    EXPECT_EQ(grid->getFocusIndex(), 2) << "stopping moves no focus";
}

}  // namespace
