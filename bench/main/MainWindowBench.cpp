// The composition's GUI thread against the test cloud with the product's waits: the
// largest gap between two turns of its event loop while the root is made (account server
// answering, refusing, hanging), while an account signs in and its 100 devices arrive,
// while it signs out (the logout request answered or hanging), and from the close button
// to the end; the personal centre's version check and confirmed logout (answering and
// hanging); and memory and threads after 1 and 10 sign-in/out cycles.

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

#include <glog/logging.h>

#include "Common/ConfigMgr.h"
#include "MainTestSupport.h"
#include "MediaSetup.h"
#include "QtWait.h"
#include "TempHome.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UiKit.h"

using maintest::cloud;
using testsupport::waitUntil;

namespace {

const maintest::Account kBench = {"bench@example.com", "Bench#pass-2024", 49, "eu", "DE", "acc-bench", "u-bench"};

// The longest time the GUI thread went without turning its event loop, seen by a 1 ms
// timer on it; a blocking call counts whole.
class GapMeter final {
public:
    GapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_worst = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start(1);
    }
    double stop()
    {
        tick();
        m_timer.stop();
        return m_worst;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_worst = std::max(m_worst, (now - m_last) / 1e6);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_worst = 0;
};

Json::Value script(const char* listener, const char* path, const char* action)
{
    Json::Value s;
    s["listener"] = listener;
    s["path"] = path;
    s["action"] = action;
    s["times"] = 1;
    return s;
}

void construction()
{
    std::printf("construction (the start-up request blocks; the transport gives up at 10 s):\n");
    const struct {
        const char* what;
        std::function<void()> before;
        std::function<void()> after;
    } modes[] = {
        {"account server answering", [] {}, [] {}},
        {"account server refusing", [] { cloud().setListener("account", false); },
         [] { cloud().setListener("account", true); }},
        {"account server hanging", [] { cloud().script(script("account", "/app/GetUpdateTime", "hang")); }, [] {}},
    };
    for (const auto& mode : modes) {
        mode.before();
        QElapsedTimer clock;
        clock.start();
        auto root = std::make_unique<WindowManage>(LANGUAGE_CHINESE);
        const qint64 ms = clock.elapsed();
        mode.after();
        std::printf("  %-28s GUI thread blocked %6lld ms\n", mode.what, static_cast<long long>(ms));
        QThreadPool::globalInstance()->waitForDone();
        root.reset();
    }
}

// Opens the personal centre from the window's menu button and clicks one of its entries.
void clickCentreEntry(UI_MainDlg* window, const char* entry)
{
    uikit::click(window->findChild<QPushButton*>("pushButton_menu"));
    if (QWidget* centre = uikit::shownWindow("UI_PersonalCenter"))
        uikit::click(centre->findChild<QPushButton*>(entry));
}

// The personal centre's two blocking waits on the GUI thread: the version check and the
// confirmed logout, each with the account server answering and hanging.
bool personalCentre(maintest::Composed& composed, GapMeter& gap)
{
    std::printf("personal centre (the version check and the confirmed logout block, at most 10 s):\n");
    QElapsedTimer clock;
    for (const char* mode : {"answering", "hanging"}) {
        const bool bHang = std::string(mode) == "hanging";
        if (!composed.signIn(kBench))
            return false;
        QThreadPool::globalInstance()->waitForDone();
        if (bHang)
            cloud().script(script("account", "/app/PC-application/get/v1", "hang"));
        gap.start();
        clock.start();
        clickCentreEntry(composed.window(), "pushButton_Upgrade");
        std::printf("  version check, server %-9s  result after %6lld ms, largest gap %7.1f ms\n", mode,
                    static_cast<long long>(clock.elapsed()), gap.stop());
        if (QWidget* notFound = uikit::shownWindow("UI_UpgradeNotFound"))
            notFound->hide();

        if (bHang)
            cloud().script(script("account", "/app/Logout", "hang"));
        gap.start();
        clock.restart();
        clickCentreEntry(composed.window(), "pushButton_Logout");
        if (QWidget* confirm = uikit::shownWindow("UI_Logout"))
            uikit::click(confirm->findChild<QPushButton*>("ConfirmButton"));
        if (!waitUntil([&] { return composed.root().state() == WindowManage::SessionState::SignedOut; }, 15000))
            return false;
        std::printf("  logout,        server %-9s signed out after %6lld ms, largest gap %7.1f ms\n", mode,
                    static_cast<long long>(clock.elapsed()), gap.stop());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    testsupport::TempHome home;
    // The measurements only: the client's own log lines stay out of the way.
    FLAGS_minloglevel = google::GLOG_FATAL;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    uikit::ensureClientResources();
    ConfigMgr::getInstance()->LoadConfig();
    cloud().loadScenario(maintest::jsonFile(BENCH_SCENARIO));

    construction();

    GapMeter gap;
    // The product's waits, but a token check as often as the sign-outs below ask for one.
    CompositionTiming timing;
    timing.nTokenGuardMs = 0;
    maintest::Composed composed(timing);
    std::printf("sign-in and the device list (%s, 100 devices):\n", kBench.account);
    gap.start();
    QElapsedTimer clock;
    clock.start();
    if (!composed.signIn(kBench)) {
        std::fprintf(stderr, "the sign-in did not complete\n");
        return 1;
    }
    std::printf("  signed in after %lld ms, largest gap %.1f ms\n", static_cast<long long>(clock.elapsed()), gap.stop());
    gap.start();
    if (!waitUntil([&] { return composed.arrivals("BL_IotManage::sig_UpdateDeviceList") >= 1; }, 60000)) {
        std::fprintf(stderr, "no device list\n");
        return 1;
    }
    uikit::settle(200);
    std::printf("  list handed to the window after %lld ms, largest gap %.1f ms\n",
                static_cast<long long>(clock.elapsed()), gap.stop());

    std::printf("sign-out through the forced-logout notice:\n");
    for (const char* mode : {"answering", "hanging"}) {
        if (std::string(mode) == "hanging") {
            composed.signIn(kBench);
            cloud().script(script("account", "/app/Logout", "hang"));
        }
        gap.start();
        clock.restart();
        composed.forceOut();
        std::printf("  logout request %-9s signed out after %6lld ms, largest gap %7.1f ms\n", mode,
                    static_cast<long long>(clock.elapsed()), gap.stop());
    }

    if (!personalCentre(composed, gap)) {
        std::fprintf(stderr, "the personal centre's sign-out did not complete\n");
        return 1;
    }

    std::printf("memory and threads over sign-in/out cycles:\n");
    QThreadPool::globalInstance()->waitForDone();
    std::printf("  before:       RSS %6ld KiB, %3d threads\n", testsupport::residentKb(), testsupport::threadCount());
    for (int cycle = 1; cycle <= 10; ++cycle) {
        const int lists = composed.arrivals("BL_IotManage::sig_UpdateDeviceList");
        composed.signIn(kBench);
        waitUntil([&] { return composed.arrivals("BL_IotManage::sig_UpdateDeviceList") > lists; }, 60000);
        composed.forceOut();
        QThreadPool::globalInstance()->waitForDone();
        if (cycle == 1 || cycle == 10)
            std::printf("  %2d cycle%s:    RSS %6ld KiB, %3d threads\n", cycle, cycle == 1 ? " " : "s",
                        testsupport::residentKb(), testsupport::threadCount());
    }

    std::printf("close to exit (exit with its wait for pending writes, without the process end):\n");
    // Closed while the device list is still on its way: the root fails what the cloud has
    // not answered yet when it goes.
    composed.signIn(kBench);
    double toExit = -1;
    composed.window()->SetExitRoad([&](int code) {
        toExit = clock.nsecsElapsed() / 1e6;
        composed.root().Exit(code, WindowManage::ExitEnd::EventLoop);
    });
    gap.start();
    clock.restart();
    uikit::exitCodeOf([&] { uikit::click(composed.window()->findChild<QPushButton*>("pushButton_close")); }, 10000);
    std::printf("  close button to the exit %.1f ms, to the end of the exit %lld ms, largest gap %.1f ms\n", toExit,
                static_cast<long long>(clock.elapsed()), gap.stop());
    return 0;
}
