// The live grid's re-layouts, with 25 windows idle and then with 25 windows playing the
// test cloud's pattern cameras through the live play controller and zymedia, drawn under
// a virtual X server: per split change (by the layout it goes to), drag swap, maximise and
// restore the time from the call until the GUI thread's event loop is idle again (no
// posted event left: layouts done, views repainted), p50 / p95; then the longest stall of
// the GUI thread while the grid cycles through them for a while, measured by a 2 ms
// heartbeat.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" <build>/bin/bench_live_layout [rounds] [cycle seconds]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <glog/logging.h>

#include "BL_LivePlayControl.h"
#include "Common/ConfigMgr.h"
#include "Common/IotModel.h"
#include "LiveRelay.h"
#include "MediaSetup.h"
#include "QtWait.h"
#include "TempHome.h"
#include "TestCloud.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * (values.size() - 1) + 0.5)];
}

QString camera(int window)
{
    return QStringLiteral("cam%1").arg(window + 1, 2, 10, QLatin1Char('0'));
}

struct Timing {
    double callMs = 0;  // the operation itself
    double idleMs = 0;  // the operation and the event loop until idle
};

// Runs an operation and then the event loop until it is about to block with nothing
// posted.
Timing untilIdle(const std::function<void()>& operation)
{
    bool bIdle = false;
    Clock::time_point idleAt;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (!bIdle) {
            bIdle = true;
            idleAt = Clock::now();
        }
    });
    const Clock::time_point start = Clock::now();
    operation();
    const double callMs = msSince(start);
    while (!bIdle)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    return {callMs, std::chrono::duration<double, std::milli>(idleAt - start).count()};
}

void doubleClick(UI_Live* live)
{
    const QPointF centre(live->width() / 2.0, live->height() / 2.0);
    QMouseEvent event(QEvent::MouseButtonDblClick, centre, live->mapToGlobal(centre.toPoint()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(live, &event);
}

// The window at a grid position dragged onto the big cell (position 0) and dropped there.
void swapWithBig(UI_SplitDisplay& grid, int position)
{
    UI_Live* dragged = grid.liveList().at(position);
    const QRect big = grid.liveList().at(0)->geometry();
    grid.slot_DragLive(big.center() - dragged->geometry().topLeft(), dragged->getIndex());
}

struct Figures {
    std::map<std::string, std::vector<double>> callMs;
    std::map<std::string, std::vector<double>> idleMs;
    void add(const std::string& name, const Timing& timing)
    {
        callMs[name].push_back(timing.callMs);
        idleMs[name].push_back(timing.idleMs);
    }
};

// Each of the eight split changes, a swap, a maximise and its restore, `rounds` times.
Figures measure(UI_SplitDisplay& grid, int rounds)
{
    Figures figures;
    const QVector<int>& counts = UI_SplitDisplay::splitCounts();
    for (int round = 0; round < rounds; ++round) {
        // What the loop takes to idle with nothing done: the plays' own share.
        figures.add("nothing", untilIdle([] {}));
        for (int count : counts)
            figures.add("split to " + std::to_string(count),
                        untilIdle([&] { grid.slot_ChangeDisplay(count); }));
        grid.slot_ChangeDisplay(6);
        testsupport::waitUntil([] { return false; }, 200);
        figures.add("swap", untilIdle([&] { swapWithBig(grid, 1 + round % 5); }));
        UI_Live* live = grid.liveList().at(round % 6);
        figures.add("maximise", untilIdle([&] { doubleClick(live); }));
        testsupport::waitUntil([] { return false; }, 350);
        figures.add("restore", untilIdle([&] { doubleClick(live); }));
        testsupport::waitUntil([] { return false; }, 350);
    }
    return figures;
}

void print(const char* label, const Figures& idle, const Figures& playing)
{
    std::printf("%s\n", label);
    std::printf("  %-14s %34s %34s\n", "", "25 idle", "25 playing");
    std::printf("  %-14s %34s %34s\n", "operation", "until idle p50 / p95, call p50 ms", "until idle p50 / p95, call p50 ms");
    std::vector<std::string> order;
    for (int count : UI_SplitDisplay::splitCounts())
        order.push_back("split to " + std::to_string(count));
    for (const char* name : {"swap", "maximise", "restore", "nothing"})
        order.emplace_back(name);
    for (const std::string& name : order) {
        const std::vector<double>& a = idle.idleMs.at(name);
        const std::vector<double>& b = playing.idleMs.at(name);
        std::printf("  %-14s %14.1f / %-7.1f %9.1f %14.1f / %-7.1f %9.1f\n", name.c_str(), percentile(a, 0.5),
                    percentile(a, 0.95), percentile(idle.callMs.at(name), 0.5), percentile(b, 0.5), percentile(b, 0.95),
                    percentile(playing.callMs.at(name), 0.5));
    }
    std::fflush(stdout);
}

// Cycles through the eight layouts, in each a swap onto the big cell and a maximise and
// restore of it, one step every 150 ms for the given time (or, bCycle false, does nothing
// for that time); answers the longest gap between two beats of a 2 ms heartbeat, less the
// 2 ms, and the number of steps.
std::pair<double, int> longestStall(UI_SplitDisplay& grid, int seconds, bool bCycle = true)
{
    std::vector<std::function<void()>> cycle;
    for (int count : UI_SplitDisplay::splitCounts()) {
        cycle.push_back([&grid, count] { grid.slot_ChangeDisplay(count); });
        if (count > 1)
            cycle.push_back([&grid] { swapWithBig(grid, 1); });
        cycle.push_back([&grid] { doubleClick(grid.liveList().at(0)); });
        cycle.push_back([&grid] { doubleClick(grid.liveList().at(0)); });
    }
    double longest = 0;
    Clock::time_point lastBeat = Clock::now();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest = std::max(longest, msSince(lastBeat) - 2);
        lastBeat = Clock::now();
    });
    int step = 0;
    QTimer stepper;
    QObject::connect(&stepper, &QTimer::timeout, [&] { cycle[step++ % cycle.size()](); });
    lastBeat = Clock::now();
    heartbeat.start(2);
    if (bCycle)
        stepper.start(150);
    testsupport::waitUntil([] { return false; }, seconds * 1000);
    stepper.stop();
    heartbeat.stop();
    // Ends on a restored window whatever step it stopped at.
    for (UI_Live* live : grid.liveList())
        if (live->isMaximized())
            doubleClick(live);
    return {longest, step};
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        std::fprintf(stderr, "bench_live_layout draws: run it under xvfb-run\n");
        return 1;
    }
    // Qt's own event dispatcher, whose "about to block" means nothing is posted any more.
    qputenv("QT_NO_GLIB", "1");
    testsupport::TempHome home;
    google::InitGoogleLogging(argv[0]);
    FLAGS_minloglevel = google::GLOG_WARNING;
    FLAGS_stderrthreshold = google::GLOG_FATAL;
    QApplication app(argc, argv);
    ConfigMgr::getInstance()->LoadConfig();
    std::string error;
    auto cloud = testsupport::startMediaCloud(&error);
    if (!cloud) {
        std::fprintf(stderr, "test cloud: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < UI_SplitDisplay::kLiveCount; ++i)
        IotModel::getInstance()->SetOneClickMasking(camera(i), 0);

    BL_LivePlayControl controller;
    controller.InitLivePlayers();
    int firstFrames = 0;
    QObject::connect(&controller, &BL_LivePlayControl::sig_LiveFirstFrameArrived, [&](int) { ++firstFrames; });
    UI_SplitDisplay grid;
    grid.resize(1338, 756);
    liverelay::connect(grid, controller);
    grid.show();
    testsupport::waitUntil([] { return false; }, 500);

    std::printf("live grid at 1338 x 756, %d rounds of each operation; %d s of cycling\n", rounds, seconds);
    const Figures idle = measure(grid, rounds);
    const auto [idleStall, idleSteps] = longestStall(grid, seconds);

    grid.slot_ChangeDisplay(25);
    for (int i = 0; i < UI_SplitDisplay::kLiveCount; ++i)
        grid.liveAt(i)->SelIot(camera(i), true);
    if (!testsupport::waitUntil([&] { return firstFrames >= UI_SplitDisplay::kLiveCount; }, 60000)) {
        std::fprintf(stderr, "only %d of 25 windows showed a first frame\n", firstFrames);
        return 1;
    }
    testsupport::waitUntil([] { return false; }, 1000);
    const Figures playing = measure(grid, rounds);
    print("time until the event loop is idle again:", idle, playing);
    const auto [playingStall, playingSteps] = longestStall(grid, seconds);
    const int quietSeconds = std::max(1, seconds / 3);
    grid.slot_ChangeDisplay(25);
    const double quietStall = longestStall(grid, quietSeconds, false).first;
    std::printf("longest GUI stall while cycling: 25 idle %.1f ms (%d steps in %d s), 25 playing %.1f ms (%d steps in "
                "%d s); 25 playing in the 25 layout without a step: %.1f ms (%d s)\n",
                idleStall, idleSteps, seconds, playingStall, playingSteps, seconds, quietStall, quietSeconds);
    grid.StopAllPlay();
    controller.DestroyLivePlayers();
    return 0;
}
