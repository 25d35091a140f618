// Daylight-saving rule texts: the first line as a rule on its own, the first two as the
// start and end of a window.

#include <QDate>
#include <QDateTime>

#include "DayLightUtils.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::prepare();
    const std::vector<std::string> parts = fuzzsupport::split(fuzzsupport::text(data, size), 2);
    const QString start = QString::fromStdString(parts[0]);
    const QString end = parts.size() > 1 ? QString::fromStdString(parts[1]) : QString();
    int month = 0, week = 0, weekday = 0, hour = 0;
    if (DayLightUtils::getDateTimeFromMWD(start, month, week, weekday, hour)
        && (month < 1 || month > 12 || week < 1 || week > 5 || weekday < 0 || weekday > 6 || hour < 0 || hour > 23))
        __builtin_trap();
    DayLightUtils::GetDstTransitionTime(start);
    for (const QDateTime& time : {QDateTime(QDate(2024, 3, 10), QTime(2, 0)), QDateTime(QDate(2025, 12, 31), QTime(23, 0)),
                                  QDateTime(QDate(2026, 3, 1), QTime(0, 0))})
        DayLightUtils::IsInDaylightTime(time, start, end);
    return 0;
}
