#pragma once

#include <QDateTime>
#include <QString>

class QTimeZone;

// Reads a device's daylight-saving rule texts ("M3.2.0/2": month, week, weekday with
// 0 = Sunday, "/" hour) and answers where a window of two rules lies. Stateless apart
// from two atomic failure counters; callable from any thread.
class DayLightUtils final {
public:
    // Splits a rule into its four numbers. Returns false, leaving them unchanged, when
    // the rule has fewer than three date fields; a missing hour reads as 0.
    static bool getDateTimeFromMWD(const QString& sDateMWD, int& month, int& week, int& weekday,
                                   int& hour);

    // The moment the rule names in the current year of the system clock: the week-th
    // such weekday of the month (weeks run 1 to 5; a fifth that the month lacks gives the
    // last one),
    // at the rule's hour, local time. A rule that names no valid month answers now plus
    // 365 days.
    static QDateTime GetDstTransitionTime(const QString& rule);

    // The same date and hour in the given year, built in `zone` (a device's fixed-offset
    // zone, where no hour is skipped or doubled). Invalid when the rule names no date.
    static QDateTime GetDstTransitionTime(const QString& rule, int year, const QTimeZone& zone);

    // Whether t lies in the window from begin (inclusive) to end (exclusive). A begin after
    // the end is a window over the year end, as in southern summers: t from begin on, or
    // before end. False when either bound is invalid.
    static bool IsInDstWindow(const QDateTime& t, const QDateTime& begin, const QDateTime& end);

    // Whether a time of the device's fixed-offset zone lies in the window from startRule
    // to endRule. Weeks are rows of the month's calendar (a row begins on Sunday), not
    // occurrence counts, so this can open a week before GetDstTransitionTime's date.
    // The window closes one hour before the end hour and may wrap the year end.
    // An empty or "0" rule, or one that does not parse, gives false.
    static bool IsInDaylightTime(const QDateTime& time, const QString& startRule,
                                 const QString& endRule);

    DayLightUtils() = delete;
};
