// The live page with 25 windows in the whole composition, against a private test cloud
// under a virtual X server: a user signs in to the live25 account, picks the layout of 25
// and drags the 25 cameras onto the grid. Each stream size in turn (the smooth one the grid
// asks for at 25 windows, 640 x 360, then the cloud serving 1280 x 720 on it) plays for the
// measuring time, and the run prints
// - the new pictures each window shows per second, counted by its render view, and how late
//   a 30 ms timer on the GUI thread fires meanwhile (the render tick is such a timer: two
//   firings 40 ms or more apart can find two pictures of a window, and the view shows only
//   the newer);
// - the process's CPU split into Mesa's rasteriser threads ("llvmpipe-*") and the rest, the
//   GUI thread apart; memory and threads per window above the signed-in page with none;
// - the same with the page hidden (another page shown: the plays go on, muted);
// - two baselines in the same run, signed out: the same 25 streams decoded with no client
//   (FFmpeg's libraries and H.264 decoder, one thread each, the same addresses and TLS, no
//   drawing), and the GL floor of 25 views at the page's own view places;
// - the ratios, and each goal as met or missed.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" <build>/bin/live_page_bench [seconds]
//
// seconds: each size's playing time (default 60, the full run); the baselines and the
// hidden page take a third of it (at least 5 s). A short run (10) is a quick check only.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <glog/logging.h>

#include "BL/BL_LivePlayControl.h"
#include "Common/CRenderYuv420p.h"
#include "Common/ConfigMgr.h"
#include "Common/RenderViewMgr.h"
#include "GlFloor.h"
#include "LiveTestSupport.h"
#include "MainTestSupport.h"
#include "QtWait.h"
#include "TempHome.h"
#include "ThreadCpu.h"
#include "TickLateness.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveStackWidget.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

using benchsupport::Cpu;
using testsupport::waitUntil;

namespace {

const maintest::Account kLive25 = {"live25@example.com", "Live#pass-2525", 49, "eu", "DE", "acc-live25", "u-live25"};
constexpr int kWindows = 25;
// 25 pictures a second, less half a frame for where a phase cuts the count.
constexpr double kRateGoal = 24.5;
constexpr double kDecodingGoal = 2.7;
constexpr double kFloorGoal = 1.1;

QString camera(int n)
{
    return QStringLiteral("cam%1").arg(n, 2, 10, QLatin1Char('0'));
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

void idle(int ms)
{
    waitUntil([] { return false; }, ms);
}

// ---- the same streams with no client ------------------------------------------------------

// One live stream read and its pictures decoded on a thread of its own, as the media
// library opens it (https only, the peer verified against the test CA, the same probe
// limits), with nothing done to the pictures.
class BareDecoder final {
public:
    BareDecoder(std::string url, std::string caFile) : m_url(std::move(url)), m_ca(std::move(caFile))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~BareDecoder()
    {
        m_stop = true;
        m_thread.join();
    }

    pid_t tid() const { return m_tid.load(); }
    int64_t pictures() const { return m_pictures.load(); }
    bool failed() const { return m_failed.load(); }
    int width() const { return m_width.load(); }
    int height() const { return m_height.load(); }

private:
    static int interrupted(void* opaque) { return static_cast<BareDecoder*>(opaque)->m_stop.load() ? 1 : 0; }

    void run()
    {
        m_tid = static_cast<pid_t>(syscall(SYS_gettid));
        AVFormatContext* format = avformat_alloc_context();
        format->interrupt_callback = {&BareDecoder::interrupted, this};
        format->probesize = 256 * 1024;
        format->max_analyze_duration = 500000;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "tls_verify", "1", 0);
        av_dict_set(&options, "ca_file", m_ca.c_str(), 0);
        av_dict_set(&options, "protocol_whitelist", "https,tls,tcp", 0);
        AVCodecContext* decoder = nullptr;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        const bool opened = avformat_open_input(&format, m_url.c_str(), nullptr, &options) >= 0;
        av_dict_free(&options);
        int video = -1;
        if (opened && avformat_find_stream_info(format, nullptr) >= 0)
            video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (video >= 0) {
            const AVCodecParameters* params = format->streams[video]->codecpar;
            decoder = avcodec_alloc_context3(avcodec_find_decoder(params->codec_id));
            decoder->thread_count = 1;
            if (avcodec_parameters_to_context(decoder, params) < 0 || avcodec_open2(decoder, nullptr, nullptr) < 0)
                video = -1;
        }
        m_failed = video < 0;
        while (video >= 0 && !m_stop.load() && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == video && avcodec_send_packet(decoder, packet) >= 0)
                while (avcodec_receive_frame(decoder, frame) >= 0) {
                    m_width = frame->width;
                    m_height = frame->height;
                    ++m_pictures;
                    av_frame_unref(frame);
                }
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        if (opened)
            avformat_close_input(&format);
        else
            avformat_free_context(format);
    }

    const std::string m_url;
    const std::string m_ca;
    std::atomic<bool> m_stop{false};
    std::atomic<pid_t> m_tid{0};
    std::atomic<int64_t> m_pictures{0};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    std::thread m_thread;
};

struct Bare {
    double cores = 0;
    double pictures = 0;  // per second per stream
    int failed = 0;
    int width = 0;
    int height = 0;
};

// The 25 cameras' stream 1 at the deployment's live address, decoded for the seconds.
Bare decodeBare(double seconds)
{
    const Json::Value deployment = maintest::jsonFile(maintest::cloud().deploymentPath());
    const std::string pattern = deployment["media"]["live"].asString();
    std::vector<std::unique_ptr<BareDecoder>> decoders;
    for (int n = 1; n <= kWindows; ++n) {
        std::string url = pattern;
        url.replace(url.find("{device}"), 8, camera(n).toStdString());
        url.replace(url.find("{stream}"), 8, "1");
        decoders.push_back(std::make_unique<BareDecoder>(url, maintest::cloud().caPath()));
    }
    const auto started = [&] {
        return std::all_of(decoders.begin(), decoders.end(),
                           [](const auto& d) { return d->pictures() > 0 || d->failed(); });
    };
    waitUntil(started, 30000);
    idle(1000);  // past the lead the server sends at the start
    std::set<pid_t> threads;
    int64_t before = 0;
    for (const auto& d : decoders) {
        threads.insert(d->tid());
        before += d->pictures();
    }
    const benchsupport::ThreadSpan span = benchsupport::runEventLoopFor(seconds);
    const double elapsed = span.seconds;
    Bare bare;
    bare.cores = benchsupport::coresOf(threads, span.before, span.after, elapsed);
    int64_t after = 0;
    for (const auto& d : decoders) {
        after += d->pictures();
        bare.failed += d->failed() ? 1 : 0;
        bare.width = std::max(bare.width, d->width());
        bare.height = std::max(bare.height, d->height());
    }
    bare.pictures = (after - before) / elapsed / kWindows;
    return bare;
}

// ---- the page ---------------------------------------------------------------------------

struct PagePhase {
    Cpu cpu;
    std::vector<double> shown;  // per window, per second
    double residentMiB = 0;
    int threads = 0;
    int openStreams = 0;  // at the cloud, at the end
    double paints = 0;    // other widgets' paint events per second
    double compositions = 0;  // of the main window, per second
    std::string topPaints;
    benchsupport::Lateness late;  // of a 30 ms timer on the GUI thread
};

struct SizeRun {
    const char* name = "";
    PagePhase page;
    PagePhase hidden;
    Bare bare;
    benchsupport::ViewsMeasure floor;
};

int openLiveConnections()
{
    return livetest::openLiveConnections(maintest::cloud());
}

// Paint events of the widgets other than the video views, by class and object name: a
// repaint the pictures do not need costs an upload of the window's raster part in every
// composition.
class PaintTally final : public QObject {
public:
    PaintTally() { qApp->installEventFilter(this); }
    ~PaintTally() override { qApp->removeEventFilter(this); }
    std::map<std::string, int> paints;
    int total = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !qobject_cast<CRenderYuv420p*>(object)) {
            ++paints[std::string(object->metaObject()->className()) + " " + object->objectName().toStdString()];
            ++total;
        }
        return false;
    }
};

class Bench {
public:
    bool start()
    {
        maintest::useScenario("live25.json");
        if (!maintest::mediaPrepared()) {
            std::printf("the test cloud made no sample media\n");
            return false;
        }
        m_composed = std::make_unique<maintest::Composed>();
        m_firstFrames = std::make_unique<QSignalSpy>(m_composed->parts().livePlay,
                                                     &BL_LivePlayControl::sig_LiveFirstFrameArrived);
        return true;
    }

    // The first size: signed in, the 25 cameras dragged onto the layout of 25.
    bool fillGrid()
    {
        if (!m_composed->signInAtLoginWindow(kLive25)
            || !waitUntil([&] { return treetest::rowIdsOf(tree()).contains(camera(kWindows)); }, 20000)
            || !QTest::qWaitForWindowExposed(window())) {
            std::printf("no sign-in\n");
            return false;
        }
        uikit::click(uikit::child<UI_PushButton>(page()->liveBar(), QStringLiteral("pushButton_DSP25")));
        idle(2000);
        m_idleMiB = benchsupport::residentMiB();
        m_idleThreads = benchsupport::threadCount();
        const int frames = m_firstFrames->count();
        for (int n = 1; n <= kWindows; ++n) {
            QCursor::setPos(grid()->mapToGlobal(grid()->rect().center()));
            uikit::dragInWindow(treetest::revealRow(tree(), camera(n)), grid());
        }
        return waitPlaying(frames);
    }

    // The next size: signed in again, the layout comes back by itself.
    bool signInAgain()
    {
        const int frames = m_firstFrames->count();
        if (!m_composed->signInAtLoginWindow(kLive25)) {
            std::printf("no sign-in\n");
            return false;
        }
        return waitPlaying(frames);
    }

    PagePhase measurePage(double seconds)
    {
        std::vector<qint64> before(kWindows);
        for (int i = 0; i < kWindows; ++i)
            before[i] = view(i)->framesShown();
        const PaintTally tally;
        const benchsupport::TickLateness lateness;
        int compositions = 0;
        const QMetaObject::Connection counting =
            QObject::connect(view(0), &QOpenGLWidget::frameSwapped, [&compositions] { ++compositions; });
        const benchsupport::ThreadSpan span = benchsupport::runEventLoopFor(seconds);
        const double elapsed = span.seconds;
        PagePhase phase;
        phase.cpu = span.cpu();
        QObject::disconnect(counting);
        phase.compositions = compositions / elapsed;
        phase.paints = tally.total / elapsed;
        phase.late = lateness.read();
        std::vector<std::pair<int, std::string>> most;
        for (const auto& [name, n] : tally.paints)
            most.emplace_back(-n, name);
        std::sort(most.begin(), most.end());
        for (size_t i = 0; i < most.size() && i < 4; ++i) {
            char text[160];
            std::snprintf(text, sizeof text, "%s%s %.1f/s", i ? ", " : "", most[i].second.c_str(), -most[i].first / elapsed);
            phase.topPaints += text;
        }
        for (int i = 0; i < kWindows; ++i)
            phase.shown.push_back((view(i)->framesShown() - before[i]) / elapsed);
        phase.residentMiB = benchsupport::residentMiB();
        phase.threads = benchsupport::threadCount();
        phase.openStreams = openLiveConnections();
        return phase;
    }

    PagePhase measureHidden(double seconds)
    {
        uikit::click(uikit::child<UI_PushButton>(window(), QStringLiteral("pushButton_Message")));
        idle(3000);
        PagePhase phase = measurePage(seconds);
        uikit::click(uikit::child<UI_PushButton>(window(), QStringLiteral("pushButton_Live")));
        idle(2000);
        return phase;
    }

    // Where the page's views are in the main window, for the GL floor.
    void notePlaces()
    {
        m_windowGeometry = window()->geometry();
        m_places.clear();
        for (int i = 0; i < kWindows; ++i)
            m_places.push_back(QRect(view(i)->mapTo(window(), QPoint(0, 0)), view(i)->size()));
    }

    bool signOut() { return m_composed->forceOut() && waitUntil([] { return openLiveConnections() == 0; }, 10000); }

    // 25 views of their own at the page's view places in a window of the main window's
    // geometry, fed pictures of the size.
    benchsupport::ViewsMeasure floor(QSize picture, double seconds)
    {
        QWidget canvas;
        canvas.setWindowFlags(Qt::FramelessWindowHint);
        canvas.setGeometry(m_windowGeometry);
        canvas.setStyleSheet("background-color:#000000;");
        std::vector<CRenderYuv420p*> views;
        for (const QRect& place : m_places) {
            auto* v = new CRenderYuv420p(&canvas);
            v->setGeometry(place);
            views.push_back(v);
        }
        canvas.show();
        if (!QTest::qWaitForWindowExposed(&canvas))
            std::printf("the GL floor window was not shown\n");
        idle(500);
        const benchsupport::ViewsMeasure measured = benchsupport::measureGlFloor(views, picture, seconds);
        canvas.hide();
        return measured;
    }

    void useSize(const char* size)
    {
        Json::Value scenario;
        scenario["live_sizes"]["1"] = size;
        maintest::cloud().loadScenario(scenario);
    }

    double idleMiB() const { return m_idleMiB; }
    int idleThreads() const { return m_idleThreads; }
    QRect windowGeometry() const { return m_windowGeometry; }
    QRect gridGeometry() { return QRect(grid()->mapTo(window(), QPoint(0, 0)), grid()->size()); }

private:
    bool waitPlaying(int framesBefore)
    {
        if (!waitUntil([&] { return m_firstFrames->count() >= framesBefore + kWindows; }, 60000)) {
            std::printf("only %d of %d first frames\n", m_firstFrames->count() - framesBefore, kWindows);
            return false;
        }
        idle(3000);
        return true;
    }

    UI_MainDlg* window() { return m_composed->window(); }
    UI_LiveStackWidget* page() { return uikit::child<UI_LiveStackWidget>(window(), QStringLiteral("swidget_Live")); }
    UI_SplitDisplay* grid() { return page()->splitDisplay(); }
    UI_Equipment& tree() { return *uikit::child<UI_Equipment>(window(), QStringLiteral("widget_Equipment")); }
    static CRenderYuv420p* view(int i) { return RenderViewMgr::getInstance()->GetLiveView(i); }

    std::unique_ptr<maintest::Composed> m_composed;
    std::unique_ptr<QSignalSpy> m_firstFrames;
    double m_idleMiB = 0;
    int m_idleThreads = 0;
    QRect m_windowGeometry;
    std::vector<QRect> m_places;
};

// ---- the report -------------------------------------------------------------------------

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

double minimum(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printRun(const SizeRun& run, const Bench& bench, double seconds, double side)
{
    const PagePhase& page = run.page;
    std::printf("\n%s: 25 windows, %.0f s playing (baselines and hidden page %.0f s each)\n", run.name, seconds, side);
    std::printf("  frames shown per window: min %.2f, median %.2f, max %.2f /s; by window:", minimum(page.shown),
                median(page.shown), page.shown.empty() ? 0.0 : *std::max_element(page.shown.begin(), page.shown.end()));
    for (size_t i = 0; i < page.shown.size(); ++i)
        std::printf("%s%5.2f", i % 5 == 0 ? "\n    " : " ", page.shown[i]);
    std::printf("\n");
    std::printf("  other widgets painted %.1f/s%s%s\n", page.paints, page.topPaints.empty() ? "" : ": ",
                page.topPaints.c_str());
    std::printf("  a 30 ms timer on the GUI thread, gaps beyond 30 ms, median / p95 / most, and the share over 10:\n");
    std::printf("    live page         %4.1f / %4.1f / %4.1f ms, %4.1f %%\n", page.late.median, page.late.p95,
                page.late.max, 100 * page.late.over10);
    std::printf("    GL floor          %4.1f / %4.1f / %4.1f ms, %4.1f %%\n", run.floor.late.median, run.floor.late.p95,
                run.floor.late.max, 100 * run.floor.late.over10);
    std::printf("  cores, rasteriser / everything else (of which the GUI thread):\n");
    std::printf("    live page         %5.2f / %5.2f (%4.2f)   %.1f compositions/s\n", page.cpu.raster, page.cpu.other,
                page.cpu.gui, page.compositions);
    std::printf("    page hidden       %5.2f / %5.2f (%4.2f)   frames shown %.2f/s per window, %d streams open\n",
                run.hidden.cpu.raster, run.hidden.cpu.other, run.hidden.cpu.gui, median(run.hidden.shown),
                run.hidden.openStreams);
    std::printf("    bare decoding            %5.2f          %.2f pictures/s per stream, %dx%d, %d failed\n",
                run.bare.cores, run.bare.pictures, run.bare.width, run.bare.height, run.bare.failed);
    std::printf("    GL floor          %5.2f / %5.2f (%4.2f)   %.2f pictures/s per view, %.1f compositions/s\n",
                run.floor.cpu.raster, run.floor.cpu.other, run.floor.cpu.gui, run.floor.shown,
                run.floor.compositions);
    std::printf("  memory %.1f MiB and %.2f threads per window (%.0f MiB, %d threads in all; %d streams open)\n",
                (page.residentMiB - bench.idleMiB()) / kWindows,
                static_cast<double>(page.threads - bench.idleThreads()) / kWindows, page.residentMiB, page.threads,
                page.openStreams);
    const double decodingRatio = run.bare.cores > 0 ? page.cpu.other / run.bare.cores : 0.0;
    const double floorRatio = run.floor.cpu.raster > 0 ? page.cpu.raster / run.floor.cpu.raster : 0.0;
    const double hiddenRatio = run.bare.cores > 0 ? run.hidden.cpu.total() / run.bare.cores : 0.0;
    std::printf("  ratios: outside the rasteriser / bare decoding %.2f; rasteriser / GL floor %.2f; "
                "page hidden (all) / bare decoding %.2f\n",
                decodingRatio, floorRatio, hiddenRatio);
    std::printf("  goal: %.1f frames/s in every window (25 less half a frame): %s\n", kRateGoal,
                verdict(!page.shown.empty() && minimum(page.shown) >= kRateGoal));
    std::printf("  goal: outside the rasteriser <= %.1fx bare decoding: %s\n", kDecodingGoal,
                verdict(run.bare.cores > 0 && decodingRatio <= kDecodingGoal));
    std::printf("  goal: rasteriser <= %.1fx the GL floor: %s\n", kFloorGoal,
                verdict(run.floor.cpu.raster > 0 && floorRatio <= kFloorGoal));
    // CPU ratios compare equal work only when both sides drew at the stream rate.
    const double pageShown = median(page.shown);
    if (run.floor.shown < kRateGoal || pageShown < kRateGoal)
        std::printf("  note: the page drew %.1f and the GL floor %.1f of 25 pictures/s per view; per picture drawn "
                    "the rasteriser costs %.2f x the floor's, per composition %.2f x\n",
                    pageShown, run.floor.shown,
                    run.floor.cpu.raster > 0 && pageShown > 0
                        ? (page.cpu.raster / pageShown) / (run.floor.cpu.raster / run.floor.shown)
                        : 0.0,
                    run.floor.cpu.raster > 0 && page.compositions > 0
                        ? (page.cpu.raster / page.compositions) / (run.floor.cpu.raster / run.floor.compositions)
                        : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds per stream size, default 60]\n", argv[0]);
        return 2;
    }
    const double side = std::max(5.0, seconds / 3);
    testsupport::TempHome home;
    google::InitGoogleLogging(argv[0]);
    // As the client logs.
    FLAGS_minloglevel = google::GLOG_WARNING;
    QApplication app(argc, argv);
    // The views' size notes on the debug channel say nothing here.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
    uikit::ensureClientResources();
    ConfigMgr::getInstance()->LoadConfig();

    std::printf("live page bench: CPU in cores (1.0 = one core busy); load average at the start %s\n",
                loadAverage().c_str());
    Bench bench;
    if (!bench.start())
        return 1;
    SizeRun runs[2];
    runs[0].name = "smooth stream, 640x360";
    runs[1].name = "smooth stream served at 1280x720";
    const char* sizes[2] = {"smooth", "hd"};
    const QSize pictures[2] = {QSize(640, 360), QSize(1280, 720)};
    for (int k = 0; k < 2; ++k) {
        bench.useSize(sizes[k]);
        if (!(k == 0 ? bench.fillGrid() : bench.signInAgain()))
            return 1;
        if (k == 0) {
            bench.notePlaces();
            const QRect w = bench.windowGeometry();
            const QRect g = bench.gridGeometry();
            std::printf("main window %dx%d, grid %dx%d; signed in with no play: %.0f MiB, %d threads\n", w.width(),
                        w.height(), g.width(), g.height(), bench.idleMiB(), bench.idleThreads());
        }
        runs[k].page = bench.measurePage(seconds);
        runs[k].hidden = bench.measureHidden(side);
        if (!bench.signOut()) {
            std::printf("no sign-out\n");
            return 1;
        }
        runs[k].bare = decodeBare(side);
        runs[k].floor = bench.floor(pictures[k], side);
        printRun(runs[k], bench, seconds, side);
    }
    std::printf("\nload average at the end %s (the machine may be shared: CPU figures are noisy)\n",
                loadAverage().c_str());
    return 0;
}
