// What the video views cost beside decoding. N = 1, 4, 9, 16, 25 views fill a 1920 x 1080
// window, first on the high-definition stream (SQ, 1280 x 720), then on the smooth one
// (HQ, 640 x 360), driven as the live controller drives them: the player's picture
// callback sets a flag, a 30 ms tick on the GUI thread repaints the flagged views.
//
// Software OpenGL (Mesa's rasteriser threads, "llvmpipe-*") costs far more here than a GPU
// would, so CPU time is split by thread, and each run has two baselines: the same players
// decoding with no views, and the same views fed synthetic pictures at the stream rate
// with no players (the GL floor of the layout).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" <build>/bin/render_views_bench [seconds]

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include "CRenderYuv420p.h"
#include "GlFloor.h"
#include "MediaSetup.h"
#include "QtWait.h"
#include "RenderViewMgr.h"
#include "ScriptedPlayer.h"
#include "TestCloud.h"
#include "zymedia/ZyMedia.h"

namespace {

using benchsupport::Cpu;

// ---- players driven like the live controller ---------------------------------------------

class Flags final : public IZyPlayerCallback, public IZyPlayerExternalRenderCallback {
public:
    void onError(ZyPlayerError error, int index) override { ++errors; }
    void onPlayerStateChange(int state, int index) override {}
    void onRenderedFirstFrame(int ms, int index) override { ++firstFrames; }
    // Pictures that arrive between two ticks collapse into one flag, and so into one repaint,
    // while `delivered` counts each of them.
    void onVideoFrameUpdate(int width, int height, int64_t ms, int index) override
    {
        // Relaxed is enough: the flag only says that something new exists and guards no other
        // data.
        ready[index].store(true, std::memory_order_relaxed);
        ++delivered;
    }
    bool onAudioData(const uint8_t* data, int length, int64_t ms, int index) override { return true; }

    // One flag for each player index, so the size has to cover the largest layout in main(), 25
    // views.
    std::array<std::atomic<bool>, 25> ready{};
    std::atomic<int64_t> delivered{0};
    std::atomic<int> firstFrames{0};
    std::atomic<int> errors{0};
};

struct Measure {
    Cpu cpu;
    // Stays 0 in the measure from glFloor(), which has no players to deliver anything.
    double delivered = 0;   // pictures per second from the players, all together
    double shown = 0;       // pictures per second per view
    double compositions = 0;  // of the top-level window, per second
};

class Run {
public:
    Run(QWidget& window, QGridLayout& grid, int views, int stream, double seconds)
        : m_window(window), m_grid(grid), m_n(views), m_stream(stream), m_seconds(seconds)
    {
    }

    // The order carries the comparison. Decoding is measured before any view is on show, the idle
    // phase keeps the views but has no players, and the floor then feeds those same views
    // synthetic pictures. The views go back last, as all three later phases need them.
    void execute()
    {
        startPlayers();
        const Measure decoding = measure(false);
        showViews();
        bindToPlayers();
        const Measure withPlayers = measure(true);
        stopPlayers();
        const Measure idle = measure(true);
        const Measure floor = glFloor();
        handBackViews();
        print(decoding, withPlayers, floor, idle);
    }

private:
    void startPlayers()
    {
        for (int i = 0; i < m_n; ++i) {
            IZyLivePlayer* player = createZyLivePlayer();
            // The index i is what ties a player to its entry in `ready`, and through it to view i.
            player->setCallback(&m_flags, i);
            player->setExternalRender(true, true, &m_flags, i);
            char device[16];
            // Devices count from 1, players from 0: i = 0 opens cam01 and i = 24 opens cam25.
            std::snprintf(device, sizeof device, "cam%02d", i + 1);
            player->setOptionA(0);
            player->setOptionB(0);
            player->setDataSource(device, m_stream);
            player->start();
            m_players.push_back(player);
            m_forwarding.push_back(std::make_unique<testsupport::ForwardingLivePlayer>(player));
        }
        // Waits until there are as many first pictures as players, so that connecting and start-up
        // do not fall into the decoding phase.
        testsupport::waitUntil([&] { return m_flags.firstFrames.load() >= m_n; }, 30000);
        // Past the start-up burst the server sends ahead of time.
        testsupport::waitUntil([] { return false; }, 1000);
    }

    void stopPlayers()
    {
        for (IZyLivePlayer*& player : m_players)
            destroyZyLivePlayer(&player);
        m_players.clear();
        // The views hold the addresses of these slots. Assigning the same number of elements
        // reuses the storage, so each view finds null at the address it already has. The
        // forwarders stay, because measure() still sums their counts when idle.
        m_slots.assign(m_n, nullptr);
        // A picture that came just before the stop is no reason to paint in the idle phase.
        for (std::atomic<bool>& ready : m_flags.ready)
            ready = false;
    }

    void showViews()
    {
        RenderViewMgr* manager = RenderViewMgr::getInstance();
        // The smallest square grid that holds all views: 9 views give 3 columns, and view 7 lands
        // in row 2, column 1, both counted from 0.
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(m_n))));
        for (int i = 0; i < m_n; ++i) {
            // Reset first and fetched afterwards, so the pointer is the one the manager has after
            // the reset.
            manager->ResetLiveView(i);
            CRenderYuv420p* view = manager->GetLiveView(i);
            m_grid.addWidget(view, i / columns, i % columns);
            view->show();
        }
        // One view is enough. frameSwapped follows the composition of the whole top-level window,
        // so counting it on every view would count the same composition many times.
        QObject::connect(manager->GetLiveView(0), &QOpenGLWidget::frameSwapped, [this] { ++m_compositions; });
        testsupport::waitUntil([] { return false; }, 500);
    }

    void bindToPlayers()
    {
        // Sized before the first address is handed out. Growing the vector later could move its
        // elements and leave the views with stale pointers.
        m_slots.resize(m_n);
        for (int i = 0; i < m_n; ++i) {
            // The view gets the forwarder and not the bare player, since measure() takes its
            // number of shown pictures from the forwarders.
            m_slots[i] = m_forwarding[i].get();
            RenderViewMgr::getInstance()->GetLiveView(i)->SetLivePlayer(&m_slots[i]);
        }
        testsupport::waitUntil([] { return false; }, 1000);
    }

    Measure glFloor()
    {
        std::vector<CRenderYuv420p*> views;
        for (int i = 0; i < m_n; ++i)
            views.push_back(RenderViewMgr::getInstance()->GetLiveView(i));
        // The picture size must match the stream the players used, or the rasteriser figures would
        // not be comparable.
        const benchsupport::ViewsMeasure floor = benchsupport::measureGlFloor(
            views, m_stream == 0 ? QSize(1280, 720) : QSize(640, 360), m_seconds);
        Measure result;
        result.cpu = floor.cpu;
        result.shown = floor.shown;
        result.compositions = floor.compositions;
        return result;
    }

    void handBackViews()
    {
        RenderViewMgr* manager = RenderViewMgr::getInstance();
        for (int i = 0; i < m_n; ++i) {
            CRenderYuv420p* view = manager->GetLiveView(i);
            m_grid.removeWidget(view);
            // Taking a widget out of a layout leaves its parent as it was. Without this the view
            // would still be a child of the window, which outlives this run.
            view->setParent(nullptr);
            manager->ResetLiveView(i);
        }
        testsupport::waitUntil([] { return false; }, 200);
    }

    // Runs the event loop with the render tick for the measuring time.
    Measure measure(bool withViews)
    {
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // With `withViews` false the loop body never runs, but the timer still fires, so the
            // decoding baseline also bears the cost of the tick.
            for (int i = 0; i < m_n && withViews; ++i)
                if (m_flags.ready[i].exchange(false, std::memory_order_relaxed))
                    if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetLiveView(i))
                        view->RequestRepaint();
        });
        tick.start(30);
        // The counters run on across phases, so each phase notes its starting values and reports
        // differences.
        const int64_t deliveredBefore = m_flags.delivered.load();
        int64_t shownBefore = 0;
        for (auto& f : m_forwarding)
            shownBefore += f->framesShown();
        const int compositionsBefore = m_compositions;
        const benchsupport::ThreadSpan span = benchsupport::runEventLoopFor(m_seconds);
        // The rates use the time that really passed, which can be a little longer than m_seconds.
        const double seconds = span.seconds;
        Measure result;
        result.cpu = span.cpu();
        result.delivered = (m_flags.delivered.load() - deliveredBefore) / seconds;
        // Starts at minus the old total, so adding the new totals leaves the difference. From 100
        // to 600 pictures in 5 s on 4 views is 500 / 5 / 4 = 25 per view.
        int64_t shown = -shownBefore;
        for (auto& f : m_forwarding)
            shown += f->framesShown();
        result.shown = shown / seconds / m_n;
        result.compositions = (m_compositions - compositionsBefore) / seconds;
        return result;
    }

    void print(const Measure& decoding, const Measure& withPlayers, const Measure& floor, const Measure& idle) const
    {
        const char* name = m_stream == 0 ? "SQ 1280x720" : "HQ 640x360";
        std::printf("\n%d view%s, %s, %.0f s per phase\n", m_n, m_n == 1 ? "" : "s", name, m_seconds);
        std::printf("  cores (rasteriser / everything else, of which the GUI thread):\n");
        std::printf("    decoding only      %5.2f / %5.2f (%4.2f)\n", decoding.cpu.raster, decoding.cpu.other,
                    decoding.cpu.gui);
        std::printf("    views with players %5.2f / %5.2f (%4.2f)\n", withPlayers.cpu.raster, withPlayers.cpu.other,
                    withPlayers.cpu.gui);
        std::printf("    GL floor           %5.2f / %5.2f (%4.2f)\n", floor.cpu.raster, floor.cpu.other, floor.cpu.gui);
        // What the views add outside the rasteriser. With 2.4 cores here against 1.6 for decoding
        // alone, 4 views cost 0.2 each, and the ratio printed next to it is 1.5.
        const double ours = withPlayers.cpu.other - decoding.cpu.total();
        std::printf("  our share: %.3f cores per view; views with players (not rasteriser) / decoding only: %.2f "
                    "(goal <= 1.5)\n",
                    ours / m_n, withPlayers.cpu.other / decoding.cpu.total());
        // A floor without any rasteriser time, as with a driver that has no llvmpipe threads,
        // prints 0 instead of dividing by zero.
        std::printf("  rasteriser with players / GL floor: %.2f (goal <= 1.1)\n",
                    floor.cpu.raster > 0 ? withPlayers.cpu.raster / floor.cpu.raster : 0.0);
        std::printf("  pictures delivered %.1f/s, shown %.1f/s per view (GL floor %.1f); compositions %.1f/s "
                    "(GL floor %.1f; one per 30 ms tick at most: 33.3)\n",
                    withPlayers.delivered, withPlayers.shown, floor.shown, withPlayers.compositions,
                    floor.compositions);
        std::printf("  GL floor outside the rasteriser: %.3f cores per view (uploads and presenting, in Mesa)\n",
                    floor.cpu.other / m_n);
        std::printf("  idle (players stopped): %.3f cores, %.1f compositions/s (goal: none)\n", idle.cpu.total(),
                    idle.compositions);
        if (m_flags.errors.load())
            std::printf("  player errors: %d\n", m_flags.errors.load());
        std::fflush(stdout);
    }

    QWidget& m_window;
    QGridLayout& m_grid;
    const int m_n;
    const int m_stream;
    const double m_seconds;
    // The players call into this object from start() on, so stopPlayers() has to destroy them
    // before the run ends.
    Flags m_flags;
    std::vector<IZyLivePlayer*> m_players;
    std::vector<std::unique_ptr<testsupport::ForwardingLivePlayer>> m_forwarding;
    // Each view keeps a pointer to its element, so the vector must not be resized while views are
    // bound.
    std::vector<IZyLivePlayer*> m_slots;
    int m_compositions = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    QApplication app(argc, argv);
    std::string error;
    auto cloud = testsupport::startMediaCloud(&error);
    if (!cloud) {
        std::fprintf(stderr, "test cloud: %s\n", error.c_str());
        return 1;
    }

    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 1920, 1080);
    window.setStyleSheet("background-color:#000000;");
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(0, 0, 0, 0);
    // With no margins and no spacing the views cover the whole window: 4 of them get 960 x 540
    // each.
    grid->setSpacing(0);
    window.show();
    testsupport::waitUntil([] { return false; }, 300);

    std::printf("render views: %s\n", "CPU in cores (1.0 = one core busy) over each phase");
    // Ten runs share one window and grid. Each Run is a temporary that finishes, views handed
    // back, before the next begins.
    for (int stream : {0, 1})
        for (int views : {1, 4, 9, 16, 25})
            Run(window, *grid, views, stream, seconds).execute();
    return 0;
}
