/*
 * Builds the data behind the playback time line from plain records, with no state kept between
 * calls. The two converters walk a list in its given order and place each begin and end in the
 * zone passed in. SortAndCutLast has to run on their result before its first and last elements can
 * stand for the day's range. The daylight window is worked out from the device's rule texts alone,
 * independent of the segments.
 */
#include "UI/MainWindow/DisplayWidget/Playback/DaySegments.h"

#include <algorithm>

#include "Common/DayLightUtils.h"
#include "Common/EventMsgRecords.h"

namespace DaySegments {

QVector<TimeInfo> FromCloud(const QVector<CloudRecordInfo_t>& records, const QTimeZone& zone)
{
    QVector<TimeInfo> segments;
    segments.reserve(records.size());
    for (const CloudRecordInfo_t& record : records) {
        TimeInfo info;
        info.beginTime = QDateTime::fromSecsSinceEpoch(EventMsgRules::UtcSeconds(record.beginTimeUTC), zone);
        info.endTime = QDateTime::fromSecsSinceEpoch(EventMsgRules::UtcSeconds(record.endTimeUTC), zone);
        info.recordType = record.recordType;
        segments.push_back(info);
    }
    return segments;
}

QVector<TimeInfo> FromSD(const QVector<SDRecordInfo_t>& records, const Iot_DeviceProperty& prop,
                         const QTimeZone& zone)
{
    QVector<TimeInfo> segments;
    segments.reserve(records.size());
    for (const SDRecordInfo_t& record : records) {
        TimeInfo info;
        info.beginTime = QDateTime::fromSecsSinceEpoch(record.BeginTime, zone);
        info.endTime = QDateTime::fromSecsSinceEpoch(record.EndTime, zone);
        info.recordType = record.Type;
        info.dayLightBegin = prop.sDSTBeginTime;
        info.dayLightEnd = prop.sDSTEndTime;
        info.dayLightOffset = prop.nDSTOffset;
        segments.push_back(info);
    }
    return segments;
}

bool SortAndCutLast(QVector<TimeInfo>& segments, QDateTime* pCutEnd)
{
    // Equal begins may come out in either order, as std::sort is not stable.
    std::sort(segments.begin(), segments.end(),
              [](const TimeInfo& a, const TimeInfo& b) { return a.beginTime < b.beginTime; });
    if (segments.isEmpty())
        return false;
    TimeInfo& last = segments.last();
    // A segment from 23:50 to 00:10 is cut to end at 00:00. One that already ends at exactly 00:00
    // of the next date also passes this test and is reported as cut, its end unchanged.
    if (last.endTime.date() <= last.beginTime.date())
        return false;
    if (pCutEnd)
        *pCutEnd = last.endTime;
    last.endTime = QDateTime(last.endTime.date(), QTime(0, 0), last.beginTime.timeZone());
    return true;
}

QPair<QDateTime, QDateTime> DayLightWindow(const Iot_DeviceProperty& prop, int year, const QTimeZone& zone)
{
    const auto noRule = [](const QString& rule) { return rule.isEmpty() || rule == QLatin1String("0"); };
    if (noRule(prop.sDSTBeginTime) || noRule(prop.sDSTEndTime))
        return {};
    const QDateTime begin = DayLightUtils::GetDstTransitionTime(prop.sDSTBeginTime, year, zone);
    const QDateTime end = DayLightUtils::GetDstTransitionTime(prop.sDSTEndTime, year, zone);
    // One unusable transition drops both, so a caller needs to test just the first time of the
    // pair.
    if (!begin.isValid() || !end.isValid())
        return {};
    return {begin, end};
}

}  // namespace DaySegments
