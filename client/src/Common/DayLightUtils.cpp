#include "DayLightUtils.h"

#include <atomic>

#include <QDate>
#include <QStringList>
#include <QTimeZone>

#include <glog/logging.h>

namespace {

std::atomic<unsigned> g_parseFailures{0};
std::atomic<unsigned> g_dateFailures{0};

// Bad rules come with every message of a misconfigured device; one line per thousand
// keeps the log readable.
bool shouldLogFailure(std::atomic<unsigned>& counter)
{
    return counter.fetch_add(1) % 1000 == 0;
}

bool isNoRule(const QString& rule)
{
    return rule.isEmpty() || rule == QLatin1String("0");
}

// Row of the month's calendar whose rows begin on Sunday, counted with the Monday-first
// weekday number of the month's first day; so a month that starts on a Sunday has that
// day already in row 2 (row 1 is then empty), as the devices count it.
int calendarRow(const QDate& date)
{
    const QDate first(date.year(), date.month(), 1);
    return (first.dayOfWeek() + date.day() - 1) / 7 + 1;
}

// The date a rule names in `year`: the week-th such weekday of its month, the last one
// when the month has no such week; `hour` gets the rule's hour. Invalid, with the failure
// counted and logged, when the rule names no month.
QDate transitionDate(const QString& rule, int year, int& hour)
{
    int month = 0, week = 0, weekday = 0;
    hour = 0;
    DayLightUtils::getDateTimeFromMWD(rule, month, week, weekday, hour);
    QDate date(year, month, 1);
    if (!date.isValid()) {
        if (shouldLogFailure(g_dateFailures)) {
            LOG(ERROR) << "DSTTime ERROR"
                       << QDateTime(date, QTime(hour, 0)).toString("yyyy-MM-dd hh:mm").toStdString();
        }
        return QDate();
    }
    const int isoWeekday = weekday == 0 ? 7 : weekday;
    date = date.addDays((isoWeekday - date.dayOfWeek() + 7) % 7);
    if (week > 1) {
        const QDate later = date.addDays(7 * (week - 1));
        date = later.month() == month ? later : later.addDays(-7);
    }
    return date;
}

}  // namespace

bool DayLightUtils::getDateTimeFromMWD(const QString& sDateMWD, int& month, int& week, int& weekday,
                                       int& hour)
{
    const QStringList parts = sDateMWD.split('/');
    const QStringList dateParts = parts.value(0).split('.');
    if (dateParts.size() <= 2) {
        if (shouldLogFailure(g_parseFailures)) {
            LOG(ERROR) << "DayLightUtils::getDateTimeFromMWD dateParts.size:" << dateParts.size()
                       << " sDateMWD:" << sDateMWD.toStdString();
        }
        return false;
    }
    QString monthText = dateParts.at(0);
    const int m = monthText.remove('M').toInt();
    const int w = dateParts.at(1).toInt();
    const int d = dateParts.at(2).toInt();
    const int h = parts.value(1).section(':', 0, 0).toInt();
    // Outside these the rule names no time, and the window arithmetic would overflow.
    if (m < 1 || m > 12 || w < 1 || w > 5 || d < 0 || d > 6 || h < 0 || h > 23) {
        if (shouldLogFailure(g_parseFailures))
            LOG(ERROR) << "DayLightUtils::getDateTimeFromMWD value out of range, sDateMWD:" << sDateMWD.toStdString();
        return false;
    }
    month = m;
    week = w;
    weekday = d;
    hour = h;
    return true;
}

QDateTime DayLightUtils::GetDstTransitionTime(const QString& rule)
{
    int hour = 0;
    const QDate date = transitionDate(rule, QDate::currentDate().year(), hour);
    if (!date.isValid())
        return QDateTime::currentDateTime().addDays(365);
    return QDateTime(date, QTime(hour, 0, 0), Qt::LocalTime);
}

QDateTime DayLightUtils::GetDstTransitionTime(const QString& rule, int year, const QTimeZone& zone)
{
    int hour = 0;
    const QDate date = transitionDate(rule, year, hour);
    const QTime time(hour, 0, 0);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, zone);
}

bool DayLightUtils::IsInDstWindow(const QDateTime& t, const QDateTime& begin, const QDateTime& end)
{
    if (!t.isValid() || !begin.isValid() || !end.isValid())
        return false;
    if (begin <= end)
        return begin <= t && t < end;
    return t >= begin || t < end;
}

bool DayLightUtils::IsInDaylightTime(const QDateTime& time, const QString& startRule,
                                     const QString& endRule)
{
    if (isNoRule(startRule) || isNoRule(endRule))
        return false;
    int sM = 0, sW = 0, sD = 0, sH = 0;
    int eM = 0, eW = 0, eD = 0, eH = 0;
    if (!getDateTimeFromMWD(startRule, sM, sW, sD, sH) || !getDateTimeFromMWD(endRule, eM, eW, eD, eH))
        return false;

    const QDate date = time.date();
    int m = date.month();
    const int row = calendarRow(date);
    const int wd = date.dayOfWeek() % 7;
    const int h = time.time().hour();

    if (sM >= eM) {
        if (m < eM)
            m += 12;
        eM += 12;
    }
    if (m < sM || m > eM)
        return false;
    if (m == sM) {
        return row > sW || (row == sW && wd > sD) || (row == sW && wd == sD && h >= sH);
    }
    if (m < eM)
        return true;
    return row < eW || (row == eW && wd < eD) || (row == eW && wd == eD && h < eH - 1);
}
