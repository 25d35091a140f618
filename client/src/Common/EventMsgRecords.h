#pragma once

// The records of alarm messages and the pure rules that turn a cloud event page and a
// device's clock into them. Everything here is a value type or a function without state:
// callable from any thread.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVector>

// One alarm message of a device and day.
struct EventMsgInfo_t {
    QString sEventId;
    QString sEventDesc;
    int nEventType = 0;
    QString sEventTimeUTC;
    QString sEventTime;
    QString sEventPicThumbUrl;
    QString sEventPicUrl;
    QString sShowTime;   // device-local "yyyy-MM-dd hh:mm:ss"
    qint64 nTime = 0;    // seconds since the epoch, plus the daylight-saving shift when applied
    int nIsRead = 0;
};

// One row of the table tEventMsg as the store keeps it in memory.
struct EventMsgState_t {
    QString sUserId;
    QString sKey;
    QString sEventId;
    qint64 nGmtCreate = 0;
    int nIsRead = 0;
    int nIsDelete = 0;
};

// What a device's clock needs to place an instant: its fixed offset and daylight-saving
// settings, as the device's property record reports them.
struct DeviceClock_t {
    QTimeZone zone = QTimeZone(8 * 3600);
    int nDSTEnable = -1;
    QString sDSTBeginTime;
    QString sDSTEndTime;
    int nDSTOffset = 60;  // minutes
};

// The first and the last second of a day in a device's time, milliseconds since the epoch.
struct EventDayBounds_t {
    qint64 nBeginMs = 0;
    qint64 nEndMs = 0;
};

// One answer page of the event query, already turned into messages.
struct EventPage_t {
    bool bNextValid = false;
    QVector<QString> vecEventIds;      // every event id of the page, kept or not
    QVector<EventMsgInfo_t> vecKept;   // the messages to store, in page order
};

namespace EventMsgRules {

// "yyyy.MM.dd": the day part of a message key.
QString DayText(const QDate& date);
// Device id, "+", day text: the key of one device's messages of one day.
QString MessageKey(const QString& sIotId, const QString& sDayText);

// True when the device's daylight-saving window, as its rules describe it, holds the
// device-local time and daylight saving is switched on for the device.
bool InDaylightSaving(const QDateTime& localTime, const DeviceClock_t& clock);

// 00:00:00 and 23:59:59 of the day in the device's time; a bound that falls inside the
// daylight-saving window moves earlier by the shift. Both bounds are whole seconds.
EventDayBounds_t DayBounds(const QDate& date, const DeviceClock_t& clock);

// Seconds since the epoch of an ISO 8601 time; a text without a zone is taken as UTC.
// 0 when the text is not a date-time.
qint64 UtcSeconds(const QString& sIsoTime);
// The same in milliseconds.
qint64 UtcMs(const QString& sIsoTime);

// The event types a device keeps: 9 never, 2 only on a recorder channel.
bool KeepsEventType(int nEventType, bool bNvrSubDevice);

// Reads the "data" object of an event page. Elements that are not objects are skipped.
// Times are placed on the device's clock; nIsRead is 0 for every message.
EventPage_t ParseEventPage(const QByteArray& data, const DeviceClock_t& clock,
                           bool bNvrSubDevice);

}  // namespace EventMsgRules
