// The live windows in the gallery (live/): one window in each of its states, and the grid
// idle in each of its eight layouts with the window numbers.

#include <functional>

#include <QImage>
#include <QTimer>

#include "Common/IotModel.h"
#include "Gallery.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "UiKit.h"

namespace {

// The pictures share this one id, and IotModel is a singleton, so a masking flag set for it
// outlives the window that set it.
const QString kCamera = QStringLiteral("gallery-window");

// One window at 640 x 360 (window number 4), put into a state.
QImage window(const std::function<void(UI_Live&)>& enter, bool bFocused = false)
{
    IotModel::getInstance()->SetOneClickMasking(kCamera, 0);
    UI_Live live;
    live.resize(640, 360);
    live.setIndex(3);
    live.setLiveFocus(bFocused);
    live.show();
    // No controller is connected here, so a start request gets no answer and the window stays in
    // the state `enter` left it in.
    enter(live);
    const QImage picture = gallery::shot(live, 150);
    // Takes the video view out before `live` is destroyed; a QWidget deletes its children, and
    // RenderViewMgr still holds that view.
    live.resetLive();
    // shuttered() leaves the flag at 1, which would put the shutter page into the next picture.
    IotModel::getInstance()->SetOneClickMasking(kCamera, 0);
    return picture;
}

void idle(UI_Live&) {}

void loading(UI_Live& live)
{
    live.SelIot(kCamera, false);
}

void failed(UI_Live& live)
{
    live.SelIot(kCamera, false);
    // The device has to come first: an idle window ignores an error and would keep its idle page.
    live.setLivePlayError(2, 0, QString());
}

void viewerLimit(UI_Live& live)
{
    live.SelIot(kCamera, false);
    // The first 0 is the number of viewers still allowed in; with 2 left, say, the window would
    // play on.
    live.setRemainConnNumStatus(kCamera, 0, 0);
}

void paused(UI_Live& live)
{
    live.setVideoAutoPause(true);
    live.SelIot(kCamera, false);
    // The ticks are fired by hand instead of waiting for them. The limit lets kViewLimitTicks
    // ticks pass and pauses on the next one, hence the + 1.
    QTimer* timer = live.findChild<QTimer*>(QStringLiteral("m_pViewTimer"));
    uikit::fire(timer, UI_Live::kViewLimitTicks + 1);
}

void shuttered(UI_Live& live)
{
    // SelIot looks at the flag when it is called, so the flag is set before it.
    IotModel::getInstance()->SetOneClickMasking(kCamera, 1);
    live.SelIot(kCamera, false);
}

// The grid idle in one layout at the live page's size: each window shows its number.
QImage idleGrid(int count)
{
    UI_SplitDisplay grid;
    grid.resize(1338, 756);
    grid.slot_ChangeDisplay(count);
    return gallery::shot(grid, 150);
}

// The smallest cells: every state page in the 25 layout.
QImage statesInSmallCells()
{
    IotModel::getInstance()->SetOneClickMasking(kCamera, 0);
    UI_SplitDisplay grid;
    grid.resize(1338, 756);
    grid.slot_ChangeDisplay(25);
    grid.show();
    // shuttered is not in this list because it masks the shared camera: a cell started after it
    // would show the shutter too. It therefore runs last, in cell 6.
    const std::function<void(UI_Live&)> states[] = {loading, failed, viewerLimit, paused};
    for (int i = 0; i < 4; ++i)
        states[i](*grid.liveAt(i + 1));
    UI_Live& offline = *grid.liveAt(5);
    offline.SelIot(kCamera, false);
    offline.setUpdateIotStatus(3, 1700000000000LL);
    shuttered(*grid.liveAt(6));
    const QImage picture = gallery::shot(grid, 150);
    grid.StopAllPlay();
    IotModel::getInstance()->SetOneClickMasking(kCamera, 0);
    return picture;
}

// Runs before main, when no QApplication exists yet, so the entries carry functions and not
// finished pictures or widgets.
const int registered = gallery::add({
    {"live", "window_idle", [] { return window(idle); }, false},
    {"live", "window_idle_focused", [] { return window(idle, true); }, false},
    {"live", "window_loading", [] { return window(loading); }},
    {"live", "window_failed", [] { return window(failed); }},
    {"live", "window_viewer_limit", [] { return window(viewerLimit); }},
    {"live", "window_paused", [] { return window(paused); }},
    {"live", "window_shuttered", [] { return window(shuttered); }},
    {"live", "grid_idle_1", [] { return idleGrid(1); }, false},
    {"live", "grid_idle_4", [] { return idleGrid(4); }, false},
    {"live", "grid_idle_6", [] { return idleGrid(6); }, false},
    {"live", "grid_idle_8", [] { return idleGrid(8); }, false},
    {"live", "grid_idle_9", [] { return idleGrid(9); }, false},
    {"live", "grid_idle_13", [] { return idleGrid(13); }, false},
    {"live", "grid_idle_16", [] { return idleGrid(16); }, false},
    {"live", "grid_idle_25", [] { return idleGrid(25); }, false},
    {"live", "grid_25_state_pages", statesInSmallCells},
});

}  // namespace
