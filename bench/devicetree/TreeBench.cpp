// The device tree panel, 208 px wide in a shown window as in the main window, with a
// 1,000-device account (900 cameras, 80 recorders of 8 channels, 20 dual-lens cameras:
// about 1,600 rows) and a 120-device one, both refreshed from the test cloud beforehand.
// Every figure runs from the call until the event loop is idle, layout and paint included:
//   first build; update with the same list and with 1 % of the devices changed; a pushed
//   status (median and worst of 200); a search for a six-letter name and for each of its
//   prefixes (the box searches on Return, so this is the cost per keystroke if it searched
//   as one types); the same for 120 devices and the ratio of the two.
// Too slow: a build or update over 500 ms (a freeze after every page switch), a status over
// 16 ms (push bursts freeze the window), a search over 100 ms, or a ratio far above the
// ratio of the rows (square growth).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QLineEdit>
#include <QTreeWidget>

#include <glog/logging.h>

#include "Common/IotModel.h"
#include "TempHome.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UiKit.h"

using namespace treetest;

namespace {

const devicestest::Account kLarge{"large@example.com", "Large#pass-2024", "acc-large"};
const devicestest::Account kSmall{"small@example.com", "Small#pass-2024", "acc-small"};
// A refresh of 1,680 listed devices needs longer than the tests' cap.
const IotRefreshTiming kBenchRefresh{50, 1200, 3000};
const QString kName = QStringLiteral("Garden");

void runUntilIdle()
{
    QEventLoop loop;
    for (int quiet = 0; quiet < 2;) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quiet = loop.processEvents(QEventLoop::AllEvents) ? 0 : quiet + 1;
    }
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// One run: milliseconds on the clock and of the GUI thread's processor time (the machine
// may be shared; the second figure is what the work itself cost).
struct Run {
    double wall = 0;
    double cpu = 0;
};

Run timed(const std::function<void()>& step)
{
    runUntilIdle();
    const double cpu = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    step();
    runUntilIdle();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            threadCpuMs() - cpu};
}

struct Figure {
    double median = 0;
    double worst = 0;
    double cpu = 0;  // median
};

Figure summary(std::vector<Run> runs)
{
    std::vector<double> wall, cpu;
    for (const Run& r : runs) {
        wall.push_back(r.wall);
        cpu.push_back(r.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2]};
}

// 1 % of the top-level devices changed: half renamed, half with the other status.
QVector<DeviceTree_t> onePercentChanged(QVector<DeviceTree_t> list)
{
    const int n = std::max(1, list.size() / 100);
    for (int i = 0; i < n; ++i) {
        DeviceTree_t& node = list[(i * 97) % list.size()];
        if (i % 2 == 0)
            node.sNickName += QStringLiteral(" (moved)");
        else
            node.nStatus = node.nStatus == 1 ? 3 : 1;
    }
    return list;
}

int rowCount(const QVector<DeviceTree_t>& list)
{
    int rows = 0;
    for (const DeviceTree_t& node : list) {
        ++rows;
        for (const DeviceTree_t& ch : node.vecChildren)
            rows += ch.bHide ? 0 : 1;
    }
    return rows;
}

using Figures = std::map<std::string, Figure>;

Figures measure(const QVector<DeviceTree_t>& list)
{
    Figures out;
    std::vector<Run> builds;
    for (int i = 0; i < 5; ++i) {
        TreeRig rig;
        builds.push_back(timed([&] { rig.panel().UpdateDeviceTree(list); }));
    }
    out["first build"] = summary(builds);

    TreeRig rig;
    UI_Equipment& panel = rig.panel();
    panel.UpdateDeviceTree(list);
    runUntilIdle();
    std::vector<Run> same, changed;
    const QVector<DeviceTree_t> other = onePercentChanged(list);
    for (int i = 0; i < 20; ++i) {
        same.push_back(timed([&] { panel.UpdateDeviceTree(list); }));
        changed.push_back(timed([&] { panel.UpdateDeviceTree(i % 2 ? list : other); }));
    }
    out["update, same list"] = summary(same);
    out["update, 1 % changed"] = summary(changed);

    std::vector<Run> status;
    for (int i = 0; i < 200; ++i) {
        const DeviceTree_t& node = list[(i * 7) % list.size()];
        const int nStatus = (i / list.size()) % 2 == 0 ? (node.nStatus == 1 ? 3 : 1) : node.nStatus;
        status.push_back(timed([&] { panel.UpdateIotStatus(node.sIotId, nStatus); }));
    }
    out["status update"] = summary(status);

    // The search box as a user drives it: the text typed, then Return.
    auto* box = panel.findChild<QLineEdit*>("lineEdit");
    const auto search = [&](const QString& text) {
        box->setText(text);
        uikit::pressKey(box, Qt::Key_Return);
    };
    std::map<int, std::vector<Run>> prefixes;
    std::vector<Run> whole, cleared;
    for (int round = 0; round < 10; ++round) {
        whole.push_back(timed([&] { search(kName); }));
        cleared.push_back(timed([&] { search(QString()); }));
        for (int n = 1; n <= kName.size(); ++n)
            prefixes[n].push_back(timed([&] { search(kName.left(n)); }));
        search(QString());
        runUntilIdle();
    }
    out["search \"" + kName.toStdString() + "\""] = summary(whole);
    out["search cleared"] = summary(cleared);
    for (const auto& p : prefixes)
        out["  prefix \"" + kName.left(p.first).toStdString() + "\""] = summary(p.second);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto home = std::make_unique<testsupport::TempHome>();
    // Logging as the product sets it up: INFO lines are formatted and dropped.
    FLAGS_log_dir = home->path();
    google::InitGoogleLogging("devicetree_bench");
    FLAGS_minloglevel = google::GLOG_WARNING;
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
    uikit::ensureClientResources();
    uikit::LanguageScope english("en-US");

    std::string error;
    if (!startSession(BENCH_SCENARIO, &error)) {
        std::fprintf(stderr, "set-up failed: %s\n", error.c_str());
        return 1;
    }
    // The small account's figures first: the model must hold the account the panel shows.
    const QVector<DeviceTree_t> small = refreshed(kSmall, kBenchRefresh);
    if (small.size() != 120) {
        std::fprintf(stderr, "the small account lists %d devices\n", small.size());
        return 1;
    }
    const Figures smallFigures = measure(small);
    const QVector<DeviceTree_t> large = refreshed(kLarge, kBenchRefresh);
    if (large.size() != 1000) {
        std::fprintf(stderr, "the large account lists %d devices\n", large.size());
        return 1;
    }
    const Figures largeFigures = measure(large);

    const int smallRows = rowCount(small);
    const int largeRows = rowCount(large);
    std::printf("devices %d / %d, rows %d / %d (ratio %.1f); milliseconds until the event loop is idle:\n"
                "median / worst on the clock, and the median of the GUI thread's processor time\n",
                large.size(), small.size(), largeRows, smallRows, double(largeRows) / smallRows);
    std::printf("%-24s %26s %26s %7s\n", "", "1,000: median/worst (cpu)", "120: median/worst (cpu)", "ratio");
    for (const auto& f : largeFigures) {
        const Figure& l = f.second;
        const Figure& s = smallFigures.at(f.first);
        std::printf("%-24s %8.2f /%7.2f (%6.2f) %8.2f /%7.2f (%6.2f) %7.1f\n", f.first.c_str(), l.median, l.worst,
                    l.cpu, s.median, s.worst, s.cpu, s.median > 0 ? l.median / s.median : 0.0);
    }
    return 0;
}
