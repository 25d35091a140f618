// The live controller starting and stopping 25 windows again and again, against a private
// test cloud: per window the time from the start request to the first frame reaching the
// page, beside zymedia's own first-frame time; threads and resident memory after each
// cycle against the set's baseline; the GUI thread's time to start and to stop 25; then
// rounds of ending and making the set anew, with the time the end takes.
//
//   <build>/bin/live_bench [cycles] [rounds]      (views are made but never shown)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include <glog/logging.h>

#include "BL_LivePlayControl.h"
#include "MediaSetup.h"
#include "QtWait.h"
#include "RenderViewMgr.h"
#include "TempHome.h"
#include "TestCloud.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWindows = BL_LivePlayControl::kWindows;

// zymedia's own first-frame times, as the controller logs them.
class FirstFrameLog final : public google::LogSink {
public:
    // glog calls this on whichever thread logged the message, while main reads the times on its
    // own thread, so m_ms is touched only under m_mutex.
    void send(google::LogSeverity, const char*, const char*, int, const struct ::tm*, const char* message,
              size_t length) override
    {
        // The message comes as a pointer and a length with no promise of a closing null, which
        // sscanf needs, so it is copied into a string first.
        const std::string line(message, length);
        int window = -1;
        int ms = -1;
        // A result of 2 means that both numbers were read: "ZyLivePlay[3]FirstFrame Time: 120 ms"
        // files 120 under window 3. Other log lines fail the match and are dropped, as are window
        // numbers outside 0 to 24.
        if (std::sscanf(line.c_str(), "ZyLivePlay[%d]FirstFrame Time: %d ms", &window, &ms) == 2 && window >= 0
            && window < kWindows) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ms[window].push_back(ms);
        }
    }
    std::vector<int> of(int window)
    {
        // The list is copied out under the lock, so the caller can walk it while more lines
        // arrive. A window with no line yet gets an empty list.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ms[window];
    }

private:
    std::mutex m_mutex;
    std::map<int, std::vector<int>> m_ms;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * (values.size() - 1) + 0.5)];
}

QString deviceOf(int window)
{
    // Windows count from 0 and cameras from 1, padded to two digits: window 0 plays cam01, window
    // 24 cam25.
    return QString("cam%1").arg(window + 1, 2, 10, QChar('0'));
}

struct Bench {
    BL_LivePlayControl controller;
    // An int does not convert implicitly to an inner vector, so these braces make 25 empty lists,
    // not one element. The first-frame handler indexes them by window without growing them.
    std::vector<std::vector<double>> firstFrameMs{kWindows};
    Clock::time_point startedAt[kWindows];
    int firstFrames = 0;
    int stopped = 0;

    Bench()
    {
        QObject::connect(&controller, &BL_LivePlayControl::sig_LiveFirstFrameArrived, [this](int window) {
            firstFrameMs[window].push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - startedAt[window]).count());
            ++firstFrames;
        });
        QObject::connect(&controller, &BL_LivePlayControl::sig_LivePlayStatus, [this](QString, int state) {
            // Adds 1 for state 0 and nothing for other states. It counts signals, not distinct
            // windows.
            stopped += state == 0;
        });
    }

    // Starts 25 windows and waits for their first frames; the GUI thread's time in ms.
    double startAll()
    {
        // Reset before the first request, so that a frame reported while the loop still runs is
        // counted.
        firstFrames = 0;
        QElapsedTimer gui;
        gui.start();
        for (int i = 0; i < kWindows; ++i) {
            // Taken before the call, so the time to first frame includes the request's own time on
            // this thread.
            startedAt[i] = Clock::now();
            controller.slot_StartPlay(i, deviceOf(i), i == 0 ? kResolutionSQ : kResolutionHQ);
        }
        // Read before the wait, so it covers only the 25 calls and not the work they set going.
        const double ms = gui.nsecsElapsed() / 1e6;
        // The result is not checked: after 30 s the run goes on, and a window without a frame
        // simply has one sample fewer.
        testsupport::waitUntil([this] { return firstFrames >= kWindows; }, 30000);
        return ms;
    }

    double stopAll()
    {
        stopped = 0;
        QElapsedTimer gui;
        gui.start();
        for (int i = 0; i < kWindows; ++i)
            controller.slot_StopPlay(i);
        const double ms = gui.nsecsElapsed() / 1e6;
        testsupport::waitUntil([this] { return stopped >= kWindows; }, 10000);
        // The condition is never true, so this waits out its 300 ms and lets the stops settle
        // before main counts threads and memory.
        testsupport::waitUntil([] { return false; }, 300);
        return ms;
    }
};

void printFigures(const char* label, int n, double startMs, const char* endLabel, double endMs, int threads,
                  int baseThreads, long rss, long baseRss)
{
    // Resident sizes come in KiB and are divided by 1024: 307200 against a baseline of 204800
    // prints 300.0 MB (+100.0 MB).
    std::printf("  %s %2d: start 25 %6.1f ms, %s %6.1f ms on the GUI thread; threads %d (%+d); resident %.1f MB "
                "(%+.1f MB)\n",
                label, n, startMs, endLabel, endMs, threads, threads - baseThreads, rss / 1024.0,
                (rss - baseRss) / 1024.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 20;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    // Must come before the QApplication is made, which picks its platform plugin from this
    // variable.
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::TempHome home;
    google::InitGoogleLogging(argv[0]);
    FirstFrameLog firstFrameLog;
    google::AddLogSink(&firstFrameLog);
    // glog drops messages below this level before they reach a sink, so 0 lets all severities
    // through to firstFrameLog.
    FLAGS_minloglevel = 0;
    FLAGS_stderrthreshold = google::GLOG_FATAL;
    QApplication app(argc, argv);
    std::string error;
    // Declared before bench and so destroyed after it: the cloud outlives the controller that
    // plays from it.
    auto cloud = testsupport::startMediaCloud(&error);
    if (!cloud) {
        std::fprintf(stderr, "test cloud: %s\n", error.c_str());
        return 1;
    }
    // The views exist, as the live page makes them, but are not shown: no drawing here.
    for (int i = 0; i < kWindows; ++i)
        RenderViewMgr::getInstance()->ResetLiveView(i);

    Bench bench;
    bench.controller.InitLivePlayers();
    testsupport::waitUntil([] { return false; }, 500);
    // The sound system and the decoders load once, in a first cycle.
    bench.startAll();
    bench.stopAll();
    // Read with the set made and its windows stopped, the state in which later cycles and rounds
    // are read too, so the differences compare like with like.
    const int baseThreads = testsupport::threadCount();
    const long baseRss = testsupport::residentKb();
    std::printf("live controller: %d cycles of 25 windows (window 0 high definition, the rest smooth)\n", cycles);
    std::printf("  baseline after the set and one cycle: %d threads, %.1f MB resident\n", baseThreads,
                baseRss / 1024.0);
    // Empties the inner lists but keeps the 25 of them, which the handler still indexes.
    for (auto& times : bench.firstFrameMs)
        times.clear();
    for (int c = 1; c <= cycles; ++c) {
        const double startMs = bench.startAll();
        const double stopMs = bench.stopAll();
        printFigures("cycle", c, startMs, "stop 25", stopMs, testsupport::threadCount(), baseThreads, testsupport::residentKb(), baseRss);
    }

    std::printf("  start request to first frame at the page, per window (p50 / p95 ms), beside zymedia's own "
                "first-frame time (p50 / p95 ms):\n");
    std::vector<double> all;
    std::vector<double> allZy;
    for (int i = 0; i < kWindows; ++i) {
        std::vector<double> zy;
        for (int ms : firstFrameLog.of(i))
            zy.push_back(ms);
        // The last line's percentiles are taken over the pooled samples, not averaged from the
        // windows' percentiles.
        all.insert(all.end(), bench.firstFrameMs[i].begin(), bench.firstFrameMs[i].end());
        allZy.insert(allZy.end(), zy.begin(), zy.end());
        std::printf("    window %2d: %6.0f / %6.0f   zymedia %6.0f / %6.0f\n", i, percentile(bench.firstFrameMs[i], 0.5),
                    percentile(bench.firstFrameMs[i], 0.95), percentile(zy, 0.5), percentile(zy, 0.95));
    }
    std::printf("    all windows: %6.0f / %6.0f   zymedia %6.0f / %6.0f\n", percentile(all, 0.5), percentile(all, 0.95),
                percentile(allZy, 0.5), percentile(allZy, 0.95));

    std::printf("  %d rounds of a logout while 25 windows play (the set ended) and a new set:\n", rounds);
    for (int r = 1; r <= rounds; ++r) {
        const double startMs = bench.startAll();
        QElapsedTimer gui;
        gui.start();
        // No stop comes first, so the time includes ending windows that are still playing.
        bench.controller.slot_DestroyLivePlayers();
        const double destroyMs = gui.nsecsElapsed() / 1e6;
        gui.restart();
        bench.controller.InitLivePlayers();
        const double initMs = gui.nsecsElapsed() / 1e6;
        testsupport::waitUntil([] { return false; }, 300);
        printFigures("round", r, startMs, "destroy", destroyMs, testsupport::threadCount(), baseThreads, testsupport::residentKb(),
                     baseRss);
        std::printf("            init %.1f ms\n", initMs);
    }
    bench.controller.slot_DestroyLivePlayers();
    // glog holds only a pointer to the sink, a local of main, so it is taken off before main
    // returns.
    google::RemoveLogSink(&firstFrameLog);
    return 0;
}
