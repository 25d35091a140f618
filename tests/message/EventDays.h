#pragma once

// Alarm events of a day as the test cloud's scenario lists them, for every program that
// gives a device its messages.

#include <string>

#include <QDate>
#include <QDateTime>

#include <json/json.h>

namespace messagetest {

// Device-local (+08:00, the devices' zone) noon of a day, as the cloud writes event times.
QDateTime noonOf(const QDate& day);
std::string isoUtc(const QDateTime& time);

// `count` events of type 1 a minute apart, back from `newest`: ids prefix + 0 (the newest),
// prefix + 1, ...; `picture` is the events role's picture spec (none: empty addresses).
Json::Value minuteEvents(const QDateTime& newest, const std::string& prefix, int count,
                         const Json::Value& picture = Json::Value());

}  // namespace messagetest
