// The recording-list model: lookups over lists kept newest first, the lists kept apart per
// device and source, and the model under parallel writers, readers and clearers.

#include <atomic>
#include <thread>
#include <vector>

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include "VodModel.h"

namespace {

// Ends in "T", so a clock time and a "Z" complete an ISO time in UTC.
const QString kDay = "2024-03-05T";

// The type is free for a test to use as a mark: where two records share a name, it tells which of
// them a lookup returned.
CloudRecordInfo_t record(const QString& name, const QString& begin, const QString& end, int type = 1)
{
    CloudRecordInfo_t r;
    r.recordType = type;
    r.streamType = 0;
    r.beginTimeUTC = kDay + begin + "Z";
    r.endTimeUTC = kDay + end + "Z";
    r.fileName = name;
    return r;
}

// Epoch seconds in UTC, the unit FindCloudRecordAtTime takes; at("10:00:00") is 1709632800.
qint64 at(const char* clock)
{
    return QDateTime::fromString(kDay + clock + "Z", Qt::ISODate).toSecsSinceEpoch();
}

// Adds newest first, as the cloud answers.
void fill(VodModel& model, const QString& device, const std::vector<CloudRecordInfo_t>& newestFirst)
{
    // The model keeps the order in which records are added, so the caller's list must already be
    // newest first for the lookups to work as tested.
    for (const CloudRecordInfo_t& r : newestFirst)
        model.AddCloudRecord(device, r);
}

// C 10:20-10:30, B 10:10-10:20, A 10:00-10:10.
const std::vector<CloudRecordInfo_t> kBackToBack = {record("C", "10:20:00", "10:30:00"),
                                                     record("B", "10:10:00", "10:20:00"),
                                                     record("A", "10:00:00", "10:10:00")};

// The next recording is the earliest one whose begin is not before the current end. In the
// back-to-back list A ends at 10:10 and B begins at 10:10, which counts. In the overlapping list B
// begins at 10:05, before A ends at 10:10, so the answer is C at 10:15.
TEST(VodModelNext, nextRecordingBeginsAtOrAfterTheCurrentEndAndOverlapsAreSkipped)
{
    const std::vector<CloudRecordInfo_t> overlap = {record("C", "10:15:00", "10:30:00"),
                                                    record("B", "10:05:00", "10:20:00"),
                                                    record("A", "10:00:00", "10:10:00")};
    struct Row {
        const char* shows;
        const std::vector<CloudRecordInfo_t>* list;
        QString current;
        bool found;
        QString next;
    } rows[] = {
        {"oldest leads to the middle", &kBackToBack, "A", true, "B"},
        {"middle leads to the newest", &kBackToBack, "B", true, "C"},
        {"newest has none after it", &kBackToBack, "C", false, ""},
        {"a name the list lacks", &kBackToBack, "Z", false, ""},
        {"B begins before A ends: skipped", &overlap, "A", true, "C"},
    };
    for (const Row& row : rows) {
        VodModel model;
        fill(model, "cam", *row.list);
        // The mark shows whether the output was written: when nothing is found, the caller's
        // string has to stay as it was.
        QString next = "untouched";
        EXPECT_EQ(model.FindNextCloudRecord("cam", row.current, next), row.found) << row.shows;
        EXPECT_EQ(next, row.found ? row.next : QString("untouched")) << row.shows;
    }
}

// The two lookups take different ends of the list. FindNextCloudRecord starts from the "dup" at
// index 2, which ends at 10:10, and so reaches B; from index 0 it would find nothing later.
// FindCloudRecord returns index 0, the one with type 7.
TEST(VodModelNext, aRepeatedNameIsFollowedFromItsOccurrenceNearestTheEndAndFoundNearestTheFront)
{
    VodModel model;
    fill(model, "cam", {record("dup", "10:20:00", "10:30:00", 7), record("B", "10:10:00", "10:20:00"),
                        record("dup", "10:00:00", "10:10:00", 3)});
    QString next;
    ASSERT_TRUE(model.FindNextCloudRecord("cam", "dup", next));
    EXPECT_EQ(next, "B");
    EXPECT_EQ(model.FindCloudRecord("cam", "dup").recordType, 7);
}

// A recording holds its begin but not its end. 10:12:00 lies 120 s into B, which began at 10:10,
// while 10:20:00 already belongs to C with offset 0. At 10:30:00, the end of the last one, nothing
// is found.
TEST(VodModelAtTime, aTimeFindsTheRecordingThatHoldsItOrTheOneAfterItsGap)
{
    struct Row {
        const char* shows;
        const char* time;
        bool found;
        QString name;
        qint64 offset;
    } rows[] = {
        {"before the first: its start", "09:55:00", true, "A", 0},
        {"at a begin", "10:00:00", true, "A", 0},
        {"inside the oldest", "10:09:59", true, "A", 599},
        {"inside the middle", "10:12:00", true, "B", 120},
        {"an end is exclusive", "10:20:00", true, "C", 0},
        {"at the last end", "10:30:00", false, "", 0},
        {"after everything", "11:00:00", false, "", 0},
    };
    VodModel model;
    fill(model, "cam", kBackToBack);
    for (const Row& row : rows) {
        QString name;
        // Starts at -1 so that an expected offset of 0 has to be written by the lookup and cannot
        // be left over.
        qint64 offset = -1;
        EXPECT_EQ(model.FindCloudRecordAtTime("cam", at(row.time), name, offset), row.found) << row.shows;
        if (row.found) {
            EXPECT_EQ(name, row.name) << row.shows;
            EXPECT_EQ(offset, row.offset) << row.shows;
        }
    }

    // A gap between two recordings leads to the start of the later one.
    VodModel gaps;
    // 11:00 lies after the early recording's end at 10:10 and before 12:00, so playback starts at
    // the beginning of the late one, with offset 0 and not a negative hour.
    fill(gaps, "cam", {record("late", "12:00:00", "12:10:00"), record("early", "10:00:00", "10:10:00")});
    QString name;
    qint64 offset = -1;
    ASSERT_TRUE(gaps.FindCloudRecordAtTime("cam", at("11:00:00"), name, offset));
    EXPECT_EQ(name, "late");
    EXPECT_EQ(offset, 0);
}

TEST(VodModelAtTime, timesWithoutZoneAreUtcAndADesignatorIsApplied)
{
    VodModel model;
    CloudRecordInfo_t bare = record("bare", "10:00:00", "10:10:00");
    // Cuts off the "Z". Qt reads an ISO time without a zone as local time, so the model has to set
    // UTC itself; on a machine away from UTC the 300 s below would fail if it did not.
    bare.beginTimeUTC.chop(1);
    bare.endTimeUTC.chop(1);
    CloudRecordInfo_t eastern;
    eastern.fileName = "plus8";
    eastern.beginTimeUTC = "2024-03-05T20:20:00+08:00";  // 12:20 UTC
    // The end carries milliseconds and the begin does not, so both spellings have to be read.
    // 20:20 at +08:00 is 12:20 UTC, which puts 12:25 UTC 300 s into it.
    eastern.endTimeUTC = "2024-03-05T20:30:00.000+08:00";
    fill(model, "cam", {eastern, bare});

    QString name;
    qint64 offset = -1;
    ASSERT_TRUE(model.FindCloudRecordAtTime("cam", at("10:05:00"), name, offset));
    EXPECT_EQ(name, "bare");
    EXPECT_EQ(offset, 300);
    ASSERT_TRUE(model.FindCloudRecordAtTime("cam", at("12:25:00"), name, offset));
    EXPECT_EQ(name, "plus8");
    EXPECT_EQ(offset, 300);
    ASSERT_TRUE(model.FindNextCloudRecord("cam", "bare", name));
    EXPECT_EQ(name, "plus8");
}

TEST(VodModelLists, listsKeepTheirOrderAndDuplicatesApartPerDeviceAndSource)
{
    VodModel model;
    // B is added twice on purpose: the model does not merge equal records, so the list has three
    // entries.
    fill(model, "cam", {kBackToBack[0], kBackToBack[1], kBackToBack[1]});
    model.AddSDRecord("cam", {100, 200, 1});
    // Begins before the first span but is added after it. It stays second, which shows that SD
    // spans are kept as added and not sorted.
    model.AddSDRecord("cam", {50, 60, 2});
    model.AddSDRecord("other", {1, 2, 3});

    const QVector<CloudRecordInfo_t> cloud = model.GetCloudRecords("cam");
    ASSERT_EQ(cloud.size(), 3);
    EXPECT_EQ(cloud[0].fileName, "C");
    EXPECT_EQ(cloud[2].fileName, "B");
    const QVector<SDRecordInfo_t> sd = model.GetSDRecords("cam");
    ASSERT_EQ(sd.size(), 2);
    EXPECT_EQ(sd[0].BeginTime, 100);
    EXPECT_EQ(sd[1].Type, 2);

    // From here each clear is followed by a look at a list it must not touch: the cloud list of
    // the same device, then the SD list of another.
    model.ClearSDRecords("cam");
    EXPECT_TRUE(model.GetSDRecords("cam").isEmpty());
    EXPECT_EQ(model.GetCloudRecords("cam").size(), 3) << "clearing one source leaves the other";
    EXPECT_EQ(model.GetSDRecords("other").size(), 1) << "clearing one device leaves the others";
    model.ClearCloudRecords("cam");
    QString name;
    qint64 offset = 0;
    EXPECT_FALSE(model.FindCloudRecordAtTime("cam", at("10:25:00"), name, offset));
    model.AddCloudRecord("cam", kBackToBack[2]);
    EXPECT_EQ(model.GetCloudRecords("cam").size(), 1) << "a cleared list fills again";
}

TEST(VodModelLists, aDeviceNeverFilledAnswersEmptyAndAnUnknownNameADefaultRecord)
{
    VodModel model;
    // Clearing a device the model has never seen must do no harm, and the lookups after it must
    // still answer as for an empty list.
    model.ClearSDRecords("never");
    model.ClearCloudRecords("never");
    EXPECT_TRUE(model.GetCloudRecords("never").isEmpty());
    EXPECT_TRUE(model.GetSDRecords("never").isEmpty());
    QString name = "untouched";
    qint64 offset = 0;
    EXPECT_FALSE(model.FindNextCloudRecord("never", "A", name));
    EXPECT_FALSE(model.FindCloudRecordAtTime("never", at("10:00:00"), name, offset));
    EXPECT_EQ(name, "untouched");

    fill(model, "cam", kBackToBack);
    // A missing name gives a record with zero types and empty strings, so a caller has to check
    // for an empty file name to tell it from a real one.
    const CloudRecordInfo_t none = model.FindCloudRecord("cam", "missing");
    EXPECT_EQ(none.recordType, 0);
    EXPECT_EQ(none.streamType, 0);
    EXPECT_TRUE(none.beginTimeUTC.isEmpty() && none.endTimeUTC.isEmpty() && none.fileName.isEmpty());
}

// The result is held at 0 when the subtraction would pass the epoch: 30 - 60 gives 0, not -30.
// Whatever the time spec of the argument, the result is in local time, so the instant and the spec
// are checked apart.
TEST(DateTimeMinusSecs, subtractsFromTheInstantAndStopsAtTheEpochInLocalTime)
{
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1709632800, Qt::UTC);
    struct Row {
        const char* shows;
        QDateTime from;
        qint64 secs;
        qint64 expect;
    } rows[] = {
        {"30 s past the epoch minus 60 s is the epoch", QDateTime::fromSecsSinceEpoch(30, Qt::UTC), 60, 0},
        {"exactly to the epoch", QDateTime::fromSecsSinceEpoch(60, Qt::UTC), 60, 0},
        {"an hour back", base, 3600, 1709632800 - 3600},
        {"negative seconds go forward", base, -60, 1709632800 + 60},
        {"a zoned argument counts by its instant", base.toOffsetFromUtc(8 * 3600), 0, 1709632800},
    };
    for (const Row& row : rows) {
        const QDateTime result = DateTimeMinusSecs(row.from, row.secs);
        EXPECT_EQ(result.toSecsSinceEpoch(), row.expect) << row.shows;
        EXPECT_EQ(result.timeSpec(), Qt::LocalTime) << row.shows;
    }
}

// Answer threads add pages while the GUI thread reads and clears and a media thread asks
// for the next recording; every copy a reader takes is a whole, consistent list.
TEST(VodModelThreads, parallelWritersReadersAndAClearerSeeWholeRecords)
{
    VodModel model;
    constexpr int kWriters = 4;
    constexpr int kPerWriter = 600;
    std::atomic<bool> writing{true};
    std::atomic<int> torn{0};
    // A plain string is enough: only the reader thread writes it, and it is read after that thread
    // has been joined.
    QString firstTorn;

    auto recordAt = [](int writer, int i) {
        // Index 0 is the newest, 600 minutes after the base, and index 599 the oldest, one minute
        // after it: 1709632860. Each record lasts 60 s, so it ends just when the one before it in
        // the list begins.
        const qint64 begin = 1709632800 + qint64(kPerWriter - i) * 60;  // newest first
        CloudRecordInfo_t r;
        r.recordType = writer;
        r.beginTimeUTC = QDateTime::fromSecsSinceEpoch(begin, Qt::UTC).toString(Qt::ISODate);
        r.endTimeUTC = QDateTime::fromSecsSinceEpoch(begin + 60, Qt::UTC).toString(Qt::ISODate);
        r.fileName = QString("w%1-%2").arg(writer).arg(begin);
        return r;
    };
    // The file name repeats the writer and the begin time. A record mixed from two writes would
    // carry a name that does not fit its other fields.
    auto consistent = [](const CloudRecordInfo_t& r) {
        const qint64 begin = QDateTime::fromString(r.beginTimeUTC, Qt::ISODate).toSecsSinceEpoch();
        return r.fileName == QString("w%1-%2").arg(r.recordType).arg(begin);
    };

    // Made before the threads start: Qt's first date formatting is not safe from several
    // threads at once.
    std::vector<std::vector<CloudRecordInfo_t>> pages(kWriters);
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kPerWriter; ++i)
            pages[w].push_back(recordAt(w, i));

    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // The writer's number is captured by value because the loop goes on changing it while the
        // thread runs.
        threads.emplace_back([&, w] {
            const QString own = QString("own%1").arg(w);
            for (int i = 0; i < kPerWriter; ++i) {
                // The own cloud list has a single writer and is not cleared, so at the end it must
                // be complete and in order. The shared list takes the records of all four writers
                // and is cleared meanwhile, so only the wholeness of its records can be checked.
                model.AddCloudRecord(own, pages[w][i]);
                model.AddCloudRecord("shared", pages[w][i]);
                model.AddSDRecord(own, {i, i + 1, w});
            }
        });
    }
    std::thread reader([&] {
        while (writing) {
            // The loop walks a copy that lives until the loop ends, so a clear in between does not
            // pull the records from under it.
            for (const CloudRecordInfo_t& r : model.GetCloudRecords("shared"))
                if (!consistent(r) && torn++ == 0)
                    firstTorn = r.fileName + " " + r.beginTimeUTC + " " + QString::number(r.recordType);
            QString name;
            qint64 offset = 0;
            // The answers depend on timing and are not checked; these lookups are here to run
            // against the writers and the clearer.
            model.FindCloudRecordAtTime("shared", 1709632800 + 300, name, offset);
            model.FindNextCloudRecord("own0", "w0-1709632860", name);
            model.GetSDRecords("own1");
        }
    });
    std::thread clearer([&] {
        while (writing) {
            model.ClearCloudRecords("shared");
            model.ClearSDRecords("own3");
            std::this_thread::yield();
        }
    });
    for (std::thread& t : threads)
        t.join();
    // The flag falls only after the writers are joined, so reading and clearing go on as long as
    // anything is written. It must fall before the two joins below, or their loops would not end.
    writing = false;
    reader.join();
    clearer.join();

    EXPECT_EQ(torn.load(), 0) << firstTorn.toStdString();
    for (int w = 0; w < kWriters; ++w) {
        const QVector<CloudRecordInfo_t> own = model.GetCloudRecords(QString("own%1").arg(w));
        ASSERT_EQ(own.size(), kPerWriter) << "writer " << w;
        for (int i = 0; i < kPerWriter; ++i)
            ASSERT_EQ(own[i].fileName, recordAt(w, i).fileName) << "writer " << w << " lost its order";
    }
    QString next;
    // The oldest record, index 599, ends at the second in which index 598 begins, so the next one
    // is its neighbour towards the front.
    ASSERT_TRUE(model.FindNextCloudRecord("own2", recordAt(2, kPerWriter - 1).fileName, next));
    EXPECT_EQ(next, recordAt(2, kPerWriter - 2).fileName);
}

}  // namespace
