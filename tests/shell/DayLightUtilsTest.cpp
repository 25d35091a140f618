// Daylight-saving rules: the transition date of a rule and the window of two rules.
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "DayLightUtils.h"

namespace {

QDateTime at(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

}  // namespace

TEST(DayLightUtilsTest, ruleTextSplitsIntoMonthWeekWeekdayAndHour)
{
    int month = -1, week = -1, weekday = -1, hour = -1;
    ASSERT_TRUE(DayLightUtils::getDateTimeFromMWD("M3.2.0/2:30:00", month, week, weekday, hour));
    EXPECT_EQ(month, 3);
    EXPECT_EQ(week, 2);
    EXPECT_EQ(weekday, 0);
    EXPECT_EQ(hour, 2);
    ASSERT_TRUE(DayLightUtils::getDateTimeFromMWD("10.5.6", month, week, weekday, hour));
    EXPECT_EQ(month, 10);
    EXPECT_EQ(weekday, 6);
    EXPECT_EQ(hour, 0) << "no hour piece";
    EXPECT_FALSE(DayLightUtils::getDateTimeFromMWD("M3.2/2", month, week, weekday, hour));
    EXPECT_EQ(month, 10) << "a rule that does not parse sets nothing";
}

TEST(DayLightUtilsTest, numbersOutsideTheirRangeMakeTheRuleUnreadable)
{
    const char* const rules[] = {
        "M2147483647.1.0/2",  // the window test would add 12 to it
        "M3.1.0/-2147483648",  // and take 1 from this
        "M13.1.0/2", "M0.1.0/2", "M3.0.0/2", "M3.6.0/2", "M3.1.7/2", "M3.1.-1/2", "M3.1.0/24",
        "M99999999999.1.0/2",  // no int: reads as 0
    };
    for (const char* rule : rules) {
        SCOPED_TRACE(rule);
        int month = -1, week = -1, weekday = -1, hour = -1;
        EXPECT_FALSE(DayLightUtils::getDateTimeFromMWD(rule, month, week, weekday, hour));
        EXPECT_EQ(month, -1) << "nothing is set";
        EXPECT_FALSE(DayLightUtils::IsInDaylightTime(at(2024, 7, 1, 12), rule, "M11.1.0/2"));
        EXPECT_FALSE(DayLightUtils::IsInDaylightTime(at(2024, 7, 1, 12), "M3.2.0/2", rule));
    }
    int month = -1, week = -1, weekday = -1, hour = -1;
    EXPECT_TRUE(DayLightUtils::getDateTimeFromMWD("M12.5.6/23", month, week, weekday, hour)) << "the range's ends";
    EXPECT_TRUE(DayLightUtils::getDateTimeFromMWD("M1.1.0/0", month, week, weekday, hour));
}

TEST(DayLightUtilsTest, transitionIsTheWeekthWeekdayOfTheMonthInTheCurrentYear)
{
    // Against a plain count of the weekdays of every month of this year: week 5 (or any
    // week past the month's end) is the last one, whether the month has four or five.
    const int year = QDate::currentDate().year();
    for (int month = 1; month <= 12; ++month) {
        for (int weekday = 0; weekday <= 6; ++weekday) {
            std::vector<QDate> days;
            for (QDate d(year, month, 1); d.month() == month; d = d.addDays(1))
                if (d.dayOfWeek() % 7 == weekday)
                    days.push_back(d);
            for (int week = 1; week <= 5; ++week) {
                const QString rule = QString("M%1.%2.%3/3").arg(month).arg(week).arg(weekday);
                const QDate expected = days[std::min<size_t>(week, days.size()) - 1];
                EXPECT_EQ(DayLightUtils::GetDstTransitionTime(rule), QDateTime(expected, QTime(3, 0)))
                    << rule.toStdString();
            }
        }
    }
}

TEST(DayLightUtilsTest, ruleWithoutAValidMonthAnswersAYearAhead)
{
    for (const char* rule : {"M13.1.0/2", "M0.1.0/2", "", "garbage"}) {
        SCOPED_TRACE(rule);
        const QDateTime before = QDateTime::currentDateTime().addDays(365);
        const QDateTime answer = DayLightUtils::GetDstTransitionTime(rule);
        EXPECT_GE(answer, before);
        EXPECT_LE(answer, QDateTime::currentDateTime().addDays(365));
    }
}

TEST(DayLightUtilsTest, windowFollowsTheCalendarRowsOfTheMonth)
{
    struct Row {
        const char* what;
        QDateTime time;
        const char* start;
        const char* end;
        bool inside;
    };
    const Row rows[] = {
        // March 2024 begins on a Friday: Sunday 3 March is in row 2 already, a week before
        // the occurrence rule's second Sunday (10 March).
        {"row 2 Sunday from the start hour", at(2024, 3, 3, 2), "M3.2.0/2", "M11.1.0/2", true},
        {"row 2 Sunday before the start hour", at(2024, 3, 3, 1), "M3.2.0/2", "M11.1.0/2", false},
        {"Saturday of row 1", at(2024, 3, 2, 12), "M3.2.0/2", "M11.1.0/2", false},
        {"second Sunday", at(2024, 3, 10, 2), "M3.2.0/2", "M11.1.0/2", true},
        {"between the months", at(2024, 7, 1, 0), "M3.2.0/2", "M11.1.0/2", true},
        // March 2026 begins on a Sunday: that day is in row 2, the next Sunday in row 3.
        {"Sunday 1 March 2026 is row 2", at(2026, 3, 1, 2), "M3.2.0/2", "M11.1.0/2", true},
        {"Sunday 1 March 2026 is not row 3", at(2026, 3, 1, 2), "M3.3.0/2", "M11.1.0/2", false},
        {"Sunday 8 March 2026 is row 3", at(2026, 3, 8, 2), "M3.3.0/2", "M11.1.0/2", true},
        // October 2024: the window closes one hour before the end hour of row 5's Sunday.
        {"row 4 Sunday", at(2024, 10, 20, 12), "M3.5.0/2", "M10.5.0/3", true},
        {"row 5 Sunday hour 0", at(2024, 10, 27, 0), "M3.5.0/2", "M10.5.0/3", true},
        {"row 5 Sunday hour 1", at(2024, 10, 27, 1), "M3.5.0/2", "M10.5.0/3", true},
        {"row 5 Sunday hour 2", at(2024, 10, 27, 2), "M3.5.0/2", "M10.5.0/3", false},
        {"Monday after", at(2024, 10, 28, 0), "M3.5.0/2", "M10.5.0/3", false},
        // A window over the year end.
        {"January inside October to April", at(2025, 1, 15, 12), "M10.1.0/2", "M4.1.0/3", true},
        {"February inside October to April", at(2025, 2, 15, 12), "M10.1.0/2", "M4.1.0/3", true},
        {"June outside October to April", at(2025, 6, 15, 12), "M10.1.0/2", "M4.1.0/3", false},
        // Start and end in one month: all but that month's part before the start.
        {"same month before the start", at(2025, 5, 1, 12), "M5.3.0/2", "M5.4.0/2", false},
        {"same month after the start", at(2025, 5, 30, 12), "M5.3.0/2", "M5.4.0/2", true},
        {"same month rules, another month", at(2025, 8, 1, 12), "M5.3.0/2", "M5.4.0/2", true},
        {"same month rules, January", at(2025, 1, 1, 0), "M5.3.0/2", "M5.4.0/2", true},
        // No rule.
        {"empty start rule", at(2024, 7, 1, 0), "", "M11.1.0/2", false},
        {"\"0\" end rule", at(2024, 7, 1, 0), "M3.2.0/2", "0", false},
        {"rule that does not parse", at(2024, 7, 1, 0), "M3.2", "M11.1.0/2", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DayLightUtils::IsInDaylightTime(row.time, row.start, row.end), row.inside) << row.what;
}

TEST(DayLightUtilsTest, transitionOfAGivenYearIsBuiltInTheDeviceZone)
{
    // The instant must not depend on the computer's zone: a US rule's 02:00 lies in New
    // York's own spring gap, and Sydney's rules fall in its own changes.
    struct Row {
        const char* rule;
        int year;
        int offsetHours;
        QDate date;
        int hour;
    };
    const Row rows[] = {
        {"M3.2.0/2", 2024, -5, QDate(2024, 3, 10), 2},
        {"M11.1.0/2", 2024, -5, QDate(2024, 11, 3), 2},
        {"M3.2.0/2", 2023, -5, QDate(2023, 3, 12), 2},
        {"M10.1.0/2", 2024, 10, QDate(2024, 10, 6), 2},
        {"M4.1.0/3", 2024, 10, QDate(2024, 4, 7), 3},
        {"M2.5.4/0", 2024, 0, QDate(2024, 2, 29), 0},  // a fifth Thursday in the leap February
        {"M2.5.4/0", 2023, 0, QDate(2023, 2, 23), 0},  // none: the last one
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.rule) + " " + std::to_string(row.year));
        const QTimeZone zone(row.offsetHours * 3600);
        const QDateTime answer = DayLightUtils::GetDstTransitionTime(row.rule, row.year, zone);
        ASSERT_TRUE(answer.isValid());
        EXPECT_EQ(answer.date(), row.date);
        EXPECT_EQ(answer.time(), QTime(row.hour, 0));
        EXPECT_EQ(answer.toSecsSinceEpoch(),
                  QDateTime(row.date, QTime(row.hour, 0), Qt::UTC).toSecsSinceEpoch() - row.offsetHours * 3600);
    }
    for (const char* rule : {"", "0", "M13.1.0/2", "M0.1.0/2", "M3.2.0/25", "garbage"})
        EXPECT_FALSE(DayLightUtils::GetDstTransitionTime(rule, 2024, QTimeZone(-5 * 3600)).isValid()) << rule;
}

TEST(DayLightUtilsTest, dstWindowHoldsFromBeginToEndAndWrapsTheYearWhenBeginIsLater)
{
    const QTimeZone zone(10 * 3600);
    const auto t = [&zone](int month, int day, int hour) { return QDateTime(QDate(2024, month, day), QTime(hour, 0), zone); };
    const QDateTime northBegin = t(3, 10, 2), northEnd = t(11, 3, 2);
    const QDateTime southBegin = t(10, 6, 2), southEnd = t(4, 7, 3);
    struct Row {
        const char* what;
        QDateTime time, begin, end;
        bool inside;
    };
    const Row rows[] = {
        {"before the begin", t(3, 10, 1), northBegin, northEnd, false},
        {"at the begin", northBegin, northBegin, northEnd, true},
        {"summer", t(7, 1, 12), northBegin, northEnd, true},
        {"at the end", northEnd, northBegin, northEnd, false},
        {"southern summer before the end", t(1, 15, 12), southBegin, southEnd, true},
        {"southern end", southEnd, southBegin, southEnd, false},
        {"southern winter", t(6, 15, 12), southBegin, southEnd, false},
        {"southern begin", southBegin, southBegin, southEnd, true},
        {"southern December", t(12, 31, 23), southBegin, southEnd, true},
        {"invalid begin", t(7, 1, 12), QDateTime(), northEnd, false},
        {"invalid end", t(7, 1, 12), northBegin, QDateTime(), false},
        {"invalid time", QDateTime(), northBegin, northEnd, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DayLightUtils::IsInDstWindow(row.time, row.begin, row.end), row.inside) << row.what;
}
