// Recording lists through a private local test cloud, the way the playback page asks for
// them: every day of a month of one device (31 days of 1,440 one-minute recordings, three
// pages of up to 500 each), then one day of 16 devices in turn, played as soon as the list
// is complete. Prints p50/p95 per day query and per page, requests per day, the client's
// share of a page's round trip (reading the page and storing it, measured alone on the
// same shape of page), VodModel's heap bytes per record, and the lookups on a full day. A
// timing harness rather than Google Benchmark: the pages arrive through the Qt event loop.
//
//   vod_records_bench

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <glog/logging.h>
#include <json/json.h>

#include "BL_VodPlayControl.h"
#include "CloudSession.h"
#include "IotModel.h"
#include "QtWait.h"
#include "TempHome.h"
#include "TestCloud.h"
#include "VodModel.h"
#include "VodPlayRules.h"
#include "harnet/IotAsyncManager.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kAccount[] = "bench-user";
const char kDayPath[] = "/vision/customer/record/query";
// One recording a minute fills the day: 24 * 60 = 1440, so no minute is without a record.
constexpr int kPerDay = 1440;
constexpr int kMonthDays = 31;
constexpr int kDevices = 16;
// 2024-03-01 00:00 at UTC+08:00.
constexpr qint64 kMonthBegin = 1709222400;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Stats {
    std::vector<double> values;
    // Nearest rank on a sorted copy, so `values` keeps its arrival order. The + 0.5 rounds to the
    // closest index: 20 values at q = 0.5 give 9.5 + 0.5 = 10, the 11th smallest; 93 values at
    // 0.95 give 87.9, cut to index 87. At least one value must have been stored.
    double at(double q) const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(q * (v.size() - 1) + 0.5))];
    }
    void print(const char* what, const char* unit = "ms") const
    {
        printf("  %-34s p50 %8.2f %s   p95 %8.2f %s   (%zu)\n", what, at(0.5), unit, at(0.95), unit, values.size());
    }
};

// The zone is the one kMonthBegin's midnight is written in, so a calendar day of this camera
// begins exactly on a generated recording.
Json::Value cameraOf(const std::string& id)
{
    Json::Value dev;
    dev["iotId"] = id;
    dev["owned"] = 1;
    dev["properties"]["TimeZoneSetting"]["TimeZone"] = "+08:00";
    return dev;
}

// The client's side of the same camera. The id and the zone have to agree with what cameraOf()
// gives the cloud.
void addToModel(const QString& id)
{
    Iot_DeviceInfo info;
    info.sIotId = id;
    info.sProductKey = "pkCam";
    IotModel::getInstance()->AddDevice(info);
    Iot_DeviceProperty prop;
    prop.sTimeZone = "+08:00";
    IotModel::getInstance()->SetDeviceProperty(id, prop);
}

// Only the rule for a list goes into the scenario, not the records. `count` is in recordings of 60
// s, so kPerDay of them span 86,400 s, and a month is 31 * 1440 = 44,640.
Json::Value generated(qint64 begin, int count)
{
    Json::Value spec;
    spec["generate"]["begin"] = Json::Int64(begin);
    spec["generate"]["count"] = count;
    spec["generate"]["length_s"] = 60;
    return spec;
}

// Times the refresh notices of one day query: the page times are the gaps between them.
class DayWatch final : public QObject {
public:
    // Both connections have the watch as their receiver, so they end with it and a late notice of
    // one day cannot reach the watch of the next.
    explicit DayWatch(BL_VodPlayControl& vod)
    {
        // Queued, so the time is taken when the event loop hands the notice over, not inside the
        // emitting call. Handlers connected directly have run by then.
        connect(&vod, &BL_VodPlayControl::sig_RefreshCloudRecord, this, [this](QString) { refreshes.push_back(Clock::now()); },
                Qt::QueuedConnection);
        connect(&vod, &BL_VodPlayControl::sig_playCloudRecord, this, [this](int, QString) { played = true; },
                Qt::QueuedConnection);
    }
    std::vector<Clock::time_point> refreshes;
    bool played = false;
};

// One day query: its time until `done`, its page times and its request count.
bool runDay(testsupport::TestCloud& cloud, BL_VodPlayControl& vod, const std::function<void()>& ask,
            const std::function<bool(const DayWatch&)>& done, Stats& days, Stats& pages, Stats& requests)
{
    // Connected before ask() runs, so that the first notice cannot be missed.
    DayWatch watch(vod);
    // The cloud's request list keeps growing over the run, so a day's own count is the difference
    // between two readings.
    const size_t before = cloud.requests("gateway", kDayPath).size();
    const Clock::time_point start = Clock::now();
    ask();
    // A day that is not complete within 60 s returns here, before any of the three statistics has
    // been touched.
    if (!testsupport::waitUntil([&] { return done(watch); }, 60000))
        return false;
    days.values.push_back(ms(Clock::now() - start));
    Clock::time_point last = start;
    // The first page is timed from the question itself, the later ones from the notice before.
    // Notices 10, 25 and 45 ms after the start give pages of 10, 15 and 20 ms.
    for (const Clock::time_point& t : watch.refreshes) {
        pages.values.push_back(ms(t - last));
        last = t;
    }
    requests.values.push_back(double(cloud.requests("gateway", kDayPath).size() - before));
    return true;
}

// A page of 500 records as the cloud sends it, read and stored as the answer handler does.
double clientMsPerPage()
{
    QJsonArray list;
    for (int i = 0; i < 500; ++i) {
        // Newest first: i = 0 begins 30,000 s after kMonthBegin and i = 499 only 60 s after it.
        // The begin time also goes into the file name, which makes each name unique.
        const qint64 begin = kMonthBegin + (500 - i) * 60;
        list.append(QJsonObject{{"recordType", 1},
                                {"streamType", 0},
                                {"beginTimeUTC", QDateTime::fromSecsSinceEpoch(begin, Qt::UTC).toString(Qt::ISODate)},
                                {"endTimeUTC", QDateTime::fromSecsSinceEpoch(begin + 60, Qt::UTC).toString(Qt::ISODate)},
                                {"fileName", QString("bench-cam-%1.mp4").arg(begin)}});
    }
    const QByteArray data = QJsonDocument(QJsonObject{{"nextValid", true}, {"nextBeginTime", double(kMonthBegin)},
                                                      {"recordFileList", list}})
                                .toJson(QJsonDocument::Compact);
    Stats runs;
    // Each round has a new model and a new `seen`. With either kept, the second round would meet
    // the same 500 records again and time something other than a first store.
    for (int round = 0; round < 20; ++round) {
        VodModel model;
        QSet<QString> seen;
        // The clock starts with the JSON text already built, so only parsing, the duplicate check
        // and storing are timed.
        const Clock::time_point start = Clock::now();
        const CloudRecordPage_t page = VodPlayRules::ParseCloudPage(data);
        for (const CloudRecordInfo_t& r : page.records) {
            // A record counts as a duplicate only if name, begin and end all agree. Building this
            // key is part of the measured cost.
            const QString key = r.fileName + '|' + r.beginTimeUTC + '|' + r.endTimeUTC;
            if (seen.contains(key))
                continue;
            seen.insert(key);
            model.AddCloudRecord("bench-cam", r);
        }
        runs.values.push_back(ms(Clock::now() - start));
    }
    return runs.at(0.5);
}

// Heap bytes one full day of records takes in a model of its own.
double bytesPerRecord(const QVector<CloudRecordInfo_t>& day)
{
    // Allocated before the first reading, so the model object itself is not charged to the
    // records.
    auto* model = new VodModel;
    // The figure covers malloc's blocks in general, not just the model's, so nothing unrelated
    // should allocate between the two readings.
    const size_t before = mallinfo2().uordblks;
    {
        // Texts of their own, as an answer brings them, which then belong to the model alone.
        std::vector<CloudRecordInfo_t> fresh;
        for (const CloudRecordInfo_t& r : day) {
            CloudRecordInfo_t copy = r;
            // Building from the characters and a length makes a deep copy. The plain copy above
            // shares its text buffers with `day`; those were allocated before the first reading
            // and would be missing from the difference.
            copy.beginTimeUTC = QString(r.beginTimeUTC.constData(), r.beginTimeUTC.size());
            copy.endTimeUTC = QString(r.endTimeUTC.constData(), r.endTimeUTC.size());
            copy.fileName = QString(r.fileName.constData(), r.fileName.size());
            fresh.push_back(copy);
        }
        // `fresh` goes out of scope after this loop and before the second reading, so its vector
        // is freed and only what the model still holds is counted.
        for (const CloudRecordInfo_t& r : fresh)
            model->AddCloudRecord("bench-cam", r);
    }
    const size_t after = mallinfo2().uordblks;
    // Converted before subtracting, because the readings are unsigned and a smaller second one
    // would wrap.
    const double perRecord = (double(after) - double(before)) / day.size();
    delete model;
    return perRecord;
}

// Two clock readings enclose the whole loop, so their cost is spread over all calls. The result
// still includes the loop and the call of `fn`.
template <typename Fn>
double usPerCall(int calls, Fn fn)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i)
        fn(i);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
}

void lookups(const QString& id, const QVector<CloudRecordInfo_t>& day)
{
    VodModel* model = VodModel::getInstance();
    // The list runs from newest to oldest, so its last entry gives the start of the day, and the
    // offsets below count from there.
    const qint64 oldest = QDateTime::fromString(day.last().beginTimeUTC, Qt::ISODate).toSecsSinceEpoch();
    QString name;
    qint64 offset = 0;
    // Volatile, so the compiler has to perform the additions and cannot drop the lookups as
    // unused.
    volatile int sink = 0;
    printf("lookups on a full day of %d records:\n", day.size());
    // With one record a minute, + 30 is the middle of the first recording, 720 * 60 = 43,200 s the
    // start of the 721st, and 1439 * 60 + 30 = 86,370 s the middle of the last. Two days on lies
    // past every record of the day.
    printf("  FindCloudRecordAtTime  oldest %.2f us, middle %.2f us, newest %.2f us, after all %.2f us\n",
           usPerCall(20000, [&](int) { sink += model->FindCloudRecordAtTime(id, oldest + 30, name, offset); }),
           usPerCall(20000, [&](int) { sink += model->FindCloudRecordAtTime(id, oldest + 720 * 60, name, offset); }),
           usPerCall(20000, [&](int) { sink += model->FindCloudRecordAtTime(id, oldest + 1439 * 60 + 30, name, offset); }),
           usPerCall(20000, [&](int) { sink += model->FindCloudRecordAtTime(id, oldest + 2 * 86400, name, offset); }));
    printf("  FindNextCloudRecord    oldest %.2f us, middle %.2f us, newest %.2f us\n",
           usPerCall(20000, [&](int) { sink += model->FindNextCloudRecord(id, day.last().fileName, name); }),
           usPerCall(20000, [&](int) { sink += model->FindNextCloudRecord(id, day[720].fileName, name); }),
           usPerCall(20000, [&](int) { sink += model->FindNextCloudRecord(id, day.first().fileName, name); }));
    printf("  GetCloudRecords        %.3f us (a copy of the list)\n",
           usPerCall(200000, [&](int) { sink += model->GetCloudRecords(id).size(); }));
    printf("  GetCloudRecords + walk %.2f us (the copy read through, as the time line does)\n",
           usPerCall(2000, [&](int) {
               // Reading a field of each record forces the walk through the whole list: 2000 calls
               // over 1440 records are 2.88 million visits.
               for (const CloudRecordInfo_t& r : model->GetCloudRecords(id))
                   sink += r.fileName.size();
           }));
}

}  // namespace

int main(int argc, char** argv)
{
    FLAGS_minloglevel = google::GLOG_WARNING;
    // Declared before the application object, and therefore destroyed after it.
    testsupport::TempHome home;
    QCoreApplication app(argc, argv);
    std::string error;
    auto cloud = testsupport::TestCloud::start(&error);
    if (!cloud) {
        fprintf(stderr, "test cloud: %s\n", error.c_str());
        return 1;
    }
    cloud->useAsDeployment();
    IotAsyncManager::getInstance()->init();
    if (channeltest::signInToCloud(*cloud, kAccount, &error).empty()) {
        fprintf(stderr, "sign-in: %s\n", error.c_str());
        return 1;
    }

    Json::Value scenario;
    scenario["devices"][kAccount].append(cameraOf("month-cam"));
    // One list covers the entire month, so each day query has to pick its 1440 out of 44,640.
    scenario["media"]["recordings"]["month-cam"] = generated(kMonthBegin, kMonthDays * kPerDay);
    addToModel("month-cam");
    for (int d = 0; d < kDevices; ++d) {
        const std::string id = "day-cam-" + std::to_string(d);
        scenario["devices"][kAccount].append(cameraOf(id));
        // 14 days after 1 March is 15 March, the date asked for in the warm-up and in the autoplay
        // loop. The two must change together.
        scenario["media"]["recordings"][id] = generated(kMonthBegin + 14 * 86400, kPerDay);
        addToModel(QString::fromStdString(id));
    }
    cloud->loadScenario(scenario);

    BL_VodPlayControl vod;
    VodModel* model = VodModel::getInstance();
    // The cloud reads each generated list on first use; one query per device warms it.
    vod.slot_QueryCloudRecord("month-cam", QDate(2024, 3, 1));
    testsupport::waitUntil([&] { return model->GetCloudRecords("month-cam").size() == kPerDay; }, 60000);
    for (int d = 0; d < kDevices; ++d) {
        const QString id = QString("day-cam-%1").arg(d);
        vod.slot_QueryCloudRecord(id, QDate(2024, 3, 15));
        testsupport::waitUntil([&] { return model->GetCloudRecords(id).size() == kPerDay; }, 60000);
    }

    Stats monthDays, monthPages, monthRequests;
    for (int day = 1; day <= kMonthDays; ++day) {
        const QDate date(2024, 3, day);
        const bool ok = runDay(
            *cloud, vod, [&] { vod.slot_QueryCloudRecord("month-cam", date); },
            [&](const DayWatch& w) {
                // 1440 records come as 500 + 500 + 440, hence three notices. The size alone would
                // not do, since the model may still hold 1440 records from the query before.
                return w.refreshes.size() == 3 && model->GetCloudRecords("month-cam").size() == kPerDay;
            },
            monthDays, monthPages, monthRequests);
        if (!ok) {
            fprintf(stderr, "day %d of the month did not arrive\n", day);
            return 1;
        }
    }
    Stats devDays, devPages, devRequests;
    for (int d = 0; d < kDevices; ++d) {
        const QString id = QString("day-cam-%1").arg(d);
        // Here the question is slot_PlayCloudVod, so a day is finished only when the play signal
        // has come as well as all three pages.
        const bool ok = runDay(
            *cloud, vod, [&] { vod.slot_PlayCloudVod(id, QDate(2024, 3, 15)); },
            [&](const DayWatch& w) { return w.played && w.refreshes.size() == 3; }, devDays, devPages, devRequests);
        if (!ok) {
            fprintf(stderr, "the day of %s did not arrive\n", id.toUtf8().constData());
            return 1;
        }
    }

    printf("a month of one device: %d days of %d records, pages of up to 500\n", kMonthDays, kPerDay);
    monthDays.print("day query (until the list is whole)");
    monthPages.print("page (between refresh notices)");
    printf("  requests per day: %.0f\n", monthRequests.at(0.5));
    printf("one day of %d devices in turn, each played when its list is whole\n", kDevices);
    devDays.print("day query (until autoplay)");
    devPages.print("page (between refresh notices)");
    printf("  requests per day: %.0f\n", devRequests.at(0.5));
    const double client = clientMsPerPage();
    // The median of 93 page times, 31 of which belong to the shorter last pages of 440 records.
    const double page = monthPages.at(0.5);
    // The two numbers come from separate measurements. A client time of 2 ms against a page of 10
    // ms prints as 20 %.
    printf("client's share of a 500-record page: %.2f ms of %.2f ms (%.0f %%): reading the answer and storing it\n",
           client, page, 100.0 * client / page);

    // The last of the 16 devices, numbered from 0. Its full day is in the model from the autoplay
    // loop, and bytesPerRecord() and lookups() both need a list that is not empty.
    const QVector<CloudRecordInfo_t> day = model->GetCloudRecords("day-cam-15");
    printf("VodModel: %.0f heap bytes per record (sizeof CloudRecordInfo_t %zu)\n", bytesPerRecord(day),
           sizeof(CloudRecordInfo_t));
    lookups("day-cam-15", day);
    return 0;
}
