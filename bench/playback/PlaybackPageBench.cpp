// The playback page in the whole composition against a private test cloud with the playback
// scenario, drawing the cloud's solid-colour recordings under a virtual X server:
// - from the day picked (the device double-clicked in the tree) to its first frame drawn
//   in the page's view, p50 and p95 over the picks, cloud and SD;
// - the gap at each file boundary of a cloud day (the longest time between two positions
//   around the change of colour) beside the median interval between positions;
// - process and GUI-thread CPU at 1x and 16x, with positions and bar updates per second;
// - in the same run the same day played by the media stand-in alone (a player of its own,
//   no page, no view), its process CPU and the client's ratio to it at each speed.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" <build>/bin/playback_page_bench [--short] [picks] [seconds]
//
// The default is 30 picks of each source and 30 s per speed; --short makes it 5 and 5 s.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStringList>

#include <glog/logging.h>

#include "BL/BL_VodPlayControl.h"
#include "Common/CRenderYuv420p.h"
#include "Common/RenderViewMgr.h"
#include "Common/VodModel.h"
#include "MainTestSupport.h"
#include "MediaSetup.h"
#include "QtWait.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackBar.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackSpeed.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackStackWidget.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UiKit.h"
#include "zymedia/ZyMedia.h"

using testsupport::waitUntil;

namespace {

const maintest::Account kAccount = {"playback@example.com", "Play#back-2024", 49, "eu", "DE", "playback", "u-playback"};
const char kHarbour[] = "pb-harbour";
const char kOther[] = "pb-nvr-c1";  // picked between two picks of the harbour

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * (values.size() - 1) + 0.5)];
}

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Whether the first playback view shows a picture other than black.
bool drawsPicture()
{
    CRenderYuv420p* view = RenderViewMgr::getInstance()->GetPlaybackView(0);
    if (!view || !view->isVisible() || !view->isValid())
        return false;
    const QImage frame = view->grabFramebuffer();
    const QColor c = frame.pixelColor(frame.rect().center());
    return c.red() + c.green() + c.blue() > 90;
}

QRgb centreOfView()
{
    CRenderYuv420p* view = RenderViewMgr::getInstance()->GetPlaybackView(0);
    if (!view || !view->isValid())
        return 0;
    const QImage frame = view->grabFramebuffer();
    return frame.pixel(frame.rect().center());
}

class Bench {
public:
    bool start()
    {
        maintest::useScenario("playback.json");
        if (!maintest::mediaPrepared()) {
            std::printf("the test cloud made no sample media\n");
            return false;
        }
        m_composed = std::make_unique<maintest::Composed>();
        const int lists = m_composed->arrivals("BL_IotManage::sig_UpdateDeviceList");
        if (!m_composed->signInAtLoginWindow(kAccount)
            || !waitUntil([&] { return m_composed->arrivals("BL_IotManage::sig_UpdateDeviceList") > lists; }, 20000)) {
            std::printf("no sign-in\n");
            return false;
        }
        const int before = m_composed->arrivals("BL_IotManage::sig_UpdateDeviceList");
        window()->findChild<QPushButton*>("pushButton_Playback")->click();
        return waitUntil([&] { return m_composed->arrivals("BL_IotManage::sig_UpdateDeviceList") > before; }, 20000);
    }

    UI_MainDlg* window() { return m_composed->window(); }
    UI_PlaybackStackWidget* page() { return window()->findChild<UI_PlaybackStackWidget*>("swidget_Playback"); }
    UI_PlaybackBar* bar() { return page()->playbackBar(); }
    BL_VodPlayControl* vod() { return m_composed->parts().vodPlay; }

    void source(bool bCloud)
    {
        if (bar()->isCloud() != bCloud)
            bar()->findChild<QPushButton*>(bCloud ? "pushButton_Cloud" : "pushButton_Local")->click();
        emit bar()->calendar()->sig_ChooseDate(QDateTime::currentDateTimeUtc().date());
        uikit::settle(50);
    }

    void pick(const QString& id)
    {
        auto* tree = window()->findChild<UI_Equipment*>("widget_Equipment");
        uikit::doubleClickInWindow(treetest::revealRow(*tree, id));
    }

    // Milliseconds from the pick to the first picture in the view, for each pick.
    std::vector<double> firstFrames(bool bCloud, int picks)
    {
        source(bCloud);
        std::vector<double> ms;
        for (int i = 0; i < picks; ++i) {
            pick(kOther);
            waitUntil([] { return false; }, 200);
            QElapsedTimer clock;
            clock.start();
            pick(kHarbour);
            if (waitUntil([] { return drawsPicture(); }, 10000))
                ms.push_back(clock.nsecsElapsed() / 1e6);
        }
        return ms;
    }

    struct Run {
        double processCpuPercent = 0;
        double guiCpuPercent = 0;
        double positionsPerSecond = 0;
        double barUpdatesPerSecond = 0;
        double medianIntervalMs = 0;
        std::vector<double> boundaryGapsMs;
    };

    // Plays the harbour's cloud day at the speed for the seconds; with bWatchColour the
    // view's picture is read every 40 ms to find the file boundaries (which costs CPU of
    // its own, so the CPU figures come from runs without it).
    Run play(double speed, int seconds, bool bWatchColour)
    {
        source(true);
        pick(kHarbour);
        waitUntil([] { return drawsPicture(); }, 10000);
        // Chosen as the speed popup does, so the speed button shows it and each next
        // recording's first frame sends it again.
        if (speed != 1.0)
            emit bar()->speedChooser()->sig_ChangeSpeed(speed);
        auto* label = bar()->findChild<QLabel*>("label");
        QString lastText = label->text();
        int barUpdates = 0;
        std::vector<double> positionsAt;  // ms since the run began
        QElapsedTimer clock;
        // Positions still queued when the run ends go with their receiver, not into a later
        // run's event loop.
        QObject receiver;
        QObject::connect(vod(), &BL_VodPlayControl::sig_CurVodPosition, &receiver, [&](int nPlayId, qlonglong) {
            if (nPlayId == 0)
                positionsAt.push_back(clock.nsecsElapsed() / 1e6);
        });
        std::vector<double> colourChangesAt;
        QRgb lastColour = centreOfView();
        const double cpu0 = processCpuMs();
        const double gui0 = threadCpuMs();
        clock.start();
        while (clock.elapsed() < seconds * 1000) {
            waitUntil([] { return false; }, 40);
            if (label->text() != lastText) {
                lastText = label->text();
                ++barUpdates;
            }
            const QRgb colour = bWatchColour ? centreOfView() : lastColour;
            if (qAbs(qRed(colour) - qRed(lastColour)) + qAbs(qGreen(colour) - qGreen(lastColour))
                    + qAbs(qBlue(colour) - qBlue(lastColour))
                > 90) {
                colourChangesAt.push_back(clock.nsecsElapsed() / 1e6);
                lastColour = colour;
            }
        }
        const double elapsedMs = clock.nsecsElapsed() / 1e6;
        Run run;
        run.processCpuPercent = (processCpuMs() - cpu0) * 100 / elapsedMs;
        run.guiCpuPercent = (threadCpuMs() - gui0) * 100 / elapsedMs;
        QObject::disconnect(vod(), nullptr, &receiver, nullptr);
        run.positionsPerSecond = positionsAt.size() * 1000.0 / elapsedMs;
        run.barUpdatesPerSecond = barUpdates * 1000.0 / elapsedMs;
        std::vector<double> intervals;
        for (size_t i = 1; i < positionsAt.size(); ++i)
            intervals.push_back(positionsAt[i] - positionsAt[i - 1]);
        run.medianIntervalMs = percentile(intervals, 0.5);
        // Around each change of colour: the longest interval between positions within 1 s.
        for (double at : colourChangesAt) {
            double gap = 0;
            for (size_t i = 1; i < positionsAt.size(); ++i)
                if (positionsAt[i] > at - 1000 && positionsAt[i - 1] < at + 1000)
                    gap = std::max(gap, positionsAt[i] - positionsAt[i - 1]);
            run.boundaryGapsMs.push_back(gap);
        }
        if (speed != 1.0)
            emit bar()->speedChooser()->sig_ChangeSpeed(1.0);
        return run;
    }

    // The page stops its players, so that the stand-in runs alone.
    void stopPage() { page()->StopAllVod(); }

private:
    std::unique_ptr<maintest::Composed> m_composed;
};

// The harbour's cloud day through one player of the media stand-in and nothing else: each
// recording after the last from the GUI thread, the speed set again once each plays (as the
// page does on each first frame), every picture taken and given back, the sound dropped.
class StandInAlone final : public QObject, public IZyPlayerCallback, public IZyPlayerExternalRenderCallback {
public:
    // Oldest first, as the day plays.
    explicit StandInAlone(QStringList files) : m_files(std::move(files)) {}

    struct Run {
        double processCpuPercent = 0;
        double framesPerSecond = 0;
    };

    Run play(float speed, int seconds)
    {
        m_speed = speed;
        m_nNext = 0;
        m_nFrames = 0;
        m_player = createZyVodPlayer();
        m_player->setCallback(this, 0);
        m_player->setExternalRender(true, true, this, 0);
        startNext();
        waitUntil([this] { return m_nFrames.load() > 0; }, 10000);
        const int frames0 = m_nFrames.load();
        const double cpu0 = processCpuMs();
        QElapsedTimer clock;
        clock.start();
        waitUntil([] { return false; }, seconds * 1000);
        const double elapsedMs = clock.nsecsElapsed() / 1e6;
        Run run;
        run.processCpuPercent = (processCpuMs() - cpu0) * 100 / elapsedMs;
        run.framesPerSecond = (m_nFrames.load() - frames0) * 1000.0 / elapsedMs;
        m_player->stop();
        m_player->finishStop();
        destroyZyVodPlayer(&m_player);
        return run;
    }

    void onError(ZyPlayerError, int) override {}
    void onPlayerStateChange(int state, int) override
    {
        if (state == kZyStatePlaying && m_speed != 1.0f)
            m_player->setSpeed(m_speed);
    }
    void onVodCompletion(int) override
    {
        QMetaObject::invokeMethod(this, [this] { startNext(); }, Qt::QueuedConnection);
    }
    void onVideoFrameUpdate(int, int, int64_t, int) override
    {
        ZyYuvFrame frame;
        if (m_player->getVideoFrame(&frame, 0) == 0) {
            m_player->releaseVideoFrame();
            ++m_nFrames;
        }
    }

private:
    void startNext()
    {
        if (m_player == nullptr || m_nNext >= m_files.size())
            return;
        m_player->stop();
        m_player->finishStop();
        m_player->setCloudSource(kHarbour, m_files[m_nNext++].toUtf8().constData(), 0);
        m_player->start();
    }

    QStringList m_files;
    IZyVodPlayer* m_player = nullptr;
    float m_speed = 1.0f;
    int m_nNext = 0;
    std::atomic<int> m_nFrames{0};
};

QStringList harbourDay()
{
    QStringList files;
    for (const CloudRecordInfo_t& record : VodModel::getInstance()->GetCloudRecords(kHarbour))
        files.prepend(record.fileName);
    return files;
}

void printFirstFrames(const char* source, const std::vector<double>& ms, int picks)
{
    std::printf("%-6s first frame drawn after the pick: p50 %.0f ms, p95 %.0f ms (%zu of %d picks drew)\n", source,
                percentile(ms, 0.5), percentile(ms, 0.95), ms.size(), picks);
}

void printRun(const char* name, const Bench::Run& run)
{
    std::printf("%-4s CPU: process %.1f %%, GUI thread %.1f %%; positions %.1f/s, bar updates %.1f/s, median "
                "position interval %.1f ms\n",
                name, run.processCpuPercent, run.guiCpuPercent, run.positionsPerSecond, run.barUpdatesPerSecond,
                run.medianIntervalMs);
}

}  // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    FLAGS_minloglevel = google::GLOG_WARNING;
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool bShort = args.removeAll("--short") > 0;
    int picks = bShort ? 5 : 30;
    int seconds = bShort ? 5 : 30;
    if (!args.isEmpty())
        picks = args.takeFirst().toInt();
    if (!args.isEmpty())
        seconds = args.takeFirst().toInt();

    Bench bench;
    if (!bench.start())
        return 1;
    printFirstFrames("cloud", bench.firstFrames(true, picks), picks);
    printFirstFrames("SD", bench.firstFrames(false, picks), picks);
    const Bench::Run watched = bench.play(1.0, seconds, true);
    std::printf("file boundaries at 1x:");
    for (double gap : watched.boundaryGapsMs)
        std::printf(" %.0f", gap);
    std::printf(" ms (longest position interval around each change of colour), median position interval %.1f ms\n",
                watched.medianIntervalMs);
    const Bench::Run client[] = {bench.play(1.0, seconds, false), bench.play(16.0, seconds, false)};
    printRun("1x", client[0]);
    printRun("16x", client[1]);

    bench.stopPage();
    StandInAlone alone(harbourDay());
    const char* names[] = {"1x", "16x"};
    const float speeds[] = {1.0f, 16.0f};
    for (int i = 0; i < 2; ++i) {
        const StandInAlone::Run run = alone.play(speeds[i], seconds);
        std::printf("%-4s media stand-in alone: process %.1f %% CPU, %.1f pictures/s; the client takes %.1f times "
                    "its CPU\n",
                    names[i], run.processCpuPercent, run.framesPerSecond,
                    run.processCpuPercent > 0 ? client[i].processCpuPercent / run.processCpuPercent : 0.0);
    }
    return 0;
}
