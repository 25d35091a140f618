// The day's time line with 1,440 one-minute recordings (both kinds, every tenth of type 1)
// against an empty day: a full paint, a cursor drag frame and a line drag frame (a mouse
// move until it is painted), p50 and p95, alone at 700 px and inside the 1,171 px tool bar,
// at 3600 and at 60 s a unit; and the GUI time of that day's list arriving in 15 pages,
// from the SD card and from the cloud. Offscreen, the client's own painting.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimeZone>

#include <glog/logging.h>

#include "Common/IotModel.h"
#include "PaintCounter.h"
#include "Common/VodModel.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackBar.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_TimeLine.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_TimeLineCursor.h"

namespace {

const QTimeZone kZone(8 * 3600);
const QDate kDay(2024, 5, 1);
constexpr int kPages = 15;
constexpr int kRecords = 1440;

struct Stats {
    double p50 = 0, p95 = 0;
};

Stats stats(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

QDateTime at(int minute, int second = 0)
{
    return QDateTime(kDay, QTime(0, 0), kZone).addSecs(minute * 60 + second);
}

QVector<TimeInfo> dayOf(int nRecords)
{
    QVector<TimeInfo> segments;
    for (int i = 0; i < nRecords; ++i) {
        TimeInfo info;
        info.beginTime = at(i);
        info.endTime = at(i, 50);
        info.recordType = i % 10 == 3 ? 1 : 0;
        segments.push_back(info);
    }
    return segments;
}

void send(QWidget* widget, QEvent::Type type, const QPoint& pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Times `frame` until the line has painted again.
double timed(UI_TimeLine* line, PaintCounter& counter, const std::function<void()>& frame)
{
    QApplication::processEvents();
    const int before = counter.paints;
    QElapsedTimer clock;
    clock.start();
    frame();
    for (int i = 0; i < 1000 && counter.paints == before; ++i)
        QApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

struct Result {
    Stats paint, cursor, line;
};

// One line (alone or in a bar) with a day of `nRecords`, at `nInterval` s a unit.
Result measure(QWidget* top, UI_TimeLine* line, int nRecords, int nInterval, int nFrames)
{
    line->SetDayLightTime(QDateTime(), QDateTime());
    line->SetShownDay(kDay, kZone);
    line->SetDataTimeInfoVec(dayOf(nRecords));
    while (line->intervalSeconds() > nInterval)
        line->setTimeInterval(false);
    line->SetCurTime(at(12 * 60), at(12 * 60).toMSecsSinceEpoch());
    top->show();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    PaintCounter counter(line);
    Result result;

    std::vector<double> ms;
    for (int i = 0; i < nFrames; ++i)
        ms.push_back(timed(line, counter, [&] { line->repaint(); }));
    result.paint = stats(ms);

    // The cursor dragged to and fro by 1 to 40 px; the mouse's place is kept in global
    // coordinates, as the cursor itself moves.
    UI_TimeLineCursor* cursor = line->findChild<UI_TimeLineCursor*>();
    const QPoint grip = cursor->mapToGlobal(QPoint(5, 20));
    const auto cursorAt = [&](int dx) { return cursor->mapFromGlobal(grip + QPoint(dx, 0)); };
    ms.clear();
    send(cursor, QEvent::MouseButtonPress, cursorAt(0));
    for (int i = 0; i < nFrames; ++i) {
        const int dx = 1 + (i % 80 < 40 ? i % 40 : 40 - i % 40);
        ms.push_back(timed(line, counter, [&] { send(cursor, QEvent::MouseMove, cursorAt(dx)); }));
    }
    send(cursor, QEvent::MouseButtonRelease, cursorAt(0));
    result.cursor = stats(ms);

    // The line dragged to and fro; it scrolls only when zoomed in.
    if (nInterval != 3600) {
        ms.clear();
        const int y = line->height() - 3;
        send(line, QEvent::MouseButtonPress, QPoint(line->width() / 2, y));
        for (int i = 0; i < nFrames; ++i) {
            const int x = line->width() / 2 + (i % 80 < 40 ? i % 40 : 40 - i % 40) * 5;
            ms.push_back(timed(line, counter, [&] { send(line, QEvent::MouseMove, QPoint(x, y)); }));
        }
        send(line, QEvent::MouseButtonRelease, QPoint(line->width() / 2, y));
        result.line = stats(ms);
    }
    top->hide();
    return result;
}

void print(const char* what, const Result& r, const Result& empty)
{
    std::printf("%-20s paint %6.3f / %6.3f ms (x%.2f)   cursor drag %6.3f / %6.3f ms (x%.2f)", what, r.paint.p50,
                r.paint.p95, r.paint.p50 / empty.paint.p50, r.cursor.p50, r.cursor.p95, r.cursor.p50 / empty.cursor.p50);
    if (empty.line.p50 > 0)
        std::printf("   line drag %6.3f / %6.3f ms (x%.2f)", r.line.p50, r.line.p95, r.line.p50 / empty.line.p50);
    std::printf("\n");
}

void measureLines(int nFrames)
{
    std::printf("p50 / p95 per frame, (xN) = p50 against the empty day\n");
    for (const int nInterval : {3600, 60}) {
        for (const bool bInBar : {false, true}) {
            Result results[2];
            for (int k = 0; k < 2; ++k) {
                IotModel devices({}, {});
                VodModel records;
                std::unique_ptr<QWidget> top;
                UI_TimeLine* line = nullptr;
                if (bInBar) {
                    auto bar = std::make_unique<UI_PlaybackBar>(nullptr, &devices, &records);
                    bar->resize(1171, 110);
                    line = bar->findChild<UI_TimeLine*>("timeline");
                    top = std::move(bar);
                } else {
                    auto alone = std::make_unique<UI_TimeLine>();
                    alone->resize(700, 69);
                    line = alone.get();
                    top = std::move(alone);
                }
                results[k] = measure(top.get(), line, k == 0 ? 0 : kRecords, nInterval, nFrames);
            }
            char what[64];
            std::snprintf(what, sizeof what, "%s, %d s a unit", bInBar ? "in the 1171 px bar" : "alone, 700 px", nInterval);
            std::printf("%s\n", what);
            print("  empty day", results[0], results[0]);
            print("  1,440 recordings", results[1], results[0]);
        }
    }
}

// The day's list arriving in 15 pages: after each, the page hands the bar the whole list
// so far; the GUI time per page includes the paint.
void measurePages()
{
    IotModel devices({}, {});
    Iot_DeviceInfo info;
    info.sIotId = "cam";
    devices.AddDevice(info);
    devices.SetDeviceProperty("cam", Iot_DeviceProperty());
    for (const bool bCloud : {false, true}) {
        VodModel records;
        UI_PlaybackBar bar(nullptr, &devices, &records);
        bar.resize(1171, 110);
        bar.show();
        if (bCloud)
            bar.findChild<QAbstractButton*>("pushButton_Cloud")->click();
        CalendarV2* calendar = bar.calendar();
        calendar->SetChooseEnabled(false);
        calendar->setSelectedDate(kDay.addDays(1));
        calendar->SetChooseEnabled(true);
        calendar->setSelectedDate(kDay);
        bar.UpdateBtnStates("cam");
        QApplication::processEvents();
        UI_TimeLine* line = bar.findChild<UI_TimeLine*>("timeline");
        PaintCounter counter(line);
        std::vector<double> ms;
        const QVector<TimeInfo> day = dayOf(kRecords);
        for (int page = 0; page < kPages; ++page) {
            for (int i = page * kRecords / kPages; i < (page + 1) * kRecords / kPages; ++i) {
                const TimeInfo& t = day[kRecords - 1 - i];  // newest first, as the cloud answers
                if (bCloud) {
                    records.AddCloudRecord("cam", {t.recordType, 0, t.beginTime.toUTC().toString(Qt::ISODate),
                                                   t.endTime.toUTC().toString(Qt::ISODate), "f"});
                } else {
                    records.AddSDRecord("cam", {t.beginTime.toSecsSinceEpoch(), t.endTime.toSecsSinceEpoch(), t.recordType});
                }
            }
            ms.push_back(timed(line, counter, [&] {
                bCloud ? bar.RefreshCloudRecords("cam") : bar.RefreshSDRecords("cam");
            }));
        }
        double total = 0;
        for (double m : ms)
            total += m;
        std::printf("%s day in %d pages: GUI %.2f ms in all, last page %.2f ms, slowest %.2f ms\n",
                    bCloud ? "cloud" : "SD card", kPages, total, ms.back(), *std::max_element(ms.begin(), ms.end()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FLAGS_minloglevel = google::GLOG_WARNING;  // as the client logs
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(look_resources);
    const int nFrames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400;
    measureLines(nFrames);
    measurePages();
    return 0;
}
