#pragma once

// The pure rules of recorded playback: day and clip windows, the reading of record answers,
// the SD seek argument and the SD playback position. Values and functions without state,
// callable from any thread.

#include <string>

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>
#include <QVector>

#include "EventMsgRecords.h"
#include "VodRecords.h"

// A span of time in seconds since the epoch, both ends included.
struct VodWindow_t {
    qint64 nBegin = 0;
    qint64 nEnd = 0;
};

// One page of the cloud day query.
struct CloudRecordPage_t {
    bool bNextValid = false;
    qint64 nNextBeginTime = 0;
    QVector<CloudRecordInfo_t> records;  // the object entries, in answer order
};

// What to pass to the player's seekTo for an in-stream SD seek.
struct SDSeekArgument_t {
    int nPosition = 0;  // milliseconds, or whole seconds when bMilliseconds is false
    bool bMilliseconds = true;
};

namespace VodPlayRules {

// The record queries: the cloud's record list and the device's SD-card services.
constexpr char kCloudRecordPath[] = "/vision/customer/record/query";
constexpr char kCloudRecordApiVer[] = "2.1.3";
constexpr char kCloudMonthPath[] = "/vision/customer/monthrecord/query";
constexpr char kCloudMonthApiVer[] = "2.0.1";
constexpr char kServicePath[] = "/thing/service/invoke";
constexpr char kServiceApiVer[] = "1.0.5";

// Parameters of one page of the cloud's list of [begin, end] (every record type, page 0).
QJsonObject CloudRecordQuery(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, int nPageSize);
// Parameters of the SD-card span service for [begin, end] (every type).
QJsonObject SDRecordQuery(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, int nQuerySize);

// "yyyy-MM-dd hh:mm:ss" of an instant in a zone, for the log.
std::string ClockText(qint64 nSeconds, const QTimeZone& zone);

// 00:00:00 and 23:59:59 of the date in the zone.
VodWindow_t DayWindow(const QDate& date, const QTimeZone& zone);
// The end of the day that holds the instant on the device's clock, placed as the SD day
// query of the playback page places it (daylight-saving shift applied).
qint64 DeviceDayEnd(qint64 nTimeSec, const DeviceClock_t& clock);
// From 5 seconds before to 25 seconds after the event's instant; the event time is read as
// the alarm-message store reads it (a zone designator applied, none: UTC).
VodWindow_t ClipWindow(const QString& sEventTime);

// The cloud day answer's data: "nextValid", "nextBeginTime" and the object entries of
// "recordFileList".
CloudRecordPage_t ParseCloudPage(const QByteArray& data);
// The object entries of "data"."TimeList" of the SD day answer, zero-length spans included.
QVector<SDRecordInfo_t> ParseSDPage(const QByteArray& data);
// "recordFlags" of the cloud month answer; false when the answer has none.
bool ParseCloudMonthFlags(const QByteArray& data, QString& sFlags);
// "data"."RecordFlags" of the SD month answer; empty when missing.
QString ParseSDMonthFlags(const QByteArray& data);

// The seekTo argument for an offset from the span begin: milliseconds when the device seeks
// by milliseconds or speaks SD playback version 3 or later, else whole seconds.
SDSeekArgument_t SDSeekArgument(qint64 nOffsetMs, int nSDSeekPlayUseMS, int nSDPlayBackVersion);
// The playback time of an SD frame in ms since the epoch: span begin plus the frame's time,
// plus the last in-stream seek's offset when the device counts frame times from the seek
// target (SD playback version below 3; never a recorder channel).
qint64 SDPositionMs(qint64 nSourceBeginMs, qint64 nFrameMs, qint64 nSeekOffsetMs,
                    bool bRecorderChannel, int nSDPlayBackVersion);

}  // namespace VodPlayRules
