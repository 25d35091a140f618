// The pure rules of recorded playback: windows of days and clips, the reading of record
// answers, the SD seek argument and the SD playback position.

#include <QDateTime>

#include <gtest/gtest.h>

#include "VodPlayRules.h"

namespace {

using namespace VodPlayRules;

// The text must carry no zone. setTimeSpec keeps the clock reading and only relabels it as UTC, so
// "2024-03-05T10:00:00" means 10:00 UTC whatever zone the test machine runs in.
qint64 utc(const char* iso)
{
    QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t.toSecsSinceEpoch();
}

// The zone is a fixed offset with no daylight saving of its own, so any shift in a result comes
// from the DST fields. nDSTOffset counts minutes: 60 moves the day end by the one hour seen in the
// rows below.
DeviceClock_t clockAt(int offsetSeconds, int dstEnable)
{
    DeviceClock_t clock;
    clock.zone = QTimeZone(offsetSeconds);
    clock.nDSTEnable = dstEnable;
    clock.sDSTBeginTime = "M3.2.0/2";
    clock.sDSTEndTime = "M11.1.0/2";
    clock.nDSTOffset = 60;
    return clock;
}

// The end is inclusive, 86,399 seconds after the begin, so neighbouring days never share a second.
// At +05:30, midnight on 10 March is 18:30 UTC on the 9th. The half-hour offsets on both sides of
// UTC catch a rule that works in whole hours.
TEST(VodWindows, aDayRunsFromMidnightToTheLastSecondInTheGivenZone)
{
    struct Row {
        QDate date;
        int offset;
        const char* begin;
        const char* end;
    } rows[] = {
        {QDate(2024, 3, 10), 5 * 3600 + 1800, "2024-03-09T18:30:00", "2024-03-10T18:29:59"},
        {QDate(2024, 3, 5), 8 * 3600, "2024-03-04T16:00:00", "2024-03-05T15:59:59"},
        {QDate(2024, 3, 5), -(3 * 3600 + 1800), "2024-03-05T03:30:00", "2024-03-06T03:29:59"},
    };
    for (const Row& row : rows) {
        const VodWindow_t w = DayWindow(row.date, QTimeZone(row.offset));
        EXPECT_EQ(w.nBegin, utc(row.begin)) << row.begin;
        EXPECT_EQ(w.nEnd, utc(row.end)) << row.end;
    }
}

TEST(VodWindows, aRestartEndsAtTheDeviceDayEndWithItsDaylightSaving)
{
    // -05:00; daylight saving (when on) from 3 March to 3 November 2024 by the rule's rows.
    struct Row {
        // Used as the failure message, so a failing row names its case.
        const char* shows;
        const char* at;  // UTC
        int dstEnable;
        const char* end;  // UTC
    } rows[] = {
        {"summer, saving off: 23:59:59 standard", "2024-07-10T15:00:00", 0, "2024-07-11T04:59:59"},
        {"summer, saving on: an hour earlier", "2024-07-10T15:00:00", 1, "2024-07-11T03:59:59"},
        {"late in a saving day stays in that day", "2024-07-11T03:30:00", 1, "2024-07-11T03:59:59"},
        {"after the saving day's end: the next day", "2024-07-11T04:30:00", 1, "2024-07-12T03:59:59"},
        {"winter, saving on but outside its period", "2024-01-10T15:00:00", 1, "2024-01-11T04:59:59"},
    };
    // 04:30 UTC on 11 July is 00:30 on the 11th with saving (-04:00) but still 23:30 on the 10th
    // at -05:00. That row therefore fails if the day is picked in standard time and only its end
    // is shifted.
    for (const Row& row : rows)
        EXPECT_EQ(DeviceDayEnd(utc(row.at), clockAt(-5 * 3600, row.dstEnable)), utc(row.end)) << row.shows;
}

// An event at 10:00:00+08:00 is 02:00:00 UTC, giving 01:59:55 to 02:00:25. Milliseconds are
// dropped before the margins are applied: 10:00:00.900 still begins at 09:59:55.
TEST(VodWindows, aClipRunsFromFiveSecondsBeforeTheEventToTwentyFiveAfterAtTheInstantTheMessageNames)
{
    struct Row {
        const char* shows;
        const char* event;
        const char* instant;  // UTC
    } rows[] = {
        {"without a zone: UTC", "2024-03-01T10:00:00", "2024-03-01T10:00:00"},
        {"with Z", "2024-03-01T10:00:00Z", "2024-03-01T10:00:00"},
        {"with an offset: applied, as the message store reads it", "2024-03-01T10:00:00+08:00",
         "2024-03-01T02:00:00"},
        {"with milliseconds", "2024-03-01T10:00:00.900Z", "2024-03-01T10:00:00"},
    };
    for (const Row& row : rows) {
        const VodWindow_t w = ClipWindow(row.event);
        EXPECT_EQ(w.nBegin, utc(row.instant) - 5) << row.shows;
        EXPECT_EQ(w.nEnd, utc(row.instant) + 25) << row.shows;
    }
}

TEST(VodAnswers, pagesKeepObjectEntriesInOrderAndTruncateSecondsTowardZero)
{
    // The bare 7 between the two objects must be skipped without leaving a blank record, which is
    // why records[1] is expected to be "two".
    const CloudRecordPage_t page = ParseCloudPage(
        R"({"nextValid":true,"nextBeginTime":1709600000.9,"recordFileList":[)"
        R"({"recordType":2,"streamType":1,"beginTimeUTC":"b","endTimeUTC":"e","fileName":"one"},7,)"
        R"({"fileName":"two"}]})");
    EXPECT_TRUE(page.bNextValid);
    EXPECT_EQ(page.nNextBeginTime, 1709600000);
    // ASSERT stops the test here, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(page.records.size(), 2);
    EXPECT_EQ(page.records[0].recordType, 2);
    EXPECT_EQ(page.records[0].streamType, 1);
    EXPECT_EQ(page.records[0].beginTimeUTC, "b");
    EXPECT_EQ(page.records[1].fileName, "two");
    EXPECT_FALSE(ParseCloudPage(R"({"recordFileList":[]})").bNextValid) << "a missing nextValid is false";

    // 100.7 and 100.2 both truncate to 100, which makes a span of no length that is still kept.
    // The string "x" is skipped, and a missing Type reads as 0.
    const QVector<SDRecordInfo_t> spans = ParseSDPage(
        R"({"data":{"TimeList":[{"BeginTime":100.7,"EndTime":100.2,"Type":3},"x",{"BeginTime":5,"EndTime":9}]}})");
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0].BeginTime, 100);
    EXPECT_EQ(spans[0].EndTime, 100) << "zero-length spans are read; the callers decide";
    EXPECT_EQ(spans[0].Type, 3);
    EXPECT_EQ(spans[1].Type, 0);
    EXPECT_TRUE(ParseSDPage(R"({"TimeList":[{"BeginTime":1,"EndTime":2}]})").isEmpty()) << "outside data";

    // The seeded text shows that a failed parse leaves the output argument as it was.
    QString flags = "untouched";
    EXPECT_FALSE(ParseCloudMonthFlags("{}", flags));
    EXPECT_EQ(flags, "untouched");
    EXPECT_TRUE(ParseCloudMonthFlags(R"({"recordFlags":"01"})", flags));
    EXPECT_EQ(flags, "01");
    EXPECT_EQ(ParseSDMonthFlags(R"({"data":{"RecordFlags":"10"}})"), "10");
    EXPECT_EQ(ParseSDMonthFlags(R"({"data":{}})"), "");
}

// A span from 10:00:00 sought to 10:30:15: 1,815 seconds in.
TEST(VodSdSeek, theSeekUnitAndThePositionsFollowTheDevicesPlaybackVersion)
{
    // 30 minutes 15 seconds is 1,815 seconds.
    const qint64 offsetMs = 1815 * 1000;
    struct Row {
        const char* shows;
        int useMs;
        int version;
        int position;
        bool ms;
    } rows[] = {
        {"seconds: neither by ms nor version 3", 0, 2, 1815, false},
        {"version 3 seeks by ms", 0, 3, 1815000, true},
        {"a later version too", 0, 4, 1815000, true},
        {"a device that says ms", 1, 2, 1815000, true},
    };
    for (const Row& row : rows) {
        const SDSeekArgument_t arg = SDSeekArgument(offsetMs, row.useMs, row.version);
        EXPECT_EQ(arg.nPosition, row.position) << row.shows;
        EXPECT_EQ(arg.bMilliseconds, row.ms) << row.shows;
    }
    // Truncated, not rounded: 1,815,999 ms would round to 1816.
    EXPECT_EQ(SDSeekArgument(1815999, 0, 2).nPosition, 1815) << "whole seconds";

    // With 5,000 ms played, version 2 gives 10:30:20, the begin plus the seek offset plus 5
    // seconds, while version 3 gives 10:00:05. The recorder row uses version 2 as well, so it
    // shows that the recorder flag overrides the version.
    const qint64 beginMs = utc("2024-03-05T10:00:00") * 1000;
    struct Position {
        const char* shows;
        bool recorder;
        int version;
        qint64 expect;
    } positions[] = {
        {"version 2 counts frames from the seek target", false, 2, beginMs + 5000 + offsetMs},
        {"version 3 counts them from the span begin", false, 3, beginMs + 5000},
        {"a recorder channel always from the span begin", true, 2, beginMs + 5000},
    };
    for (const Position& p : positions)
        EXPECT_EQ(SDPositionMs(beginMs, 5000, offsetMs, p.recorder, p.version), p.expect) << p.shows;
}

}  // namespace
