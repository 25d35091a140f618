// The device-management page with the device model filled by real refreshes of a 1,000-
// and a 120-camera account of the test cloud (the refreshes are not timed). Each figure
// runs until the event loop is idle, painting included, on the page at its size in a
// 1600 x 900 main window: a list to a filled page (the first and a repeated one), a page
// switch by the right and left buttons and by a typed number, and a status update of a
// card shown; median and worst, and the ratio of the two accounts.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <glog/logging.h>

#include "DeviceManageSession.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_DevInfoCard.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_DeviceManageStackWidget.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_PageWidget.h"

using namespace devicemanagetest;

namespace {

constexpr int kRuns = 200;

void untilIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int quiet = 0; quiet < 2;) {
        QCoreApplication::sendPostedEvents();
        quiet = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quiet + 1;
    }
}

// Milliseconds of one action, until idle.
double timed(const std::function<void()>& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    untilIdle();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Figure {
    double median = 0;
    double worst = 0;
};

Figure figureOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

struct Account {
    const char* name;
    int devices;
    Figure firstFill, refill, buttonSwitch, typedSwitch, status;
};

bool measure(const devicestest::Account& who, Account& out)
{
    std::string error;
    if (!refreshAccount(who, &error)) {
        std::fprintf(stderr, "refresh of %s failed: %s\n", who.account, error.c_str());
        return false;
    }
    const QVector<DeviceTree_t> list = deviceList();
    out.devices = list.size();
    const int pages = (list.size() + 8) / 9;

    std::vector<double> first;
    for (int i = 0; i < 10; ++i) {
        UI_DeviceManageStackWidget page;
        page.resize(1338, 813);
        page.show();
        untilIdle();
        first.push_back(timed([&] {
            page.SetDeviceList(list);
            page.RefreshPage();
        }));
    }
    out.firstFill = figureOf(first);

    UI_DeviceManageStackWidget page;
    page.resize(1338, 813);
    page.show();
    page.SetDeviceList(list);
    page.RefreshPage();
    untilIdle();
    std::vector<double> refill;
    for (int i = 0; i < kRuns / 4; ++i) {
        refill.push_back(timed([&] {
            page.SetDeviceList(list);
            page.RefreshPage();
        }));
    }
    out.refill = figureOf(refill);

    auto* switcher = page.findChild<UI_PageWidget*>("widget_Page");
    auto* right = switcher->findChild<QPushButton*>("pushButton_Right");
    auto* left = switcher->findChild<QPushButton*>("pushButton_Left");
    auto* field = switcher->findChild<QLineEdit*>("lineEdit");
    std::vector<double> buttons;
    for (int i = 0; i < kRuns; ++i) {
        // Forward through the pages and back, never at either end.
        const bool forward = (i / 5) % 2 == 0;
        buttons.push_back(timed([&] { QTest::mouseClick(forward ? right : left, Qt::LeftButton); }));
    }
    out.buttonSwitch = figureOf(buttons);

    std::vector<double> typed;
    for (int i = 0; i < kRuns; ++i) {
        const QString number = QString::number(1 + (i * 37) % pages);
        typed.push_back(timed([&] {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, number);
            QTest::keyClick(field, Qt::Key_Return);
        }));
    }
    out.typedSwitch = figureOf(typed);

    auto* card = page.findChild<UI_DevInfoCard*>("WidgetDevice1");
    const QString shown = card->IotId();
    std::vector<double> status;
    for (int i = 0; i < kRuns; ++i)
        status.push_back(timed([&] { page.setUpdateIotStatus(shown, i % 2 == 0 ? 3 : 1); }));
    out.status = figureOf(status);
    return true;
}

void row(const char* what, const Figure& big, const Figure& small, double limit)
{
    const double ratio = small.median > 0 ? big.median / small.median : 0;
    std::printf("%-30s %8.2f %8.2f   %8.2f %8.2f   %6.2f   %s\n", what, big.median, big.worst, small.median,
                small.worst, ratio, big.worst > limit ? "TOO SLOW" : "ok");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A thousand-device refresh floods the test cloud and logs every slow answer; the
    // figures are what this program prints.
    FLAGS_minloglevel = google::GLOG_FATAL;
    std::string error;
    if (!startSession(&error)) {
        std::fprintf(stderr, "set-up failed: %s\n", error.c_str());
        return 1;
    }
    Account big{"1,000 cameras", 0, {}, {}, {}, {}, {}};
    Account small{"120 cameras", 0, {}, {}, {}, {}, {}};
    if (!measure(kKim, big) || !measure(kIda, small))
        return 1;
    std::printf("devices: %d and %d; %d runs a figure (10 first fills, %d refills); ms until idle, paint included\n",
                big.devices, small.devices, kRuns, kRuns / 4);
    std::printf("%-30s %8s %8s   %8s %8s   %6s\n", "", "median", "worst", "median", "worst", "ratio");
    std::printf("%-30s %17s   %17s\n", "", big.name, small.name);
    row("list to filled page (first)", big.firstFill, small.firstFill, 100);
    row("list to filled page (again)", big.refill, small.refill, 100);
    row("page switch, button", big.buttonSwitch, small.buttonSwitch, 50);
    row("page switch, typed number", big.typedSwitch, small.typedSwitch, 50);
    row("status update", big.status, small.status, 16);
    return 0;
}
