// The recording calendar: day marks from a month's flags, month turns and the questions
// they ask, answers of another source or month, the user's choice and the language of its
// names, as painted and as signalled.

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Common/SharedConstants.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UiKit.h"

namespace {

const QDate kJune15(2024, 6, 15);  // June 2024 has 30 days

// Builds a month's flag text: nLength zeros with a one at index day - 1, so flags({3}) sets index
// 2. Each day must lie between 1 and nLength. Texts of 30 and 32 characters are made on purpose,
// to show that they mark nothing.
QString flags(std::initializer_list<int> days, int nLength = 31)
{
    QString text(nLength, QLatin1Char('0'));
    for (int day : days)
        text[day - 1] = QLatin1Char('1');
    return text;
}

class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The date is set before the calendar is shown because a selection that counts as a choice
        // hides the calendar, and the tests read its painted cells.
        calendar.setSelectedDate(kJune15);
        calendar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    }

    QTableView* view() { return uikit::child<QTableView>(&calendar, "qt_calendar_calendarview"); }

    // The cell of a day of the shown month, or of a neighbouring month's day of that number
    // (the grid's row 0 holds the weekday names; rows 1 to 6 the weeks).
    QRect cellOf(int day, bool bNeighbour = false)
    {
        QAbstractItemModel* model = view()->model();
        for (int row = 1; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                if (model->data(index).toInt() != day)
                    continue;
                // The grid also shows days of the months before and after, so a number can occur
                // twice. A number above 20 in the first two weeks belongs to the month before, one
                // below 15 from the fourth week on to the month after: 31 in row 1 is 31 May.
                // Numbers from 15 to 20 have no neighbour cell.
                const bool bOtherMonth = (day > 20 && row <= 2) || (day < 15 && row >= 4);
                if (bOtherMonth == bNeighbour)
                    return view()->visualRect(index);
            }
        }
        // ASSERT_ macros need a void function, so a missing day is recorded as a failure and the
        // test goes on with a null rectangle.
        ADD_FAILURE() << "no cell of day " << day;
        return QRect();
    }

    // Whether the red corner of a day's cell is painted.
    bool marked(const QImage& viewport, const QRect& cell)
    {
        // QRect's topRight is still inside the cell, so the sample lies one pixel further in and
        // one down. The cell's rectangle is in viewport coordinates and fits the grabbed image as
        // it is.
        return uikit::sameColor(viewport.pixelColor(cell.topRight() + QPoint(-1, 1)), ACCENT_COLOR, 8);
    }

    QImage viewport() { return uikit::grab(view()->viewport()); }

    CalendarV2 calendar;
};

}  // namespace

TEST_F(CalendarTest, flagsMarkTheDaysOfTheShownMonthOnly)
{
    struct Row {
        const char* what;
        QString flags;
        bool bFirst;  // day 1 marked
        bool bLast;   // day 30 marked
    };
    // Index 30 is the flag of day 31, which June lacks, so it must not spill onto day 30. The two
    // odd lengths come after a row that marked day 30, so they also have to clear it.
    const Row rows[] = {
        {"index 0 and index 30 of a 30-day month", flags({1}).replace(30, 1, "1"), true, false},
        {"day 30", flags({30}), false, true},
        {"30 characters", flags({1, 30}, 30), false, false},
        {"32 characters", flags({1, 30}, 32), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        calendar.SetMonthRecord("cam", "202406", row.flags, false);
        const QImage shown = viewport();
        EXPECT_EQ(marked(shown, cellOf(1)), row.bFirst);
        EXPECT_EQ(marked(shown, cellOf(30)), row.bLast);
    }

    // With all 31 flags set, 31 May and 1 July would be marked too if the day number alone
    // decided. Day 2 proves that the flags arrived.
    calendar.SetMonthRecord("cam", "202406", QString(31, QLatin1Char('1')), false);
    const QImage shown = viewport();
    EXPECT_TRUE(marked(shown, cellOf(2)));
    EXPECT_FALSE(marked(shown, cellOf(31, true))) << "31 May in the first row";
    EXPECT_FALSE(marked(shown, cellOf(1, true))) << "1 July in the last rows";
}

TEST_F(CalendarTest, aMonthTurnClearsTheMarksAndAsksForTheDeviceOnly)
{
    QSignalSpy asks(&calendar, &CalendarV2::sig_QueryMonthRecord);
    calendar.showNextMonth();
    EXPECT_EQ(asks.count(), 0) << "no device: a plain date picker";

    calendar.showPreviousMonth();
    calendar.SetMonthRecord("cam", "202406", flags({1, 2}), true);
    EXPECT_EQ(asks.count(), 0) << "the answer came in SD mode's calendar for the cloud";
    // The calendar takes answers of one source at a time. Until this switch to the cloud, the
    // answer above gave it neither marks nor a device.
    calendar.ResetMonthRecord(true);
    calendar.SetMonthRecord("cam", "202406", flags({1, 2}), true);
    ASSERT_TRUE(marked(viewport(), cellOf(2)));
    calendar.showNextMonth();
    ASSERT_EQ(asks.count(), 1);
    EXPECT_EQ(asks.at(0), (QList<QVariant>{"cam", "202407", true}));
    calendar.showPreviousMonth();
    EXPECT_FALSE(marked(viewport(), cellOf(2))) << "cleared before any answer";
}

TEST_F(CalendarTest, answersOfTheOtherSourceAreIgnoredAndOfAnotherMonthMarkNothing)
{
    QSignalSpy asks(&calendar, &CalendarV2::sig_QueryMonthRecord);
    calendar.ResetMonthRecord(false);
    // An answer of the wrong source is dropped whole: its device id is not kept either, so the
    // next month turn has no one to ask.
    calendar.SetMonthRecord("cam", "202406", flags({3}), true);
    EXPECT_FALSE(marked(viewport(), cellOf(3)));
    calendar.showNextMonth();
    EXPECT_EQ(asks.count(), 0) << "the cloud answer gave no device";
    calendar.showPreviousMonth();

    // The source fits but the month does not: the flags are dropped while the device id is kept,
    // which the question for July shows.
    calendar.SetMonthRecord("cam", "202405", flags({3}), false);
    EXPECT_FALSE(marked(viewport(), cellOf(3))) << "May's flags on June";
    calendar.showNextMonth();
    ASSERT_EQ(asks.count(), 1) << "the device was taken";
    EXPECT_EQ(asks.at(0), (QList<QVariant>{"cam", "202407", false}));
}

TEST_F(CalendarTest, aResetForgetsTheDeviceUntilItsAnswer)
{
    QSignalSpy asks(&calendar, &CalendarV2::sig_QueryMonthRecord);
    calendar.SetMonthRecord("old", "202406", flags({3}), false);
    calendar.ResetMonthRecord(false);
    EXPECT_FALSE(marked(viewport(), cellOf(3)));
    calendar.showNextMonth();
    EXPECT_EQ(asks.count(), 0) << "a turn before the new device's answer asks for no one";
}

TEST_F(CalendarTest, onlyTheUsersChoiceIsReportedAndHidesThePopup)
{
    QSignalSpy chosen(&calendar, &CalendarV2::sig_ChooseDate);
    // With choosing disabled, a date set by the program neither signals nor hides the calendar.
    // Callers switch it off around their own selections.
    calendar.SetChooseEnabled(false);
    calendar.setSelectedDate(QDate(2024, 6, 20));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(calendar.isVisible());

    calendar.SetChooseEnabled(true);
    uikit::click(view()->viewport(), Qt::LeftButton, cellOf(10).center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toDate(), QDate(2024, 6, 10));
    EXPECT_FALSE(calendar.isVisible());
}

TEST(CalendarLanguage, namesFollowTheSettingsLanguageAtConstruction)
{
    for (const QString& language : uikit::languages()) {
        SCOPED_TRACE(language.toStdString());
        // The language has to be in force before the calendar is built, since the names are taken
        // then. The fixture would build its calendar too early, hence a plain TEST.
        uikit::LanguageScope scope(language);
        CalendarV2 calendar;
        calendar.setSelectedDate(kJune15);
        calendar.show();
        auto* month = uikit::child<QToolButton>(&calendar, "qt_calendar_monthbutton");
        ASSERT_TRUE(month);
        EXPECT_EQ(month->text(), scope.english() ? "June" : "六月");
        EXPECT_EQ(calendar.locale().language(), scope.english() ? QLocale::English : QLocale::Chinese);
    }
}
