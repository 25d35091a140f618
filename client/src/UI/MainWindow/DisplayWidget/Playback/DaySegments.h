#pragma once

// The day's recordings as time-line segments, and the daylight-saving window of a
// device's rules: the conversions the playback tool bar makes when a device's recording
// list has been (re)filled. Pure functions; any thread.

#include <QDateTime>
#include <QPair>
#include <QTimeZone>
#include <QVector>

#include "Common/IotRecords.h"
#include "Common/VodRecords.h"
#include "UI/MainWindow/DisplayWidget/Playback/TimeInfo.h"

namespace DaySegments {

// One segment per cloud recording, in list order: its UTC texts read as the recording
// model reads them, placed in the device zone; both rule texts empty, shift 60.
QVector<TimeInfo> FromCloud(const QVector<CloudRecordInfo_t>& records, const QTimeZone& zone);

// One segment per SD-card span, in list order, in the device zone, carrying the device's
// rule texts and shift.
QVector<TimeInfo> FromSD(const QVector<SDRecordInfo_t>& records, const Iot_DeviceProperty& prop,
                         const QTimeZone& zone);

// Sorts ascending by begin. When the last segment then ends on a later date than it
// begins, it ends at 00:00 of that date instead, in its begin's zone; only the last one
// is looked at. Answers whether it was cut, with the end it had in *pCutEnd.
bool SortAndCutLast(QVector<TimeInfo>& segments, QDateTime* pCutEnd = nullptr);

// The window of the device's daylight-saving rules in `year`, both transitions built in
// the device zone; a pair of invalid times (no window) when either rule is empty or "0"
// or names no date.
QPair<QDateTime, QDateTime> DayLightWindow(const Iot_DeviceProperty& prop, int year, const QTimeZone& zone);

}  // namespace DaySegments
