/*
 * Turns a page of cloud events into message records placed on a device's clock, and works out the
 * matching day bounds and keys. ParseEventPage hands each JSON object to readEvent, which parses
 * the UTC time, moves it to the device's zone and adds the daylight-saving shift; KeepsEventType
 * then decides whether the record is stored. DayBounds applies the shift in the opposite
 * direction, so a day's query range matches the shown times. No function keeps state between
 * calls.
 */
#include "EventMsgRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "DayLightUtils.h"

namespace EventMsgRules {

namespace {

constexpr int kEventTypeNeverKept = 9;
constexpr int kEventTypeRecorderOnly = 2;

QDateTime utcTime(const QString& sIsoTime)
{
    QDateTime time = QDateTime::fromString(sIsoTime, Qt::ISODateWithMs);
    // The cloud writes UTC; a text without a zone designator means UTC too, never the
    // zone of the computer the client runs on.
    if (time.isValid() && time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time;
}

EventMsgInfo_t readEvent(const QJsonObject& event, const DeviceClock_t& clock)
{
    EventMsgInfo_t msg;
    msg.sEventId = event.value("eventId").toString();
    msg.sEventDesc = event.value("eventDesc").toString();
    msg.nEventType = event.value("eventType").toInt();
    msg.sEventTimeUTC = event.value("eventTimeUTC").toString();
    msg.sEventPicThumbUrl = event.value("eventPicThumbUrl").toString();
    msg.sEventPicUrl = event.value("eventPicUrl").toString();
    msg.sEventTime = event.value("eventTime").toString();

    const QDateTime utc = utcTime(msg.sEventTimeUTC);
    // An unreadable time does not drop the event: it is returned with an empty sShowTime and nTime
    // 0.
    if (!utc.isValid())
        return msg;
    QDateTime local = utc.toTimeZone(clock.zone);
    qint64 shift = 0;
    // The window is tested with the unshifted time. In zone UTC+8 with an offset of 60, 15:00 UTC
    // is 23:00 local and becomes 00:00 of the next day, while nTime grows by 3600.
    if (InDaylightSaving(local, clock)) {
        shift = qint64(clock.nDSTOffset) * 60;
        local = local.addSecs(shift);
    }
    msg.sShowTime = local.toString("yyyy-MM-dd hh:mm:ss");
    msg.nTime = utc.toSecsSinceEpoch() + shift;
    return msg;
}

}  // namespace

QString DayText(const QDate& date)
{
    return date.toString("yyyy.MM.dd");
}

QString MessageKey(const QString& sIotId, const QString& sDayText)
{
    return sIotId + "+" + sDayText;
}

bool InDaylightSaving(const QDateTime& localTime, const DeviceClock_t& clock)
{
    // A value other than 1, such as the default -1, counts as off, and the begin and end rules are
    // then not consulted.
    return clock.nDSTEnable == 1
        && DayLightUtils::IsInDaylightTime(localTime, clock.sDSTBeginTime, clock.sDSTEndTime);
}

EventDayBounds_t DayBounds(const QDate& date, const DeviceClock_t& clock)
{
    // Each bound is tested by itself, so on a day when the window opens or closes only one may
    // move. In zone UTC+8 with an offset of 60, a midnight inside the window goes from 16:00 to
    // 15:00 UTC of the day before.
    auto bound = [&clock](const QDateTime& standard) {
        const QDateTime shifted = InDaylightSaving(standard, clock)
            ? standard.addSecs(-qint64(clock.nDSTOffset) * 60)
            : standard;
        return shifted.toSecsSinceEpoch() * 1000;
    };
    EventDayBounds_t bounds;
    bounds.nBeginMs = bound(QDateTime(date, QTime(0, 0, 0), clock.zone));
    bounds.nEndMs = bound(QDateTime(date, QTime(23, 59, 59), clock.zone));
    return bounds;
}

qint64 UtcSeconds(const QString& sIsoTime)
{
    const QDateTime time = utcTime(sIsoTime);
    return time.isValid() ? time.toSecsSinceEpoch() : 0;
}

qint64 UtcMs(const QString& sIsoTime)
{
    const QDateTime time = utcTime(sIsoTime);
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

bool KeepsEventType(int nEventType, bool bNvrSubDevice)
{
    if (nEventType == kEventTypeNeverKept)
        return false;
    return nEventType != kEventTypeRecorderOnly || bNvrSubDevice;
}

EventPage_t ParseEventPage(const QByteArray& data, const DeviceClock_t& clock,
                           bool bNvrSubDevice)
{
    EventPage_t page;
    const QJsonObject root = QJsonDocument::fromJson(data).object();
    page.bNextValid = root.value("nextValid").toBool();
    for (const QJsonValue& element : root.value("eventList").toArray()) {
        if (!element.isObject())
            continue;
        EventMsgInfo_t msg = readEvent(element.toObject(), clock);
        // Copied before the type test, because msg may be moved from below.
        page.vecEventIds.push_back(msg.sEventId);
        if (KeepsEventType(msg.nEventType, bNvrSubDevice))
            page.vecKept.push_back(std::move(msg));
    }
    return page;
}

}  // namespace EventMsgRules
