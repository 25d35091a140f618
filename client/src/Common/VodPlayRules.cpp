/*
 * Builds the parameters of the recording queries, reads their answers and does the time arithmetic
 * of playback. The parsers don't report malformed JSON: a missing or mistyped value becomes zero,
 * false or empty, and just the cloud month flags tell a missing key apart. Reading event times,
 * day bounds and daylight saving is left to EventMsgRules, so playback and alarm messages agree on
 * them. The seek argument and the playback position depend on the same version threshold and must
 * change together.
 */
#include "VodPlayRules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace VodPlayRules {

namespace {

constexpr qint64 kClipLeadSec = 5;
constexpr qint64 kClipTailSec = 25;
constexpr int kSDPlayBackVersionMs = 3;
constexpr int kAllRecordTypes = 99;

QJsonObject objectOf(const QByteArray& data)
{
    // Data that doesn't parse, or whose top level is an array, gives an empty object, so callers
    // can chain value() without checks.
    return QJsonDocument::fromJson(data).object();
}

// A JSON number of seconds, truncated toward zero.
qint64 wholeSeconds(const QJsonValue& value)
{
    // Going through double keeps seconds beyond the int range and accepts fractions: 1700000000.9
    // becomes 1700000000. A value that is no number gives 0.
    return qint64(value.toDouble());
}

}  // namespace

QJsonObject CloudRecordQuery(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, int nPageSize)
{
    return QJsonObject{{"iotId", sIotId},
                       {"beginTime", nBeginTime},
                       {"endTime", nEndTime},
                       {"recordType", kAllRecordTypes},
                       {"pageSize", nPageSize},
                       {"pageStart", 0}};
}

QJsonObject SDRecordQuery(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, int nQuerySize)
{
    const QJsonObject args{{"BeginTime", nBeginTime},
                           {"EndTime", nEndTime},
                           {"QuerySize", nQuerySize},
                           {"Type", kAllRecordTypes}};
    return QJsonObject{{"iotId", sIotId}, {"identifier", "QueryRecordTimeList"}, {"args", args}};
}

std::string ClockText(qint64 nSeconds, const QTimeZone& zone)
{
    return QDateTime::fromSecsSinceEpoch(nSeconds, zone).toString("yyyy-MM-dd hh:mm:ss").toStdString();
}

VodWindow_t DayWindow(const QDate& date, const QTimeZone& zone)
{
    // Both ends come from clock times, not from adding 86399 seconds, because a day with a clock
    // change lasts 23 or 25 hours in many zones.
    return {QDateTime(date, QTime(0, 0, 0), zone).toSecsSinceEpoch(),
            QDateTime(date, QTime(23, 59, 59), zone).toSecsSinceEpoch()};
}

qint64 DeviceDayEnd(qint64 nTimeSec, const DeviceClock_t& clock)
{
    QDateTime local = QDateTime::fromSecsSinceEpoch(nTimeSec, clock.zone);
    // The shift is in minutes and must come before the date is taken, since it can cross midnight:
    // with an offset of 60, 23:30 becomes 00:30 of the next date, and that day's end is returned.
    if (EventMsgRules::InDaylightSaving(local, clock))
        local = local.addSecs(qint64(clock.nDSTOffset) * 60);
    const qint64 nEnd = EventMsgRules::DayBounds(local.date(), clock).nEndMs / 1000;
    // Never a span that ends before it begins, whatever the rule does around its switch.
    return qMax(nEnd, nTimeSec);
}

VodWindow_t ClipWindow(const QString& sEventTime)
{
    // An event at second 1000 gives the window 995 to 1025.
    const qint64 nEvent = EventMsgRules::UtcSeconds(sEventTime);
    return {nEvent - kClipLeadSec, nEvent + kClipTailSec};
}

CloudRecordPage_t ParseCloudPage(const QByteArray& data)
{
    const QJsonObject root = objectOf(data);
    CloudRecordPage_t page;
    page.bNextValid = root.value("nextValid").toBool();
    page.nNextBeginTime = wholeSeconds(root.value("nextBeginTime"));
    for (const QJsonValue& element : root.value("recordFileList").toArray()) {
        // Only elements that aren't objects are dropped; an object lacking some fields still
        // becomes a record with zeros or empty texts.
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        CloudRecordInfo_t record;
        record.recordType = entry.value("recordType").toInt();
        record.streamType = entry.value("streamType").toInt();
        record.beginTimeUTC = entry.value("beginTimeUTC").toString();
        record.endTimeUTC = entry.value("endTimeUTC").toString();
        record.fileName = entry.value("fileName").toString();
        page.records.push_back(record);
    }
    return page;
}

QVector<SDRecordInfo_t> ParseSDPage(const QByteArray& data)
{
    QVector<SDRecordInfo_t> spans;
    // If a level is missing or of another type, the chain ends in an empty array and the result is
    // empty.
    const QJsonArray list = objectOf(data).value("data").toObject().value("TimeList").toArray();
    for (const QJsonValue& element : list) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        spans.push_back({wholeSeconds(entry.value("BeginTime")), wholeSeconds(entry.value("EndTime")),
                         entry.value("Type").toInt()});
    }
    return spans;
}

bool ParseCloudMonthFlags(const QByteArray& data, QString& sFlags)
{
    const QJsonObject root = objectOf(data);
    // The key's presence decides the result, so an empty flag text still returns true. On false,
    // sFlags keeps the caller's value.
    if (!root.contains("recordFlags"))
        return false;
    sFlags = root.value("recordFlags").toString();
    return true;
}

QString ParseSDMonthFlags(const QByteArray& data)
{
    return objectOf(data).value("data").toObject().value("RecordFlags").toString();
}

SDSeekArgument_t SDSeekArgument(qint64 nOffsetMs, int nSDSeekPlayUseMS, int nSDPlayBackVersion)
{
    // Either condition is enough for milliseconds. An offset of 12700 is passed as 12700, or as 12
    // in whole seconds, losing the 700 ms.
    if (nSDSeekPlayUseMS == 1 || nSDPlayBackVersion >= kSDPlayBackVersionMs)
        return {int(nOffsetMs), true};
    return {int(nOffsetMs / 1000), false};
}

qint64 SDPositionMs(qint64 nSourceBeginMs, qint64 nFrameMs, qint64 nSeekOffsetMs,
                    bool bRecorderChannel, int nSDPlayBackVersion)
{
    const qint64 nPosition = nSourceBeginMs + nFrameMs;
    if (bRecorderChannel || nSDPlayBackVersion >= kSDPlayBackVersionMs)
        return nPosition;
    // Here frame times restart at the seek target. With a span begin of 1000000, a seek to 30000
    // and a frame at 2000, the position is 1032000; a version 3 device reports that frame as 32000
    // and needs no offset.
    return nPosition + nSeekOffsetMs;
}

}  // namespace VodPlayRules
