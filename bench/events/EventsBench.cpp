// A day of 1,000 alarm messages, as ten answer pages of 100, read and stored in a real
// SQLite file: the time per page (reading and storing its 100 messages, one row insert
// each) and per database write (one insert, one read mark).
//
//   events_bench [--benchmark_filter=...]

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include "EventMsgModel.h"
#include "EventMsgRecords.h"

namespace {

constexpr int kEventsPerDay = 1000;
constexpr int kPageSize = 100;
const QString kKey = "bench-device+2024.03.05";
// 2024-03-05 at UTC+08:00.
constexpr qint64 kDayBegin = 1709568000;
constexpr qint64 kDayEnd = kDayBegin + 86399;

QByteArray answerPage(int page)
{
    QJsonArray events;
    for (int i = page * kPageSize; i < (page + 1) * kPageSize; ++i) {
        const qint64 t = kDayBegin + qint64(i) * 86;
        events.append(QJsonObject{
            {"eventId", QString("ev%1").arg(i, 5, 10, QChar('0'))},
            {"eventDesc", "motion detected"},
            {"eventType", 1},
            {"eventTimeUTC", QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODate)},
            {"eventPicThumbUrl", "https://pictures.invalid/thumb.jpg"},
            {"eventPicUrl", "https://pictures.invalid/full.jpg"},
            {"eventTime", QString::number(t * 1000)}});
    }
    const bool next = (page + 1) * kPageSize < kEventsPerDay;
    return QJsonDocument(QJsonObject{{"nextValid", next}, {"eventList", events}})
        .toJson(QJsonDocument::Compact);
}

DeviceClock_t clock8()
{
    DeviceClock_t clock;
    clock.zone = QTimeZone(8 * 3600);
    return clock;
}

// Each page of the day read and stored into a fresh database file.
void BM_DayPagedInAndStored(benchmark::State& state)
{
    std::vector<QByteArray> pages;
    for (int p = 0; p < kEventsPerDay / kPageSize; ++p)
        pages.push_back(answerPage(p));
    const DeviceClock_t clock = clock8();
    int64_t stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        {
            EventMsgModel model(dir.path() + "/Wex.db");
            model.RefreshDbCache("bench-user", kKey, kDayBegin, kDayEnd);
            state.ResumeTiming();
            for (const QByteArray& data : pages) {
                const EventPage_t page = EventMsgRules::ParseEventPage(data, clock, false);
                for (const EventMsgInfo_t& msg : page.vecKept)
                    model.AddEventMsg(kKey, msg);
            }
            state.PauseTiming();
            stored += model.GetEventMsgs(kKey).size();
        }
        state.ResumeTiming();
    }
    state.counters["pages"] = benchmark::Counter(double(state.iterations()) * pages.size(),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["writes"] = benchmark::Counter(double(stored),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DayPagedInAndStored)->Unit(benchmark::kMillisecond)->UseRealTime();

// One page read without storing, to tell reading from writing.
void BM_PageRead(benchmark::State& state)
{
    const QByteArray data = answerPage(0);
    const DeviceClock_t clock = clock8();
    for (auto _ : state)
        benchmark::DoNotOptimize(EventMsgRules::ParseEventPage(data, clock, false));
}
BENCHMARK(BM_PageRead)->Unit(benchmark::kMicrosecond);

// Database writes one at a time: a new message's row insert, and a read mark.
void BM_DatabaseWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    EventMsgModel model(dir.path() + "/Wex.db");
    model.RefreshDbCache("bench-user", kKey, kDayBegin, kDayEnd);
    const bool insert = state.range(0) == 0;
    EventMsgInfo_t msg;
    msg.sEventTimeUTC = "2024-03-05T01:30:00Z";
    msg.sEventId = "seed";
    model.AddEventMsg(kKey, msg);
    int64_t n = 0;
    for (auto _ : state) {
        if (insert) {
            msg.sEventId = QString("w%1").arg(n++);
            model.AddEventMsg(kKey, msg);
        } else {
            model.ReadEventMsg(kKey, "seed");
        }
    }
    state.SetLabel(insert ? "insert" : "read mark");
}
BENCHMARK(BM_DatabaseWrite)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FLAGS_minloglevel = google::GLOG_WARNING;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
