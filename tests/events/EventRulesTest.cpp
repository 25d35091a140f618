// The pure rules of alarm messages: the day's bounds in the device's time and the reading
// of an event page.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "EventMsgRecords.h"

namespace {

using namespace EventMsgRules;

// A window that covers all of March 2024 and more (second Sunday of March to first of November).
DeviceClock_t clockAt(int offsetSeconds, int dstEnable, const QString& begin = "M3.2.0/2",
                      const QString& end = "M11.1.0/2")
{
    // The offset of 60 counts minutes: with the switch on inside the window, the tests expect a
    // shift of one hour. It is set even when the switch is off, so those cases show that dstEnable
    // alone decides whether it is used.
    DeviceClock_t clock;
    clock.zone = QTimeZone(offsetSeconds);
    clock.nDSTEnable = dstEnable;
    clock.sDSTBeginTime = begin;
    clock.sDSTEndTime = end;
    clock.nDSTOffset = 60;
    return clock;
}

qint64 utcMs(const char* iso)
{
    QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
    // The texts passed in carry no zone, so Qt reads them as local time. Changing the time spec
    // keeps the clock digits and declares them UTC; without it every expected value would depend
    // on the zone of the machine running the tests.
    t.setTimeSpec(Qt::UTC);
    return t.toMSecsSinceEpoch();
}

QByteArray page(const QJsonArray& events, bool nextValid)
{
    return QJsonDocument(QJsonObject{{"nextValid", nextValid}, {"eventList", events}})
        .toJson(QJsonDocument::Compact);
}

QJsonObject event(const QString& id, int type, const QString& utc)
{
    // eventTime is a fixed value that does not follow the utc argument. A test can therefore tell
    // that the shown time comes from eventTimeUTC, while eventTime is only carried through as
    // text.
    return QJsonObject{{"eventId", id},
                       {"eventType", type},
                       {"eventTimeUTC", utc},
                       {"eventDesc", "motion"},
                       {"eventPicThumbUrl", "https://p.invalid/t.jpg"},
                       {"eventPicUrl", "https://p.invalid/f.jpg"},
                       {"eventTime", "1710000000000"}};
}

// A day runs from local midnight to 23:59:59, not to the next midnight. For 5 March at UTC+8,
// midnight is 16:00 UTC on the 4th. At UTC-5, midnight is 05:00 UTC, and the daylight saving hour
// moves it to 04:00.
TEST(EventDayBounds, dayIsTakenInTheDevicesZoneAndMovesEarlierOnlyWithDaylightSavingOn)
{
    struct Row {
        const char* shows;
        QDate date;
        int offset;
        int dstEnable;
        const char* begin;
        const char* end;
    };
    const Row rows[] = {
        {"UTC+8 winter day, no daylight saving", QDate(2024, 3, 5), 8 * 3600, 0,
         "2024-03-04T16:00:00", "2024-03-05T15:59:59"},
        {"UTC-5 summer day with daylight saving on: both bounds an hour earlier",
         QDate(2024, 7, 10), -5 * 3600, 1, "2024-07-10T04:00:00", "2024-07-11T03:59:59"},
        {"the same day with daylight saving off: standard day", QDate(2024, 7, 10), -5 * 3600, 0,
         "2024-07-10T05:00:00", "2024-07-11T04:59:59"},
        {"daylight saving on, day outside the window: standard day", QDate(2024, 1, 10),
         -5 * 3600, 1, "2024-01-10T05:00:00", "2024-01-11T04:59:59"},
        // The window (calendar-row rule) opens on Sunday 3 March 2024 at 02:00: midnight is
        // still outside, the end of the day inside.
        {"day on which the window opens: only the end moves", QDate(2024, 3, 3), 0, 1,
         "2024-03-03T00:00:00", "2024-03-03T22:59:59"},
    };
    // March 2024 starts on a Friday, so its second calendar row starts on Sunday the 3rd, the day
    // on which M3.2.0 opens the window in the last row. Each bound is checked against the window
    // by itself: 00:00 stays, 23:59:59 becomes 22:59:59.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const EventDayBounds_t bounds = DayBounds(row.date, clockAt(row.offset, row.dstEnable));
        EXPECT_EQ(bounds.nBeginMs, utcMs(row.begin));
        EXPECT_EQ(bounds.nEndMs, utcMs(row.end));
    }
}

TEST(EventDayBounds, keyAndDayTextUseDotsAndThePlainDeviceId)
{
    // Month and day are padded to two digits, and a plus sign separates the device id from the
    // day.
    EXPECT_EQ(MessageKey("dev-1", DayText(QDate(2024, 3, 5))), "dev-1+2024.03.05");
}

TEST(EventPage, eventTimeIsShownInTheDevicesZone)
{
    const EventPage_t parsed = ParseEventPage(
        page({event("e1", 1, "2024-03-05T01:30:00Z")}, false), clockAt(8 * 3600, 0, "", ""), false);
    ASSERT_EQ(parsed.vecKept.size(), 1);
    const EventMsgInfo_t& msg = parsed.vecKept[0];
    EXPECT_EQ(msg.sShowTime, "2024-03-05 09:30:00");
    // nTime holds whole UTC seconds, without the zone's eight hours that sShowTime includes.
    EXPECT_EQ(msg.nTime, utcMs("2024-03-05T01:30:00") / 1000);
    EXPECT_EQ(msg.sEventId, "e1");
    EXPECT_EQ(msg.sEventDesc, "motion");
    EXPECT_EQ(msg.sEventTimeUTC, "2024-03-05T01:30:00Z");
    EXPECT_EQ(msg.sEventPicThumbUrl, "https://p.invalid/t.jpg");
    EXPECT_EQ(msg.sEventPicUrl, "https://p.invalid/f.jpg");
    EXPECT_EQ(msg.sEventTime, "1710000000000");
    // The page carries no read mark, so a freshly parsed record starts at 0.
    EXPECT_EQ(msg.nIsRead, 0);
    EXPECT_FALSE(parsed.bNextValid);
}

TEST(EventPage, daylightSavingMovesTheShownTimeOnlyWhenSwitchedOn)
{
    const QByteArray data = page({event("e1", 1, "2024-07-10T12:00:00Z")}, true);
    const qint64 utcSeconds = utcMs("2024-07-10T12:00:00") / 1000;

    const EventPage_t on = ParseEventPage(data, clockAt(-5 * 3600, 1), false);
    ASSERT_EQ(on.vecKept.size(), 1);
    EXPECT_EQ(on.vecKept[0].sShowTime, "2024-07-10 08:00:00");
    // nTime moves together with the shown text: 12:00 UTC is 07:00 at UTC-5 and 08:00 with
    // daylight saving, and nTime gains the same 3600 seconds. It equals the plain UTC second only
    // while no daylight saving applies.
    EXPECT_EQ(on.vecKept[0].nTime, utcSeconds + 3600);
    EXPECT_TRUE(on.bNextValid);

    const EventPage_t off = ParseEventPage(data, clockAt(-5 * 3600, 0), false);
    ASSERT_EQ(off.vecKept.size(), 1);
    EXPECT_EQ(off.vecKept[0].sShowTime, "2024-07-10 07:00:00");
    EXPECT_EQ(off.vecKept[0].nTime, utcSeconds);
}

TEST(EventPage, typeNineIsNeverKeptAndTypeTwoOnlyOnARecorderChannel)
{
    const QByteArray data = page({event("a", 1, "2024-03-05T01:00:00Z"), event("b", 2, "2024-03-05T02:00:00Z"),
                                  event("c", 9, "2024-03-05T03:00:00Z"), QJsonValue(7), QJsonValue("x")},
                                 false);
    // The last argument says whether the page belongs to a recorder channel. The same bytes are
    // parsed both ways, so only that flag can explain the different results.
    const EventPage_t camera = ParseEventPage(data, DeviceClock_t(), false);
    const EventPage_t channel = ParseEventPage(data, DeviceClock_t(), true);

    auto keptIds = [](const EventPage_t& p) {
        QStringList out;
        for (const auto& m : p.vecKept)
            out << m.sEventId;
        return out;
    };
    EXPECT_EQ(keptIds(camera), QStringList({"a"}));
    EXPECT_EQ(keptIds(channel), QStringList({"a", "b"}));
    // vecEventIds also lists events that were not kept, here b and c, so it can be longer than
    // vecKept and the two must not be matched by index.
    EXPECT_EQ(camera.vecEventIds, QVector<QString>({"a", "b", "c"})) << "non-objects are skipped";
}

TEST(EventPage, answersWithoutListOrNotJsonGiveAnEmptyLastPage)
{
    for (const QByteArray& data : {QByteArray("{}"), QByteArray("not json"), QByteArray(),
                                   QByteArray("{\"nextValid\":true}")}) {
        // constData() of an empty QByteArray still points to a terminated empty string, so the
        // trace can take it.
        SCOPED_TRACE(data.constData());
        const EventPage_t parsed = ParseEventPage(data, DeviceClock_t(), false);
        EXPECT_TRUE(parsed.vecKept.isEmpty());
        EXPECT_TRUE(parsed.vecEventIds.isEmpty());
    }
    // nextValid is read independently of the list: a page without eventList still reports that
    // another page follows.
    EXPECT_TRUE(ParseEventPage("{\"nextValid\":true}", DeviceClock_t(), false).bNextValid);
}

TEST(EventPage, timeWithoutZoneIsUtcAndAnUnreadableTimeLeavesTheTimeFieldsEmpty)
{
    const EventPage_t parsed = ParseEventPage(
        page({event("plain", 1, "2024-03-05T01:30:00"), event("bad", 1, "yesterday")}, false),
        clockAt(8 * 3600, 0, "", ""), false);
    // The event with the unreadable time is kept in its place; only its shown text and nTime stay
    // empty.
    ASSERT_EQ(parsed.vecKept.size(), 2);
    EXPECT_EQ(parsed.vecKept[0].sShowTime, "2024-03-05 09:30:00");
    EXPECT_EQ(parsed.vecKept[1].sShowTime, "");
    EXPECT_EQ(parsed.vecKept[1].nTime, 0);
    // UtcSeconds cuts the fraction instead of rounding .750 up, while UtcMs keeps the 750
    // milliseconds. An explicit offset is honoured too: 09:30 at +08:00 is 01:30 UTC.
    EXPECT_EQ(UtcSeconds("2024-03-05T01:30:00.750Z"), utcMs("2024-03-05T01:30:00") / 1000);
    EXPECT_EQ(UtcMs("2024-03-05T01:30:00.750"), utcMs("2024-03-05T01:30:00") + 750);
    EXPECT_EQ(UtcMs("2024-03-05T09:30:00+08:00"), utcMs("2024-03-05T01:30:00"));
    // 0 doubles as the answer for an unreadable time, so callers cannot tell it from the epoch
    // itself.
    EXPECT_EQ(UtcMs("yesterday"), 0);
}

}  // namespace
