// Recording queries of the recorded-playback controller against the test cloud: day and
// month queries of both sources with their paging, windows and lens rule, the guards that
// end a paging the gateway would keep going, failures, and answers overtaken by newer
// queries.

#include <atomic>

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "BL_VodPlayControl.h"
#include "IotModel.h"
#include "ParvexMgr.h"
#include "VodModel.h"
#include "parvex/IParvex.h"
#include "VodTestSupport.h"

using namespace vodtest;

namespace {

// This date is the day of the +08:00 bounds below, so most tests ask for it and compare against
// kDayBegin and kDayEnd directly. A device created with another offset needs bounds of its own.
const QDate kDay(2024, 3, 5);
const qint64 kDayBegin = at("2024-03-05T00:00:00");  // +08:00
const qint64 kDayEnd = at("2024-03-05T23:59:59");

// `count` recordings of `length` seconds, one every `step` seconds from `begin`.
Json::Value generated(qint64 begin, int count, int length, int step = 0)
{
    // The same spec serves as cloud recordings and as SD spans; the paging guards test hands it to
    // both.
    Json::Value spec;
    spec["generate"]["begin"] = Json::Int64(begin);
    spec["generate"]["count"] = count;
    spec["generate"]["length_s"] = length;
    // A step of zero falls back to the length, so the recordings touch without gaps. With 1,200 of
    // 60 seconds they cover 72,000 seconds, the first 20 hours of the day.
    spec["generate"]["step_s"] = step ? step : length;
    return spec;
}

// The order of the list is kept, so comparing the result checks the sorting of the stored records
// as well as which ones are there.
QStringList names(const QVector<CloudRecordInfo_t>& list)
{
    QStringList out;
    for (const CloudRecordInfo_t& r : list)
        out << r.fileName;
    return out;
}

// Each test gets a controller of its own, while the cloud and the model outlive it. That is why
// SetUp resets the cloud and picks fresh device ids instead of emptying the model.
class VodQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cloud().reset();
        // Each test names its own devices, so the process-wide model starts clean for them.
        m_id = testDeviceId();
    }

    // Suffixes give one test several devices that share no records in the model. The id is set in
    // SetUp, so it is still empty while the members are constructed.
    QString id(const char* suffix = "") const { return m_id + suffix; }
    VodModel* model() const { return VodModel::getInstance(); }
    // Waits until the cloud has seen `n` requests to the path and none follows.
    bool settles(const std::string& path, size_t n, const std::string& identifier = "")
    {
        // The count runs from the last reset or clearRequests, not from the call, so a test that
        // queries twice must pass the sum. With n = 0 this wait ends at once and the next one does
        // the work.
        const bool reached = waitUntil([&] { return sent(path, identifier).size() >= n; });
        // Watches for 600 ms for a request too many, so every successful call costs at least that
        // long. A request sent later than that would go unnoticed.
        const bool more = waitUntil([&] { return sent(path, identifier).size() > n; }, 600);
        return reached && !more;
    }

    Scenario m_scenario;
    BL_VodPlayControl m_vod;
    // Built from m_vod, so it has to stay declared after it: members are initialised in the order
    // of declaration and destroyed in reverse.
    VodSignals m_signals{m_vod};
    QString m_id;
};

TEST_F(VodQueryTest, cloudDayIsPagedBackFromTheDayEndAndAutoplayFollowsTheLastPage)
{
    // 1,200 one-minute recordings from the device's midnight: pages of 500, 500 and 200.
    m_scenario.camera(id());
    m_scenario.recordings(id(), generated(kDayBegin, 1200, 60));
    m_scenario.send();

    m_vod.slot_PlayCloudVod(id(), kDay);

    // Autoplay comes with the last page, so once this signal is seen all three pages have been
    // handled and the list is complete.
    ASSERT_TRUE(m_signals.waitFor("play-cloud"));
    ASSERT_TRUE(settles(kCloudDayPath, 3));
    const std::vector<Sent> pages = sent(kCloudDayPath);
    // The cloud pages backwards: the begin stays at midnight and only the end moves. The first
    // page takes recordings 700 to 1199, so the next window ends where number 700 begins, at
    // midnight plus 42,000 seconds; the second takes 200 to 699 and leaves an end of midnight plus
    // 12,000.
    const qint64 ends[] = {kDayEnd, kDayBegin + 700 * 60, kDayBegin + 200 * 60};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].apiVer, "2.1.3");
        const Json::Value& p = pages[i].params;
        // Member names come back sorted, so the expected list is alphabetical. Comparing the whole
        // list also catches a parameter too many, which checks on single values would miss.
        EXPECT_EQ(p.getMemberNames(),
                  (std::vector<std::string>{"beginTime", "endTime", "iotId", "pageSize", "pageStart", "recordType"}));
        EXPECT_EQ(p["iotId"].asString(), id().toStdString());
        EXPECT_EQ(p["beginTime"].asInt64(), kDayBegin);
        EXPECT_EQ(p["endTime"].asInt64(), ends[i]);
        EXPECT_EQ(p["recordType"].asInt(), 99);
        EXPECT_EQ(p["pageSize"].asInt(), 500);
        EXPECT_EQ(p["pageStart"].asInt(), 0);
    }
    // Compared as one list, this fixes the order too: a page that has a successor announces the
    // next window before its refresh, and the last page plays before it refreshes.
    EXPECT_EQ(m_signals.lines,
              QStringList({QString("next-cloud %1 %2 %3 1 0").arg(id()).arg(kDayBegin).arg(ends[1]),
                           "refresh-cloud " + id(),
                           QString("next-cloud %1 %2 %3 1 0").arg(id()).arg(kDayBegin).arg(ends[2]),
                           "refresh-cloud " + id(), "play-cloud 0 " + id(), "refresh-cloud " + id()}));
    const QVector<CloudRecordInfo_t> list = model()->GetCloudRecords(id());
    // Neighbouring pages meet exactly at the start of a recording, so a recording taken twice or
    // lost at a seam would change this count.
    ASSERT_EQ(list.size(), 1200);
    EXPECT_EQ(list.first().fileName, QString("%1-%2.mp4").arg(id()).arg(kDayBegin + 1199 * 60)) << "newest first";
    EXPECT_EQ(list.last().fileName, QString("%1-%2.mp4").arg(id()).arg(kDayBegin));
    EXPECT_EQ(list.last().recordType, 1);
    EXPECT_EQ(list.last().beginTimeUTC, QString::fromStdString(isoUtc(kDayBegin)));
}

TEST_F(VodQueryTest, sdDayPagesOnFromTheLargestEndSkippingZeroLengthSpansAndPlaysAfterTheFirstPage)
{
    // 150 spans and one of zero length: pages of 100 and 51, then an empty one ends the chain.
    m_scenario.camera(id());
    Json::Value spans(Json::arrayValue);
    // The zero-length span takes one of the 100 places of the first page but is not stored. The
    // page therefore brings 99 usable spans, numbers 0 to 98, and the list ends with 150 entries,
    // not 151.
    spans.append(span(at("2024-03-05T08:00:00"), at("2024-03-05T08:00:00")));
    for (int i = 0; i < 150; ++i)
        spans.append(span(at("2024-03-05T08:00:00") + i * 120, at("2024-03-05T08:00:00") + i * 120 + 60, 2));
    m_scenario.spans(id(), spans);
    m_scenario.send();

    m_vod.slot_PlaySDVod(id(), kDay);

    // The second page holds only 51 of 100 entries and still leads to a third request: a short
    // page does not end the SD chain, an empty one does.
    ASSERT_TRUE(settles(kServicePath, 3, "QueryRecordTimeList"));
    const std::vector<Sent> pages = sent(kServicePath, "QueryRecordTimeList");
    // Span 98 starts 11,760 seconds after 08:00 and lasts 60, so the second page begins at
    // 11:17:00. Span 149 ends at 12:59:00, where the third begins.
    const qint64 afterFirst = at("2024-03-05T08:00:00") + 98 * 120 + 60;  // 99 spans and the empty one
    const qint64 afterSecond = at("2024-03-05T08:00:00") + 149 * 120 + 60;
    // SD paging runs forwards, the reverse of the cloud: the begin moves to the largest end seen
    // so far and the end of the window stays at the end of the day.
    const qint64 begins[] = {kDayBegin, afterFirst, afterSecond};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].apiVer, "1.0.5");
        const Json::Value& p = pages[i].params;
        EXPECT_EQ(p["iotId"].asString(), id().toStdString());
        EXPECT_EQ(p["args"].getMemberNames(), (std::vector<std::string>{"BeginTime", "EndTime", "QuerySize", "Type"}));
        EXPECT_EQ(p["args"]["BeginTime"].asInt64(), begins[i]);
        EXPECT_EQ(p["args"]["EndTime"].asInt64(), kDayEnd);
        EXPECT_EQ(p["args"]["QuerySize"].asInt(), 100);
        EXPECT_EQ(p["args"]["Type"].asInt(), 99);
    }
    // Requests are counted in the cloud and signals in the controller, so the second page's
    // refresh is awaited on its own before the signal list is compared.
    ASSERT_TRUE(m_signals.waitFor("refresh-sd", 2));
    EXPECT_EQ(m_signals.lines,
              QStringList({QString("next-sd %1 %2 %3 0 0").arg(id()).arg(afterFirst).arg(kDayEnd),
                           "refresh-sd " + id(), "play-sd 0 " + id(),
                           QString("next-sd %1 %2 %3 0 0").arg(id()).arg(afterSecond).arg(kDayEnd),
                           "refresh-sd " + id()}))
        << "one autoplay, after the first page; the empty last page signals nothing";
    const QVector<SDRecordInfo_t> list = model()->GetSDRecords(id());
    ASSERT_EQ(list.size(), 150);
    EXPECT_EQ(list.first().BeginTime, at("2024-03-05T08:00:00"));
    EXPECT_EQ(list.last().EndTime, afterSecond);
    EXPECT_EQ(list.last().Type, 2);
}

TEST_F(VodQueryTest, spansOfZeroLengthStoreNothingButTheFirstPageStillRefreshesAndPlays)
{
    m_scenario.camera(id());
    Json::Value spans(Json::arrayValue);
    // The two spans differ in time, so the page is not empty and its largest end, 09:00, lies past
    // the start of the window. Still no second request may follow, because nothing of it was
    // stored.
    spans.append(span(at("2024-03-05T08:00:00"), at("2024-03-05T08:00:00")));
    spans.append(span(at("2024-03-05T09:00:00"), at("2024-03-05T09:00:00")));
    m_scenario.spans(id(), spans);
    m_scenario.send();

    m_vod.slot_PlaySDVod(id(), kDay);

    ASSERT_TRUE(m_signals.waitFor("play-sd"));
    EXPECT_TRUE(settles(kServicePath, 1, "QueryRecordTimeList"));
    // No "empty" signal is expected: that one is for a page without entries, whereas this page had
    // entries that were all skipped.
    EXPECT_EQ(m_signals.lines, QStringList({"refresh-sd " + id(), "play-sd 0 " + id()}));
    EXPECT_TRUE(model()->GetSDRecords(id()).isEmpty());
}

TEST_F(VodQueryTest, anEmptyFirstPageTellsTheDayIsEmptyAndALaterOneOnlyEndsTheChain)
{
    // No recording on the day (one the day before).
    m_scenario.camera(id("-none"));
    // Two hours before midnight, so it runs from 22:00 to 22:01 on 4 March and lies wholly outside
    // the window. The device thus has a recording, just none on the day asked for.
    m_scenario.recordings(id("-none"), generated(kDayBegin - 7200, 1, 60));
    m_scenario.send();
    m_vod.slot_PlayCloudVod(id("-none"), kDay);
    ASSERT_TRUE(m_signals.waitFor("empty"));
    EXPECT_TRUE(settles(kCloudDayPath, 1));
    EXPECT_EQ(m_signals.lines, QStringList({"empty 0 " + id("-none")}));

    // A first page with records that says more, then an empty page: the list keeps the first
    // page, and neither a refresh, nor an empty day, nor autoplay follows the second.
    m_signals.lines.clear();
    // This is the answer for the second page although it is registered first. The test relies on
    // the answer registered last being served first; in the other order the query would start with
    // the empty page and report an empty day.
    Json::Value empty;
    empty["path"] = kCloudDayPath;
    empty["data"]["nextValid"] = false;
    empty["data"]["recordFileList"] = Json::Value(Json::arrayValue);
    empty["times"] = 1;
    cloud().control("/control/gateway/answer", empty);
    Json::Value first;
    first["path"] = kCloudDayPath;
    first["data"]["nextValid"] = true;
    // The bound must lie below the end of the current window, or the paging would stop after the
    // first page and never fetch the empty one.
    first["data"]["nextBeginTime"] = Json::Int64(kDayBegin + 3600);
    Json::Value rec;
    rec["recordType"] = 1;
    rec["streamType"] = 0;
    rec["beginTimeUTC"] = isoUtc(kDayBegin + 3600);
    rec["endTimeUTC"] = isoUtc(kDayBegin + 3660);
    rec["fileName"] = "kept.mp4";
    first["data"]["recordFileList"].append(rec);
    first["times"] = 1;
    cloud().control("/control/gateway/answer", first);

    m_vod.slot_PlayCloudVod(id("-none"), kDay);
    // Three counts the single request of the query above plus the two pages of this one, as the
    // request list was not cleared in between.
    ASSERT_TRUE(settles(kCloudDayPath, 3));
    // The name is given without its source, so a refresh of either source would count against the
    // one allowed.
    EXPECT_TRUE(m_signals.staysAt("refresh", 1));
    EXPECT_EQ(m_signals.count("empty"), 0);
    EXPECT_EQ(m_signals.count("play"), 0);
    EXPECT_EQ(names(model()->GetCloudRecords(id("-none"))), QStringList({"kept.mp4"}));
}

TEST_F(VodQueryTest, twoLensCameraQueriesEachLensOnItsPlayIdAndWithoutItsPairNothing)
{
    // The flag decides whether the second lens exists: the first camera has both, while of the
    // second only the entry at index 0 is used.
    const QStringList lenses = m_scenario.twoLens(id("-duo"), true);
    const QStringList single = m_scenario.twoLens(id("-half"), false);
    for (const QString& lens : lenses)
        m_scenario.recordings(lens, generated(kDayBegin + 3600, 2, 60));
    m_scenario.send();

    auto askedFor = [](const std::vector<Sent>& pages) {
        QStringList ids;
        for (const Sent& page : pages)
            ids << QString::fromStdString(page.params["iotId"].asString());
        // The requests of the two lenses may arrive in either order. Sorting makes the comparison
        // independent of that, and relies on the ids in `lenses` being in ascending order
        // themselves.
        ids.sort();
        return ids;
    };
    // The cloud query names the second lens and the SD query further down the first, which shows
    // that either one brings in its partner.
    m_vod.slot_PlayCloudVod(lenses[1], kDay);
    ASSERT_TRUE(m_signals.waitFor("play-cloud", 2));
    EXPECT_TRUE(settles(kCloudDayPath, 2));
    EXPECT_EQ(askedFor(sent(kCloudDayPath)), lenses);
    QStringList played = m_signals.with("play-cloud");
    played.sort();
    // The number in the signal is the play id: each lens plays on the one matching its index,
    // whichever of them was asked for.
    EXPECT_EQ(played, QStringList({"play-cloud 0 " + lenses[0], "play-cloud 1 " + lenses[1]}));

    m_vod.slot_QuerySDRecord(lenses[0], kDay);
    ASSERT_TRUE(settles(kServicePath, 2, "QueryRecordTimeList"));
    EXPECT_EQ(askedFor(sent(kServicePath, "QueryRecordTimeList")), lenses);

    // Cleared so that the zero below counts only the three queries of the lens without its pair.
    cloud().clearRequests();
    m_vod.slot_PlayCloudVod(single[0], kDay);
    m_vod.slot_QueryCloudRecord(single[0], kDay);
    m_vod.slot_QuerySDRecord(single[0], kDay);
    EXPECT_TRUE(settles(kCloudDayPath, 0));
    // Called without an identifier, so any service request would show, not just a day query.
    EXPECT_TRUE(sent(kServicePath).empty());
}

TEST_F(VodQueryTest, monthFlagsCountDaysOnTheDevicesClockAndPassAsTheyCome)
{
    // +08:00: 2024-03-01T23:30 local is still 1 March; 2024-03-31T00:30 local is 30 March UTC.
    m_scenario.camera(id());
    Json::Value list(Json::arrayValue);
    list.append(recording("a.mp4", at("2024-03-01T23:30:00"), 60));
    list.append(recording("b.mp4", at("2024-03-31T00:30:00"), 60));
    list.append(recording("c.mp4", at("2024-03-15T23:59:30"), 60));  // across midnight: days 15 and 16
    m_scenario.recordings(id(), list);
    Json::Value spans(Json::arrayValue);
    spans.append(span(at("2024-03-02T10:00:00"), at("2024-03-02T10:05:00")));
    m_scenario.spans(id(), spans);
    m_scenario.camera(id("-noflags"));
    m_scenario.fault(id("-noflags"), "no_month_flags");
    m_scenario.send();

    m_vod.slot_QueryCloudMonthRecord(id(), "202403");
    // The SD query starts only after the cloud answer was signalled; sent together, the two could
    // finish in either order and the comparison of the list would be a matter of luck.
    ASSERT_TRUE(m_signals.waitFor("month-cloud"));
    m_vod.slot_QuerySDMonthRecord(id(), "202403");
    ASSERT_TRUE(m_signals.waitFor("month-sd"));
    // The character at index n stands for day n + 1, so the ones are days 1, 15, 16 and 31.
    // Counted in UTC, b.mp4 would set day 30 instead of 31, and c.mp4 only day 15.
    const QString cloudFlags = "1000000000000011000000000000001";
    const QString sdFlags = "0100000000000000000000000000000";
    EXPECT_EQ(m_signals.lines, QStringList({"month-cloud " + id() + " 202403 " + cloudFlags,
                                            "month-sd " + id() + " 202403 " + sdFlags}));
    const std::vector<Sent> cloudSent = sent(kCloudMonthPath);
    ASSERT_EQ(cloudSent.size(), 1u);
    EXPECT_EQ(cloudSent[0].apiVer, "2.0.1");
    EXPECT_EQ(cloudSent[0].params.getMemberNames(), (std::vector<std::string>{"iotId", "month"}));
    EXPECT_EQ(cloudSent[0].params["month"].asString(), "202403");
    const std::vector<Sent> sdSent = sent(kServicePath, "QueryMonthRecord");
    ASSERT_EQ(sdSent.size(), 1u);
    EXPECT_EQ(sdSent[0].apiVer, "1.0.5");
    EXPECT_EQ(sdSent[0].params["args"].getMemberNames(), (std::vector<std::string>{"Month"}));
    EXPECT_EQ(sdSent[0].params["args"]["Month"].asString(), "202403");

    // Without flags: the SD month passes an empty text, the cloud month nothing.
    m_signals.lines.clear();
    m_vod.slot_QueryCloudMonthRecord(id("-noflags"), "202403");
    m_vod.slot_QuerySDMonthRecord(id("-noflags"), "202403");
    ASSERT_TRUE(m_signals.waitFor("month-sd"));
    // The second request on this path belongs to the device without flags. The extra watching time
    // also gives a wrong cloud signal the chance to appear before the list is compared.
    EXPECT_TRUE(settles(kCloudMonthPath, 2));
    // The trailing space is part of the expectation: it is followed by the empty flags text.
    EXPECT_EQ(m_signals.lines, QStringList({"month-sd " + id("-noflags") + " 202403 "}));
}

TEST_F(VodQueryTest, failedQueriesReportTheirCodeOnlyWhereTheyWereToPlay)
{
    const QStringList lenses = m_scenario.twoLens(id("-duo"), true);
    const QStringList single = m_scenario.twoLens(id("-half"), false);
    m_scenario.camera(id());
    for (const QString& device : {id(), lenses[0], lenses[1], single[0]})
        m_scenario.fault(device, "error");
    m_scenario.send();
    // The code appears twice because the signal carries two code fields, which are equal here as
    // they are for the transport failure at the end.
    const QString failed = "500 500 record service failed";

    m_vod.slot_QueryCloudMonthRecord(id(), "202403");
    ASSERT_TRUE(m_signals.waitFor("error"));
    m_vod.slot_QuerySDMonthRecord(lenses[0], "202403");
    // Three counts the camera's error from before plus one for each lens of the pair.
    ASSERT_TRUE(m_signals.waitFor("error", 3));
    m_vod.slot_QueryCloudMonthRecord(single[0], "202403");
    // The second request on this path shows that a lens without its pair does send its month
    // query, unlike its day queries, which are never sent. Only its error stays silent.
    EXPECT_TRUE(settles(kCloudMonthPath, 2));
    EXPECT_EQ(m_signals.lines, QStringList({"error 0 " + failed, "error 0 " + failed, "error 1 " + failed}))
        << "a month error for the camera, for both lenses of the pair, none for a lens without its pair";

    // Day queries: only the ones that were to play say so.
    m_signals.lines.clear();
    // This query fails as well, but was not to play. If it reported its error, the list compared
    // below would have three entries instead of two.
    m_vod.slot_QueryCloudRecord(id(), kDay);
    EXPECT_TRUE(settles(kCloudDayPath, 1));
    m_vod.slot_PlayCloudVod(id(), kDay);
    ASSERT_TRUE(m_signals.waitFor("error"));
    m_vod.slot_PlaySDVod(id(), kDay);
    ASSERT_TRUE(m_signals.waitFor("error", 2));
    EXPECT_EQ(m_signals.lines, QStringList({"error 0 " + failed, "error 0 " + failed}));

    // A transport failure carries the transport's code (the transport tries again where a
    // kept-alive connection closed under it, so every attempt is cut).
    m_signals.lines.clear();
    Json::Value cut;
    cut["listener"] = "gateway";
    cut["path"] = kCloudDayPath;
    cut["action"] = "close";
    cut["times"] = 4;
    cloud().script(cut);
    m_vod.slot_PlayCloudVod(id(), kDay);
    ASSERT_TRUE(m_signals.waitFor("error"));
    // Split at the blanks, the line gives the signal name, the play id and the two codes, followed
    // by the message.
    const QStringList parts = m_signals.lines[0].split(' ');
    EXPECT_EQ(parts[1], "0");
    // The value depends on the transport, so the test asks only that it is not zero, that both
    // fields agree and that the log names the same code.
    EXPECT_NE(parts[2].toInt(), 0);
    EXPECT_EQ(parts[2], parts[3]);
    EXPECT_FALSE(logLinesWith("queryCloudRecord Failed code=" + parts[2].toStdString()).empty());
}

TEST_F(VodQueryTest, pagingThatWouldNotEndStopsAndPlaysWhatCame)
{
    // Each row names a device fault, the source to query, the exact number of requests and stored
    // records expected, and the log text that tells which guard ended the paging.
    struct Row {
        const char* shows;
        const char* fault;
        bool sd;
        size_t requests;
        int stored;
        const char* logs;
    } rows[] = {
        {"a cloud page that repeats", "repeat_page", false, 2, 3, "brought nothing new; paging stops"},
        {"a cloud bound that does not shrink", "stuck_next", false, 1, 3, "does not shrink the window"},
        {"a cloud that never ends", "endless", false, 100, 100, "100 pages; paging stops"},
        {"an SD page that repeats", "repeat_page", true, 2, 3, "brought nothing new; paging stops"},
        {"an SD end that does not advance", "stuck_sd", true, 1, 1, "does not advance past"},
        {"an SD card that never ends", "endless", true, 100, 100, "100 pages; paging stops"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // A device per row, from "-0" to "-5", keeps the stored counts apart and lets the log
        // search below tell the rows from each other.
        const QString device = id(QString("-%1").arg(n++).toUtf8().constData());
        m_scenario.camera(device);
        m_scenario.recordings(device, generated(kDayBegin + 3600, 3, 60));
        m_scenario.spans(device, generated(kDayBegin + 3600, 3, 60));
        m_scenario.fault(device, row.fault);
        m_scenario.send();
        cloud().clearRequests();
        m_signals.lines.clear();

        if (row.sd)
            m_vod.slot_PlaySDVod(device, kDay);
        else
            m_vod.slot_PlayCloudVod(device, kDay);

        const std::string path = row.sd ? kServicePath : kCloudDayPath;
        EXPECT_TRUE(settles(path, row.requests, row.sd ? "QueryRecordTimeList" : ""));
        ASSERT_TRUE(m_signals.waitFor(row.sd ? "play-sd" : "play-cloud"));
        // Stopping early must not cost the autoplay, nor may the extra pages repeat it.
        EXPECT_EQ(m_signals.count("play"), 1);
        bool logged = false;
        // Cloud and SD rows share log texts, so a match counts only if the line also names this
        // row's device.
        for (const std::string& line : logLinesWith(row.logs))
            logged = logged || line.find(device.toStdString()) != std::string::npos;
        EXPECT_TRUE(logged);
        const int stored = row.sd ? model()->GetSDRecords(device).size() : model()->GetCloudRecords(device).size();
        EXPECT_EQ(stored, row.stored) << "what came is kept, once";
    }
}

TEST_F(VodQueryTest, dayWindowsAreTakenInTheDevicesOffset)
{
    // 2024-03-10 at +05:30 begins 2024-03-09 18:30:00 UTC and ends 2024-03-10 18:29:59 UTC.
    const qint64 begin = QDateTime(QDate(2024, 3, 9), QTime(18, 30), Qt::UTC).toSecsSinceEpoch();
    const qint64 end = QDateTime(QDate(2024, 3, 10), QTime(18, 29, 59), Qt::UTC).toSecsSinceEpoch();
    // With no recordings set, each source answers its first page empty, so exactly one request per
    // path carries the window.
    m_scenario.camera(id(), "+05:30");
    m_scenario.send();

    m_vod.slot_QueryCloudRecord(id(), QDate(2024, 3, 10));
    m_vod.slot_QuerySDRecord(id(), QDate(2024, 3, 10));
    ASSERT_TRUE(settles(kCloudDayPath, 1));
    ASSERT_TRUE(settles(kServicePath, 1, "QueryRecordTimeList"));
    const Json::Value cloudParams = sent(kCloudDayPath)[0].params;
    EXPECT_EQ(cloudParams["beginTime"].asInt64(), begin);
    EXPECT_EQ(cloudParams["endTime"].asInt64(), end);
    const Json::Value sdArgs = sent(kServicePath, "QueryRecordTimeList")[0].params["args"];
    EXPECT_EQ(sdArgs["BeginTime"].asInt64(), begin);
    EXPECT_EQ(sdArgs["EndTime"].asInt64(), end);

    struct Row {
        const char* offset;
        int seconds;
    } rows[] = {{"+08:00", 28800}, {"-03:30", -12600}, {"", 0}, {"+05:45", 20700}, {"junk", 0}};
    for (const Row& row : rows)
        EXPECT_EQ(BL_VodPlayControl::TimeZoneFromOffset(row.offset).offsetFromUtc(QDateTime::currentDateTimeUtc()),
                  row.seconds)
            << row.offset;
}

TEST_F(VodQueryTest, recordsAroundMidnightBelongToEveryDeviceDayTheyOverlap)
{
    m_scenario.camera(id());
    Json::Value list(Json::arrayValue);
    list.append(recording("before.mp4", at("2024-03-05T23:00:00"), 600));
    // Runs from 23:55 to 00:05, so it is the one recording that overlaps both days and has to
    // appear in both lists.
    list.append(recording("across.mp4", at("2024-03-05T23:55:00"), 600));
    list.append(recording("after.mp4", at("2024-03-06T00:30:00"), 600));
    list.append(recording("dayBefore.mp4", at("2024-03-04T23:50:00"), 300));  // ends 23:55 on the 4th
    m_scenario.recordings(id(), list);
    m_scenario.send();

    m_vod.slot_QueryCloudRecord(id(), kDay);
    ASSERT_TRUE(m_signals.waitFor("refresh-cloud"));
    // The newest comes first. dayBefore.mp4 is missing because it ended five minutes before this
    // day began.
    EXPECT_EQ(names(model()->GetCloudRecords(id())), QStringList({"across.mp4", "before.mp4"}));
    m_vod.slot_QueryCloudRecord(id(), kDay.addDays(1));
    ASSERT_TRUE(m_signals.waitFor("refresh-cloud", 2));
    EXPECT_EQ(names(model()->GetCloudRecords(id())), QStringList({"after.mp4", "across.mp4"}))
        << "the list is the new day's alone";
    EXPECT_EQ(m_signals.count("play"), 0) << "a query that does not play plays nothing";
}

TEST_F(VodQueryTest, sdPlaybackWindowMovesWithDaylightSavingAndPlaysFirstWhereTheDeviceSaysSo)
{
    // -05:00 with a daylight-saving period from the second Sunday of March (10 March 2024).
    auto dst = [](int enable, int playFirst) {
        // Captured by value, because the function returned here runs later, when the parameters of
        // the outer lambda are gone.
        return [=](Iot_DeviceProperty& p) {
            p.nDSTEnable = enable;
            p.sDSTBeginTime = "M3.2.0/2";
            p.sDSTEndTime = "M11.1.0/2";
            // Counted in minutes: 60 here gives the shift of 3,600 seconds in the rows below.
            p.nDSTOffset = 60;
            p.nSDPlayFirst = playFirst;
        };
    };
    struct Row {
        const char* shows;
        const char* suffix;
        int enable;
        QDate date;
        qint64 beginShift;
        qint64 endShift;
    } rows[] = {
        {"inside the period both bounds move an hour earlier", "-in", 1, QDate(2024, 7, 10), 3600, 3600},
        {"switched off nothing moves", "-off", 0, QDate(2024, 7, 10), 0, 0},
        // The rule's calendar rows put the first day on Sunday 3 March 2024, from 02:00.
        {"on the first day only the end moves", "-switch", 1, QDate(2024, 3, 3), 0, 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const QString device = id(row.suffix);
        m_scenario.camera(device, "-05:00", dst(row.enable, 0));
        m_scenario.send();
        cloud().clearRequests();
        m_vod.slot_PlaySDVod(device, row.date);
        ASSERT_TRUE(settles(kServicePath, 1, "QueryRecordTimeList"));
        const Json::Value args = sent(kServicePath, "QueryRecordTimeList")[0].params["args"];
        // Midnight at -05:00 is 05:00 UTC. With daylight saving the day begins at 04:00 UTC, so
        // the shifts below are subtracted.
        const qint64 begin = QDateTime(row.date, QTime(5, 0), Qt::UTC).toSecsSinceEpoch();
        EXPECT_EQ(args["BeginTime"].asInt64(), begin - row.beginShift);
        EXPECT_EQ(args["EndTime"].asInt64(), begin + 86399 - row.endShift);
    }

    // A device that plays its SD card first asks without autoplay.
    m_scenario.camera(id("-first"), "-05:00", dst(0, 1));
    m_scenario.spans(id("-first"), generated(at("2024-07-10T10:00:00", "-05:00"), 2, 60));
    m_scenario.send();
    m_signals.lines.clear();
    m_vod.slot_PlaySDVod(id("-first"), QDate(2024, 7, 10));
    ASSERT_TRUE(m_signals.waitFor("refresh-sd"));
    // Only the playing is left out: the refresh has come and both spans are stored.
    EXPECT_TRUE(m_signals.staysAt("play", 0));
    EXPECT_EQ(model()->GetSDRecords(id("-first")).size(), 2);
}

// The record services check what they get on their own, so a request the controller must
// not send fails its test.
TEST_F(VodQueryTest, recordServicesRefuseParametersTheyDoNotTakeAndDevicesOfOthers)
{
    m_scenario.camera(id());
    m_scenario.send();
    const QString device = id();
    // The accepted request from which the refused ones are derived. Each refused day row changes
    // one thing, so its code can be put down to that change.
    const QJsonObject day{{"iotId", device}, {"beginTime", 100}, {"endTime", 200},
                          {"recordType", 99}, {"pageSize", 500}, {"pageStart", 0}};
    // The object is taken by value, so changing the copy leaves `day` and `sdArgs` as they are for
    // the other rows.
    auto with = [](QJsonObject o, const char* key, const QJsonValue& value) {
        o[key] = value;
        return o;
    };
    auto sd = [&](const QJsonObject& args) {
        return QJsonObject{{"iotId", device}, {"identifier", "QueryRecordTimeList"}, {"args", args}};
    };
    const QJsonObject sdArgs{{"BeginTime", 100}, {"EndTime", 200}, {"QuerySize", 100}, {"Type", 99}};
    struct Row {
        const char* shows;
        const char* path;
        const char* apiVer;
        QJsonObject params;
        int code;
    } rows[] = {
        {"the day query as sent", kCloudDayPath, "2.1.3", day, 200},
        {"another version: the gateway refuses it", kCloudDayPath, "2.1.2", day, 400},
        {"a page of 501", kCloudDayPath, "2.1.3", with(day, "pageSize", 501), 460},
        {"a window that ends before it begins", kCloudDayPath, "2.1.3", with(day, "endTime", 99), 460},
        {"a parameter more", kCloudDayPath, "2.1.3", with(day, "extra", 1), 460},
        {"a device of another account", kCloudDayPath, "2.1.3", with(day, "iotId", "not-mine"), 403},
        {"a month as text of five", kCloudMonthPath, "2.0.1", QJsonObject{{"iotId", device}, {"month", "20243"}}, 460},
        {"the SD query as sent", kServicePath, "1.0.5", sd(sdArgs), 200},
        {"an SD page of 101", kServicePath, "1.0.5", sd(with(sdArgs, "QuerySize", 101)), 460},
        {"an SD window as text", kServicePath, "1.0.5", sd(with(sdArgs, "BeginTime", "100")), 460},
        {"the SD month without its month", kServicePath, "1.0.5",
         QJsonObject{{"iotId", device}, {"identifier", "QueryMonthRecord"}, {"args", QJsonObject()}}, 460},
    };
    IParvex* client = ParvexMgr::getInstance()->getClient();
    for (const Row& row : rows) {
        // Zero means that no answer has come yet. It is atomic because the callbacks may run on
        // another thread than the waiting test.
        std::atomic<int> code{0};
        client->post(makeGatewayRequest(client, row.path, row.apiVer, row.params),
                     [&](const IotRequest*, const IotException* e) { code = e->code == 0 ? -1 : e->code; },
                     [&](const IotRequest*, const IotResponse* r) { code = r->code; });
        ASSERT_TRUE(waitUntil([&] { return code != 0; })) << row.shows;
        EXPECT_EQ(code.load(), row.code) << row.shows;
    }
}

// ---- answers overtaken by newer queries ----------------------------------------------------

class VodStaleTest : public VodQueryTest {
protected:
    // The next request to the path is held for a while before it is answered.
    static void holdNext(const std::string& path, int ms = 1200) { holdNextAnswer(path, ms); }
    // Waits until the cloud holds the request, then for its late answer to be handled.
    bool lateAnswerHandled(const std::string& logged)
    {
        // A dropped answer raises no signal, so the log line is what shows that it was handled.
        // The 5,000 ms leave room for the default hold of 1,200 ms.
        return waitUntil([&] { return !logLinesWith(logged).empty(); }, 5000);
    }
};

TEST_F(VodStaleTest, anOlderDaysAnswerArrivingLaterChangesNothing)
{
    m_scenario.camera(id());
    m_scenario.recordings(id(), [&] {
        Json::Value list(Json::arrayValue);
        list.append(recording("day1.mp4", at("2024-03-05T10:00:00"), 60));
        list.append(recording("day2.mp4", at("2024-03-06T10:00:00"), 60));
        return list;
    }());
    m_scenario.send();

    // The hold has to be in place before the query goes out, since it applies to the next request
    // on the path.
    holdNext(kCloudDayPath);
    m_vod.slot_PlayCloudVod(id(), kDay);
    // The second query may start only when the cloud has the first; otherwise the hold could catch
    // the newer request and the answers would arrive in order.
    ASSERT_TRUE(waitUntil([&] { return sent(kCloudDayPath).size() == 1; }));
    m_vod.slot_PlayCloudVod(id(), kDay.addDays(1));

    ASSERT_TRUE(m_signals.waitFor("play-cloud"));
    ASSERT_TRUE(lateAnswerHandled("queryCloudRecord IotId: " + id().toStdString() + ", answer of an earlier query"));
    // Checked after the late answer was handled; before that, a single autoplay would prove
    // nothing about it.
    EXPECT_TRUE(m_signals.staysAt("play-cloud", 1));
    EXPECT_EQ(m_signals.count("refresh"), 1);
    EXPECT_EQ(names(model()->GetCloudRecords(id())), QStringList({"day2.mp4"}));
}

TEST_F(VodStaleTest, aDeviceAnsweringAfterTheNextDeviceWasAskedChangesNothing)
{
    m_scenario.camera(id("-a"));
    m_scenario.camera(id("-b"));
    m_scenario.spans(id("-a"), generated(kDayBegin + 3600, 2, 60));
    m_scenario.spans(id("-b"), generated(kDayBegin + 7200, 3, 60));
    m_scenario.send();

    // The two queries are for different devices, so a check that compared only queries of the same
    // device would let the first answer through and play it.
    holdNext(kServicePath);
    m_vod.slot_PlaySDVod(id("-a"), kDay);
    ASSERT_TRUE(waitUntil([&] { return sent(kServicePath).size() == 1; }));
    m_vod.slot_PlaySDVod(id("-b"), kDay);

    ASSERT_TRUE(m_signals.waitFor("play-sd"));
    ASSERT_TRUE(lateAnswerHandled("querySDRecords IotId: " + id("-a").toStdString() + ", answer of an earlier"));
    EXPECT_TRUE(m_signals.staysAt("play-sd", 1));
    EXPECT_EQ(m_signals.with("play-sd"), QStringList({"play-sd 0 " + id("-b")}));
    EXPECT_TRUE(model()->GetSDRecords(id("-a")).isEmpty());
    EXPECT_EQ(model()->GetSDRecords(id("-b")).size(), 3);
}

TEST_F(VodStaleTest, aBurstOfDayQueriesFillsAndPlaysOnlyTheLast)
{
    // Every day has 600 recordings, so every first page asks for a second.
    m_scenario.camera(id());
    // 600 recordings of 144 seconds fill a day exactly, 86,400 seconds, and the 16 days follow
    // each other without a gap.
    m_scenario.recordings(id(), generated(kDayBegin, 16 * 600, 144));
    m_scenario.send();

    for (int day = 0; day < 16; ++day)
        m_vod.slot_PlayCloudVod(id(), kDay.addDays(day));

    ASSERT_TRUE(m_signals.waitFor("play-cloud"));
    // Sixteen first pages and one second page, that of the last day. Each overtaken day that went
    // on paging would add another.
    ASSERT_TRUE(settles(kCloudDayPath, 17));
    EXPECT_TRUE(m_signals.staysAt("play-cloud", 1));
    const std::vector<Sent> pages = sent(kCloudDayPath);
    const qint64 lastBegin = kDayBegin + 15 * 86400;
    for (size_t i = 0; i < pages.size(); ++i) {
        // A continued cloud page keeps its begin and lowers its end. An overtaken day must
        // therefore show nothing but full windows, 86,399 seconds long; the last day is left out
        // because its second page is meant to be shorter.
        if (pages[i].params["beginTime"].asInt64() != lastBegin) {
            EXPECT_EQ(pages[i].params["endTime"].asInt64(), pages[i].params["beginTime"].asInt64() + 86399)
                << "request " << i << " continues an overtaken day";
        }
    }
    const QVector<CloudRecordInfo_t> list = model()->GetCloudRecords(id());
    ASSERT_EQ(list.size(), 600);
    // The oldest record stands last, so this is the midnight recording of 20 March, the day of the
    // final query.
    EXPECT_EQ(list.last().beginTimeUTC, QString::fromStdString(isoUtc(lastBegin)));
}

TEST_F(VodStaleTest, aLateMonthAnswerIsDropped)
{
    m_scenario.camera(id());
    m_scenario.send();

    holdNext(kCloudMonthPath);
    m_vod.slot_QueryCloudMonthRecord(id(), "202402");
    ASSERT_TRUE(waitUntil([&] { return sent(kCloudMonthPath).size() == 1; }));
    m_vod.slot_QueryCloudMonthRecord(id(), "202403");

    ASSERT_TRUE(m_signals.waitFor("month-cloud"));
    ASSERT_TRUE(lateAnswerHandled("month 202402: answer of an earlier query"));
    // The camera has no recordings, so March comes as 31 zeros. The month in the text shows that
    // the answer for February was not passed on.
    EXPECT_EQ(m_signals.lines, QStringList({"month-cloud " + id() + " 202403 " + QString(31, '0')}));
}

TEST_F(VodStaleTest, anAnswerAfterTheControllerIsGoneTouchesNothing)
{
    m_scenario.camera(id());
    m_scenario.recordings(id(), generated(kDayBegin + 3600, 2, 60));
    m_scenario.send();

    // A controller of its own, as the fixture's lives until the test ends and could not be
    // destroyed while a request is open.
    auto vod = std::make_unique<BL_VodPlayControl>();
    holdNext(kCloudDayPath, 600);
    vod->slot_PlayCloudVod(id(), kDay);
    ASSERT_TRUE(waitUntil([&] { return sent(kCloudDayPath).size() == 1; }));
    // Destroyed after the cloud has the request and before the 600 ms hold is over, so the answer
    // arrives with no controller left.
    vod.reset();

    // Here the wait is meant to time out: its 1,500 ms reach well past the hold, and the model has
    // to stay empty all that time.
    EXPECT_FALSE(waitUntil([&] { return !model()->GetCloudRecords(id()).isEmpty(); }, 1500));
    EXPECT_TRUE(logLinesWith("queryCloudRecord IotId: " + id().toStdString() + ", nextValid").empty());
}

}  // namespace
