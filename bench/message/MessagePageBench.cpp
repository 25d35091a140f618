// The alarm-message page with a day of 1,000 and a day of 100 messages from the test cloud,
// each message with a 640 x 360 thumbnail of its own address. Every figure runs until the
// event loop is idle, painting included, on the page at its size in a 1600 x 900 main window:
// the first fill of a page (pictures cold and cached), the time until the 15 pictures of a
// fresh page show, page switches by the right and left buttons and by a typed number over
// all pages (cold: their pictures never asked for before; cached: pages whose pictures are in
// the memory cache), the longest stall of the GUI thread while pictures arrive, and resident
// memory after 1, 10 and all pages; the ratio of the two days.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <glog/logging.h>

#include "Common/SharedConstants.h"
#include "EventMsgModel.h"
#include "PageFixture.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgVideo.h"

using namespace messagetest;

namespace {

constexpr int kPageWidth = 1338;
constexpr int kPageHeight = 813;

// As the application's event loop does, which frees what a fill let go with deleteLater.
void untilIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int quiet = 0; quiet < 2;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quiet = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quiet + 1;
    }
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double timed(const std::function<void()>& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    untilIdle();
    return msSince(start);
}

struct Figure {
    double median = 0;
    double worst = 0;
};

Figure figureOf(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the event loop until every tile shown has its picture; the longest gap between two
// turns of the loop meanwhile goes to *stall.
bool awaitPictures(MessagePage& m, double* stall)
{
    auto shown = [&] {
        for (int k = 0; k < 15; ++k) {
            UI_MsgView* tile = m.tile(k);
            if (tile && showsPlaceholder(pictureOf(tile)))
                return false;
        }
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        *stall = std::max(*stall, (now - last) / 1e6);
        last = now;
    });
    probe.start();
    const bool ok = uikit::waitFor(shown, 20000);
    probe.stop();
    return ok;
}

// A device with a day of `count` messages stored in the model; 0 on failure.
QString dayOf(int count, const std::string& prefix)
{
    const QString id = freshDevice();
    // The page's date button shows today.
    const QDateTime noon = noonOf(QDate::currentDate());
    Json::Value day;
    day["generate"]["begin_ms"] = Json::Int64(noon.addSecs(-11 * 3600).toMSecsSinceEpoch());
    day["generate"]["end_ms"] = Json::Int64(noon.addSecs(11 * 3600).toMSecsSinceEpoch());
    day["generate"]["count"] = count;
    day["generate"]["per_second"] = 2;
    day["generate"]["prefix"] = prefix;
    setEvents(id, day);
    MessagePage m;
    if (!m.choose(id))
        return QString();
    const QString key = m.keyOf(id);
    if (!uikit::waitFor([&] { return EventMsgModel::getInstance()->GetEventMsgs(key).size() == count; }, 60000))
        return QString();
    return id;
}

struct Day {
    const char* name = "";
    int messages = 0;
    Figure firstFillCold, firstFillCached, picturesCold, buttonCold, typedCold, buttonCached, typedCached;
    double stall = 0;
    double rss1 = 0, rss10 = 0, rssAll = 0, rssDetails = 0;
    Figure detail;
};

// A page not wired to the controller that takes the device's stored day as the relay hands
// over a first answer.
std::unique_ptr<MessagePage> filledPage(const QString& id, std::vector<double>* fill)
{
    auto m = std::make_unique<MessagePage>();
    m->page.resize(kPageWidth, kPageHeight);
    QObject::disconnect(&m->page, nullptr, &eventController(), nullptr);
    m->page.QueryEventMsg(id);
    untilIdle();
    fill->push_back(timed([&] { m->page.RefreshEventMsgPage(id); }));
    return m;
}

bool measure(Day& day)
{
    const int pages = (day.messages + 14) / 15;
    // Cold first fills: each on a day of its own, so its pictures were never asked for.
    std::vector<double> coldFill, coldPictures, cachedFill;
    QString id;
    for (int run = 0; run < 4; ++run) {
        id = dayOf(day.messages, std::string("c") + std::to_string(run) + "-");
        if (id.isEmpty())
            return false;
        const auto start = std::chrono::steady_clock::now();
        auto m = filledPage(id, &coldFill);
        if (!awaitPictures(*m, &day.stall))
            return false;
        coldPictures.push_back(msSince(start));
    }
    for (int run = 0; run < 10; ++run)
        filledPage(id, &cachedFill);
    day.firstFillCold = figureOf(coldFill);
    day.picturesCold = figureOf(coldPictures);
    day.firstFillCached = figureOf(cachedFill);

    // Cold switches by button over every page of a fresh day, then back by typed numbers on
    // another fresh day.
    std::vector<double> ignored;
    auto m = filledPage(dayOf(day.messages, "b-"), &ignored);
    untilIdle();
    day.rss1 = residentMb();
    std::vector<double> button, typed, buttonCached, typedCached;
    for (int p = 2; p <= pages; ++p) {
        button.push_back(timed([&] { m->right(); }));
        if (p == 10)
            day.rss10 = residentMb();
    }
    // Pictures still arriving, and their stalls, after the last switch.
    awaitPictures(*m, &day.stall);
    day.rssAll = residentMb();
    day.buttonCold = figureOf(button);

    auto t = filledPage(dayOf(day.messages, "n-"), &ignored);
    for (int i = 0; i < pages; ++i) {
        const QString number = QString::number(1 + (i * 37) % pages);
        typed.push_back(timed([&] { t->typePage(number); }));
    }
    day.typedCold = figureOf(typed);

    // Cached: the first six pages (90 pictures, within the memory cache of 100) seen once.
    const int cachedPages = std::min(6, pages);
    t->typePage("1");
    awaitPictures(*t, &day.stall);
    for (int p = 2; p <= cachedPages; ++p) {
        t->right();
        awaitPictures(*t, &day.stall);
    }
    for (int i = 0; i < 100; ++i) {
        const bool forward = (i / (cachedPages - 1)) % 2 == 1;
        buttonCached.push_back(timed([&] { forward ? t->right() : t->left(); }));
    }
    for (int i = 0; i < 100; ++i) {
        const QString number = QString::number(1 + (i * 5) % cachedPages);
        typedCached.push_back(timed([&] { t->typePage(number); }));
    }
    day.buttonCached = figureOf(buttonCached);
    day.typedCached = figureOf(typedCached);

    // A hundred details, each with its 1920 x 1080 picture shown, then closed.
    std::vector<double> details;
    m.reset();
    for (int i = 0; i < 100; ++i) {
        if (i % 15 == 0)
            t->typePage(QString::number(i / 15 + 1));
        UI_MsgView* tile = t->tile(i % 15);
        if (!tile)
            break;
        const auto start = std::chrono::steady_clock::now();
        uikit::click(tile);
        UI_MsgVideo* detail = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<UI_MsgVideo*>(window); shown && shown->isVisible())
                detail = shown;
        if (detail == nullptr)
            return false;
        auto* picture = uikit::child<QLabel>(detail, "event_img");
        if (!uikit::waitFor([&] { return !picture->pixmap(Qt::ReturnByValue).isNull(); }, 20000))
            return false;
        details.push_back(msSince(start));
        uikit::click(uikit::child<QPushButton>(detail, "pushButton_close_2"));
        untilIdle();
    }
    day.detail = figureOf(details);
    day.rssDetails = residentMb();
    return true;
}

void row(const char* what, const Figure& big, const Figure& small, double limit)
{
    const double ratio = small.median > 0 ? big.median / small.median : 0;
    std::printf("%-34s %8.2f %8.2f   %8.2f %8.2f   %6.2f   %s\n", what, big.median, big.worst, small.median,
                small.worst, ratio, limit > 0 && big.worst > limit ? "TOO SLOW" : "ok");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    uikit::ensureClientResources();
    // The client keeps warnings and worse; the figures are what this program prints.
    FLAGS_minloglevel = google::GLOG_FATAL;
    std::string error;
    if (!startSession(&error)) {
        std::fprintf(stderr, "set-up failed: %s\n", error.c_str());
        return 1;
    }
    Day big;
    big.name = "1,000 messages";
    big.messages = 1000;
    Day small;
    small.name = "100 messages";
    small.messages = 100;
    if (!measure(big) || !measure(small)) {
        std::fprintf(stderr, "a day did not come in\n");
        return 1;
    }
    std::printf("ms until idle, paint included; switches over every page (cold) and 100 (cached)\n");
    std::printf("%-34s %8s %8s   %8s %8s   %6s\n", "", "median", "worst", "median", "worst", "ratio");
    std::printf("%-34s %17s   %17s\n", "", big.name, small.name);
    row("first fill, pictures cold", big.firstFillCold, small.firstFillCold, 100);
    row("first fill, pictures cached", big.firstFillCached, small.firstFillCached, 100);
    row("15 pictures shown, cold", big.picturesCold, small.picturesCold, 0);
    row("page switch, button, cold", big.buttonCold, small.buttonCold, 50);
    row("page switch, typed number, cold", big.typedCold, small.typedCold, 50);
    row("page switch, button, cached", big.buttonCached, small.buttonCached, 50);
    row("page switch, typed number, cached", big.typedCached, small.typedCached, 50);
    std::printf("%-34s %8.2f %17.2f %10s   %s\n", "longest GUI stall, pictures (ms)", big.stall, small.stall, "",
                std::max(big.stall, small.stall) > 16 ? "TOO SLOW" : "ok");
    std::printf("%-34s %8.1f %8.1f %8.1f   (1,000: after page 1, 10, all)\n", "resident memory (MB)", big.rss1,
                big.rss10, big.rssAll);
    std::printf("%-34s %8.1f %8.1f %8.1f   (100: after page 1, 10 or the last, all)\n", "", small.rss1,
                small.rss10 > 0 ? small.rss10 : small.rssAll, small.rssAll);
    row("detail open to picture shown", big.detail, small.detail, 0);
    std::printf("%-34s %8.1f %17.1f   (after 100 details)\n", "resident memory (MB)", big.rssDetails,
                small.rssDetails);
    return 0;
}
