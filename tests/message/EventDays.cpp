/*
 * Builds a day's motion events as JSON, newest first, with one instant written both as UTC text
 * and as epoch milliseconds.
 */
#include "EventDays.h"

#include <QTimeZone>

namespace messagetest {

QDateTime noonOf(const QDate& day)
{
    // A fixed offset of 28800 seconds, so noon is 04:00:00Z in isoUtc whatever zone the machine
    // runs in.
    return QDateTime(day, QTime(12, 0), QTimeZone(8 * 3600));
}

std::string isoUtc(const QDateTime& time)
{
    return time.toUTC().toString("yyyy-MM-ddThh:mm:ssZ").toStdString();
}

Json::Value minuteEvents(const QDateTime& newest, const std::string& prefix, int count,
                         const Json::Value& picture)
{
    Json::Value events(Json::arrayValue);
    for (int i = 0; i < count; ++i) {
        // With 20 events from noon, the last is 19 minutes back, at 11:41.
        const QDateTime at = newest.addSecs(-60 * i);
        Json::Value e;
        e["eventId"] = prefix + std::to_string(i);
        e["eventType"] = 1;
        e["eventTimeUTC"] = isoUtc(at);
        e["eventDesc"] = "motion";
        e["eventTime"] = std::to_string(at.toMSecsSinceEpoch());
        if (!picture.isNull())
            e["picture"] = picture;
        events.append(e);
    }
    return events;
}

}  // namespace messagetest
