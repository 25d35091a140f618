// The day's time line as a user sees and drives it: units and labels of ordinary and
// daylight-saving days, the cursor following playback, zoom and scroll, seeks by dragging
// the cursor, and the bars as pixels. Devices in three fixed zones; the program runs under
// three computer zones with the same results.

#include <cmath>
#include <cstdint>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "PaintCounter.h"
#include "TimeLineKit.h"

using namespace timelinekit;

namespace {

// At this width a 24-unit day gets 27 px a unit, a 23-unit day 29 and a 25-unit day 26. These
// match (700 - 2 * 15) / units with the remainder dropped. Most pixel numbers below rest on them,
// so another width means working them out again.
constexpr int kWidth = 700;
// The bar strip takes the bottom six rows, y 63 to 68, so the presses at y 60 in the scroll test
// land just above it.
constexpr int kHeight = 69;

// The start and end days have to agree with the rules in the Clock constants. M3.2.0/2, for
// instance, is the second Sunday of March at 02:00, which in 2024 is 10 March. Changing the year
// means looking these dates up again.
const QDate kMay1(2024, 5, 1);
const QDate kUsStart(2024, 3, 10);
const QDate kUsEnd(2024, 11, 3);
const QDate kUsSummer(2024, 7, 1);
const QDate kAuStart(2024, 10, 6);
const QDate kAuEnd(2024, 4, 7);
// In the southern zone the window's begin (October 2024) lies after its end (April 2024), so this
// January day is inside a window that wraps around the new year.
const QDate kAuSummer(2024, 1, 15);

// Each test gets a fresh line at the default zoom and with no position. The rows within one test
// share that line, so a row has to set again whatever it relies on.
class TimeLineTest : public ::testing::Test {
protected:
    // The line must really be on screen, because the tests ask whether the cursor is visible and
    // count paints. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        line.resize(kWidth, kHeight);
        line.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&line));
    }

    // A day with one recording over all of it, so the cursor shows.
    void showWholeDay(const Clock& clock, const QDate& day)
    {
        // The recording starts at 22:00 because a day inside the daylight window begins at 23:00
        // standard time of the day before. Starting at 00:00 would leave that first hour
        // uncovered.
        showDay(line, clock, day, {segment(at(clock, day.addDays(-1), 22), at(clock, day.addDays(1), 2))});
    }

    // Moves the cursor to a playback position given as the device's standard wall clock;
    // the displayed time is an hour later inside the daylight window.
    void play(const Clock& clock, const QDateTime& real, bool bDaylight = false)
    {
        // The line takes both times: the displayed wall clock, and the real instant in
        // milliseconds. Only the first is shifted, so 11:00 standard in summer is passed as 12:00
        // with the instant of 11:00.
        line.SetCurTime(real.addSecs(bDaylight ? 3600 : 0), real.toMSecsSinceEpoch());
    }

    // This is the left edge of the cursor widget, 5 px left of its centre line. A time n px after
    // the day's start therefore gives 15 + n - 5, and the cursor at the very start gives 10.
    int cursorChildX() { return cursorOf(line)->x(); }

    UI_TimeLine line;
};

}  // namespace

// On a start day the label of the skipped hour is missing, and on an end day the repeated hour is
// labelled twice. The US end day repeats 01:00 and the Sydney one 02:00, since their rules switch
// at 02:00 and 03:00 daylight time.
TEST_F(TimeLineTest, unitsUnitWidthAndLabelsFollowTheDay)
{
    struct Row {
        const char* what;
        const Clock& clock;
        QDate day;
        int nUnits;
        int nUnitWidth;
        QStringList firstLabels;
    };
    const Row rows[] = {
        {"ordinary day", kChina, kMay1, 24, 27, {"00:00", "01:00", "02:00", "03:00"}},
        {"US summer day", kNewYork, kUsSummer, 24, 27, {"00:00", "01:00", "02:00", "03:00"}},
        {"US start day", kNewYork, kUsStart, 23, 29, {"00:00", "01:00", "03:00", "04:00"}},
        {"US end day", kNewYork, kUsEnd, 25, 26, {"00:00", "01:00", "01:00", "02:00"}},
        {"Sydney start day", kSydney, kAuStart, 23, 29, {"00:00", "01:00", "03:00", "04:00"}},
        {"Sydney end day", kSydney, kAuEnd, 25, 26, {"00:00", "01:00", "02:00", "02:00"}},
        {"Sydney summer day", kSydney, kAuSummer, 24, 27, {"00:00", "01:00", "02:00", "03:00"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        showWholeDay(row.clock, row.day);
        EXPECT_EQ(line.dayUnits(), row.nUnits);
        EXPECT_EQ(line.unitWidth(), row.nUnitWidth);
        const QStringList labels = line.tickTexts();
        ASSERT_EQ(labels.size(), row.nUnits + 3);  // ticks -1 to units + 1
        // Index 0 holds tick -1, left of the day, so the day's own labels start at index 1 and
        // tick n is found at index n + 1.
        EXPECT_EQ(labels.mid(1, 4), row.firstLabels);
        EXPECT_EQ(labels.at(row.nUnits + 1), "00:00") << "the day's end";
    }
}

// The place depends on real elapsed time and not on the displayed hour. Noon is 12 hours in on an
// ordinary day, 11 on the short day and 13 on the long one, whose midnight was 23:00 standard
// time.
TEST_F(TimeLineTest, cursorStandsAtTheRealSecondsSinceLocalMidnight)
{
    struct Row {
        const char* what;
        const Clock& clock;
        QDate day;
        QDateTime real;  // standard wall clock of the device
        bool bDaylight;
        int nChildX;
    };
    const Row rows[] = {
        // 12:00 of 24 units of 27 px: 324 px from the day start at 15, centre line 5 px in.
        {"noon of an ordinary day", kChina, kMay1, at(kChina, kMay1, 12), false, 334},
        {"summer noon, day from 23:00 standard", kNewYork, kUsSummer, at(kNewYork, kUsSummer, 11), true, 334},
        {"southern summer noon", kSydney, kAuSummer, at(kSydney, kAuSummer, 11), true, 334},
        {"noon of the 23-hour day: 11 h of 29 px", kNewYork, kUsStart, at(kNewYork, kUsStart, 11), true, 329},
        {"noon of the 25-hour day: 13 h of 26 px", kNewYork, kUsEnd, at(kNewYork, kUsEnd, 12), false, 348},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        showWholeDay(row.clock, row.day);
        play(row.clock, row.real, row.bDaylight);
        EXPECT_TRUE(cursorOf(line)->isVisible());
        EXPECT_EQ(cursorChildX(), row.nChildX);
    }
}

// At 10:00 the cursor is 10 units of 27 px in. With half-hour units the same time is 20 units in,
// so the view has to scroll by 10 units to hold the cursor still, and the first label becomes 10
// half hours, 05:00.
TEST_F(TimeLineTest, zoomKeepsTheCursorWhereItIsOnScreen)
{
    showWholeDay(kChina, kMay1);
    play(kChina, at(kChina, kMay1, 10));
    ASSERT_EQ(cursorChildX(), 15 + 270 - 5);

    line.setTimeInterval(false);
    EXPECT_EQ(line.intervalSeconds(), 1800);
    EXPECT_EQ(line.scrollX(), -10 * 27);
    EXPECT_EQ(cursorChildX(), 15 + 270 - 5);
    EXPECT_EQ(line.tickTexts().at(1), "05:00");

    line.setTimeInterval(true);
    EXPECT_EQ(line.intervalSeconds(), 3600);
    // With hour units the whole day fits the line again, so nothing is left to scroll.
    EXPECT_EQ(line.scrollX(), 0);
    EXPECT_EQ(cursorChildX(), 15 + 270 - 5);
}

// With 60 s units a 24-hour day has 1,440 units and 24 of them are in view, which leaves 1,416 =
// 24 * 59 to scroll. The view at the border then begins 24 minutes before midnight, at 23:36. The
// short and long days show 23 and 25 minutes in the same way.
TEST_F(TimeLineTest, scrollReachesTheLastUnitOfEveryDayAndNoFurther)
{
    struct Row {
        const char* what;
        const Clock& clock;
        QDate day;
        int nBorder;            // -(units of the day at 60 s - units in view) unit widths
        const char* firstLabel; // the first unit in view at the border
    };
    const Row rows[] = {
        {"24 units", kChina, kMay1, -27 * 24 * 59, "23:36"},
        {"23 units", kNewYork, kUsStart, -29 * 23 * 59, "23:37"},
        {"25 units", kNewYork, kUsEnd, -26 * 25 * 59, "23:35"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        showWholeDay(row.clock, row.day);
        // Four steps lead from 3600 s, by way of 1800 s, to 60 s a unit.
        for (int i = 0; i < 4; ++i)
            line.setTimeInterval(false);
        ASSERT_EQ(line.intervalSeconds(), 60);
        // The press goes to the line itself and not to its cursor, which makes the drag scroll the
        // view instead of seeking.
        QTest::mousePress(&line, Qt::LeftButton, Qt::NoModifier, QPoint(600, 60));
        uikit::drag(&line, QPoint(-100000, 60));
        EXPECT_EQ(line.scrollX(), row.nBorder);
        const QStringList labels = line.tickTexts();
        EXPECT_EQ(labels.at(1), row.firstLabel);
        EXPECT_EQ(labels.at(line.dayUnits() + 1), "00:00") << "the day's end at the right edge";
        // The button is still held from the press above, so this is the same drag turning round,
        // and the far distance has to stop at the day's start too.
        uikit::drag(&line, QPoint(100000, 60));
        EXPECT_EQ(line.scrollX(), 0) << "back to the day's start";
        QTest::mouseRelease(&line, Qt::LeftButton, Qt::NoModifier, QPoint(100000, 60));
    }
}

// At 40 px a unit's width truncates to 0, and with that no pixel can be turned into a time. The
// zoom must stay at 3600 s and the drag must send no seek.
TEST_F(TimeLineTest, aLineTooNarrowForAPixelAUnitPaintsNothingAndTakesNoZoomOrSeek)
{
    line.resize(40, kHeight);
    showWholeDay(kChina, kMay1);
    play(kChina, at(kChina, kMay1, 12));
    QSignalSpy seeks(&line, &UI_TimeLine::sig_SeekTo);

    EXPECT_EQ(line.unitWidth(), 0);
    QImage blank(line.size(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::black);
    EXPECT_EQ(render(line), blank);
    EXPECT_FALSE(cursorOf(line)->isVisible());
    line.setTimeInterval(false);
    EXPECT_EQ(line.intervalSeconds(), 3600);
    dragCursor(line, 0, cursorGlobalX(line) + 10);
    EXPECT_EQ(seeks.count(), 0);

    // No new position is sent here. The line has to keep the last one while it is too narrow and
    // place the cursor from it once there is room: 15 + 12 * 27 - 5 = 334.
    line.resize(kWidth, kHeight);
    EXPECT_EQ(line.unitWidth(), 27);
    EXPECT_EQ(cursorChildX(), 334) << "the cursor comes back at its time";
}

// The 250 positions run from 0 to 9,960 ms after 08:00, which touches ten different seconds and so
// allows ten paints.
TEST_F(TimeLineTest, positionsRepaintOncePerSecondAndNotAtAllWhileDragging)
{
    showWholeDay(kChina, kMay1);
    const qint64 start = at(kChina, kMay1, 8).toMSecsSinceEpoch();
    PaintCounter counter(&line);
    for (int i = 0; i < 250; ++i) {  // 25 a second for 10 s
        const qint64 ms = start + i * 40;
        line.SetCurTime(QDateTime::fromMSecsSinceEpoch(ms, kChina.zone()), ms);
        // Events are handled after every position, because Qt merges pending updates into one
        // paint and a needless repaint would otherwise go uncounted.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 10);

    // The cursor is pressed and left held, so the line stays in its dragging state through the
    // loop below.
    dragCursor(line, 0, cursorGlobalX(line), false);
    QCoreApplication::processEvents();
    const int x = cursorChildX();
    // The press and the move may have painted, so the count starts anew.
    counter.paints = 0;
    for (int i = 0; i < 50; ++i) {
        // These positions are a whole second apart and begin past the ones already played, so each
        // would move or repaint the line if dragging did not hold it back.
        const qint64 ms = start + 20000 + i * 1000;
        line.SetCurTime(QDateTime::fromMSecsSinceEpoch(ms, kChina.zone()), ms);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(cursorChildX(), x);
    QTest::mouseRelease(cursorOf(line), Qt::LeftButton, Qt::NoModifier, QPoint(5, 20));
}

// At 60 s a unit the view spans 24 minutes. A position beyond the right edge scrolls the view
// until the cursor stands on that edge, where tick 24 (index 25) carries its time. A position
// before the left edge does the same there, with the cursor at 15 - 5 = 10.
TEST_F(TimeLineTest, zoomedInTheCursorPushesTheViewAtEitherEdge)
{
    showWholeDay(kChina, kMay1);
    for (int i = 0; i < 4; ++i)
        line.setTimeInterval(false);
    ASSERT_EQ(line.intervalSeconds(), 60);
    const int nRightChildX = 15 + 24 * 27 - 5;

    play(kChina, at(kChina, kMay1, 10));
    EXPECT_EQ(cursorChildX(), nRightChildX);
    EXPECT_EQ(line.tickTexts().at(25), "10:00");
    play(kChina, at(kChina, kMay1, 10, 1));
    EXPECT_EQ(cursorChildX(), nRightChildX);
    EXPECT_EQ(line.tickTexts().at(25), "10:01");
    play(kChina, at(kChina, kMay1, 9));
    EXPECT_EQ(cursorChildX(), 10);
    EXPECT_EQ(line.tickTexts().at(1), "09:00");
}

TEST_F(TimeLineTest, pausedAfterAResizeAClickOnTheCursorSeeksItsOwnTime)
{
    // At 47 px an hour, 12:00 falls on a whole pixel (564) while 15:20 does not (720.67), so the
    // second time shows the rounding. One pixel is worth about 76 s, which is the tolerance
    // allowed below.
    for (const QTime time : {QTime(12, 0), QTime(15, 20)}) {
        SCOPED_TRACE(time.toString().toStdString());
        // The row before left the line at 1171 px, and the resize under test has to start from the
        // usual width.
        line.resize(kWidth, kHeight);
        showWholeDay(kChina, kMay1);
        const QDateTime position(kMay1, time, kChina.zone());
        play(kChina, position);
        line.resize(1171, kHeight);
        ASSERT_EQ(line.unitWidth(), 47);
        QSignalSpy seeks(&line, &UI_TimeLine::sig_SeekTo);
        dragCursor(line, 0, cursorGlobalX(line));
        ASSERT_EQ(seeks.count(), 1);
        // Within the time of one pixel, which the cursor's place is rounded to.
        EXPECT_LE(std::llabs(seeks.at(0).at(0).toLongLong() - position.toSecsSinceEpoch()), 3600 / 47);
    }
}

// The scroll is kept in pixels, so a new unit width has to rescale it. 09:36 is 576 units in:
// 15,552 px at 27 px a unit but 27,072 at 47. An unchanged scroll would show about 05:30 at the
// left edge.
TEST_F(TimeLineTest, aResizeKeepsTheTimesOfTheScrolledView)
{
    showWholeDay(kChina, kMay1);
    for (int i = 0; i < 4; ++i)
        line.setTimeInterval(false);
    play(kChina, at(kChina, kMay1, 10));      // the view follows to 09:36 - 10:00
    play(kChina, at(kChina, kMay1, 9, 50));  // inside it: the view stays
    ASSERT_EQ(line.tickTexts().at(1), "09:36");
    ASSERT_EQ(cursorChildX(), 15 + 14 * 27 - 5);

    line.resize(1171, kHeight);
    EXPECT_EQ(line.tickTexts().at(1), "09:36");
    EXPECT_EQ(cursorChildX(), 15 + 14 * 47 - 5) << "the cursor at its time, 14 units into the view";
}

TEST_F(TimeLineTest, draggingTheCursorSeeksTheTimeUnderIt)
{
    struct Row {
        int nPixels;
        qint64 nSeconds;  // after 12:00
    };
    // At 27 px an hour, 13 px are 13 * 3600 / 27 = 1733.3 s, cut to 1733. The row of 0 px is a
    // plain click, which still seeks, to the cursor's own time.
    const Row rows[] = {{27, 3600}, {13, 1733}, {0, 0}, {-27, -3600}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nPixels);
        showWholeDay(kChina, kMay1);
        play(kChina, at(kChina, kMay1, 11));  // a new second, so that 12:00 places the cursor again
        play(kChina, at(kChina, kMay1, 12));
        QSignalSpy seeks(&line, &UI_TimeLine::sig_SeekTo);
        dragCursor(line, 0, cursorGlobalX(line) + row.nPixels);
        ASSERT_EQ(seeks.count(), 1);
        EXPECT_EQ(seeks.at(0).at(0).toLongLong(), at(kChina, kMay1, 12).toSecsSinceEpoch() + row.nSeconds);
    }
}

// A release outside the day is moved to the nearest second that belongs to it. At the end that is
// 23:59:59, because 00:00 would already be the next day.
TEST_F(TimeLineTest, seeksPastTheDayStopAtItsLimitsAndAreLogged)
{
    struct Row {
        const char* what;
        int nStartHour;
        int nPressDx;     // right of the cursor's centre line
        int nReleaseDx;   // from the line's day start (negative) or its end (positive)
        QDateTime expected;
        const char* log;
    };
    const Row rows[] = {
        {"before the start", 0, 3, -100, at(kChina, kMay1, 0), "nowTime over left Limit. "},
        {"after the end", 23, 0, 100, at(kChina, kMay1, 23, 59, 59), "nowTime over Right Limit. "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        showWholeDay(kChina, kMay1);
        play(kChina, at(kChina, kMay1, row.nStartHour));
        QSignalSpy seeks(&line, &UI_TimeLine::sig_SeekTo);
        const int nStart = line.mapToGlobal(QPoint(15, 0)).x();
        // The sign of nReleaseDx picks the edge it is counted from: -100 is 100 px left of the
        // day's start, and 100 is 100 px right of the end of its 24 units.
        const int nRelease = row.nReleaseDx < 0 ? nStart + row.nReleaseDx : nStart + 24 * 27 + row.nReleaseDx;
        dragCursor(line, row.nPressDx, nRelease);
        ASSERT_EQ(seeks.count(), 1);
        EXPECT_EQ(seeks.at(0).at(0).toLongLong(), row.expected.toSecsSinceEpoch());
        EXPECT_TRUE(testsupport::logContains(row.log));
    }
}

// Three units right of 12:00 is 15:00, past the range's end at 14:00, so the release is reported
// and no seek is sent.
TEST_F(TimeLineTest, aReleasePastTheRecordedRangeOnlyReportsIt)
{
    showWholeDay(kChina, kMay1);
    line.setTimeRange(at(kChina, kMay1, 0), at(kChina, kMay1, 14));
    play(kChina, at(kChina, kMay1, 12));
    QSignalSpy seeks(&line, &UI_TimeLine::sig_SeekTo);
    QSignalSpy overRange(&line, &UI_TimeLine::sig_OverRange);

    dragCursor(line, 0, cursorGlobalX(line) + 3 * 27);
    EXPECT_EQ(overRange.count(), 1);
    EXPECT_EQ(seeks.count(), 0);
    EXPECT_TRUE(testsupport::logContains("Darg Cursor over EndTime Range. Playback pause."));

    // The cursor has stayed at 15:00, where it was released, so one unit back is exactly 14:00.
    // That this seeks shows that the end of the range still belongs to it.
    dragCursor(line, 0, cursorGlobalX(line) - 27);
    EXPECT_EQ(overRange.count(), 1);
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks.at(0).at(0).toLongLong(), at(kChina, kMay1, 14).toSecsSinceEpoch());
}

// The last unit must lead to the displayed hour from 23:00 on, whether the day has 23 or 25 units.
// Counting a fixed 24 hours from midnight would miss it on both kinds of day.
TEST_F(TimeLineTest, theLastUnitOfEachDaylightDayCanBeSought)
{
    struct Row {
        const char* what;
        const Clock& clock;
        QDate day;
    };
    const Row rows[] = {
        {"US start day", kNewYork, kUsStart},
        {"US end day", kNewYork, kUsEnd},
        {"Sydney start day", kSydney, kAuStart},
        {"Sydney end day", kSydney, kAuEnd},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        showWholeDay(row.clock, row.day);
        const QDateTime begin = DayLightUtils::GetDstTransitionTime(row.clock.sDstBegin, 2024, row.clock.zone());
        const QDateTime end = DayLightUtils::GetDstTransitionTime(row.clock.sDstEnd, 2024, row.clock.zone());
        // The device's displayed wall clock of a seek.
        const auto local = [&](qlonglong secs) {
            // A seek carries real seconds, which the fixed-offset zone turns into standard time.
            // The hour is added only inside the window, so on the US start day 22:59:59 standard
            // reads as 23:59:59.
            const QDateTime t = QDateTime::fromSecsSinceEpoch(secs, row.clock.zone());
            return DayLightUtils::IsInDstWindow(t, begin, end) ? t.addSecs(3600) : t;
        };
        const int nUnits = line.dayUnits();
        const int nUnit = line.unitWidth();
        const int nStart = line.mapToGlobal(QPoint(15, 0)).x();
        QSignalSpy seeks(&line, &UI_TimeLine::sig_SeekTo);

        line.SetCurTime(at(row.clock, row.day, 6), at(row.clock, row.day, 6).toMSecsSinceEpoch());
        // This aims at the middle of the last unit. On the US start day that is 22 * 29 + 14 = 652
        // px, about 22 h 29 min after midnight, which is displayed as 23:29 since the clock has
        // gone forward.
        dragCursor(line, 0, nStart + (nUnits - 1) * nUnit + nUnit / 2);
        ASSERT_EQ(seeks.count(), 1);
        const QDateTime inside = local(seeks.at(0).at(0).toLongLong());
        EXPECT_EQ(inside.date(), row.day);
        EXPECT_GE(inside.time(), QTime(23, 0)) << inside.toString().toStdString();

        dragCursor(line, 0, nStart + nUnits * nUnit + 50);
        // The spy keeps the first seek, so the second one is at index 1.
        ASSERT_EQ(seeks.count(), 2);
        EXPECT_EQ(local(seeks.at(1).at(0).toLongLong()), QDateTime(row.day, QTime(23, 59, 59), row.clock.zone()));
    }
}

// The blue bar covers x 285 to 339 and the orange one 312 to 366. The samples therefore meet blue
// alone, both, orange alone and neither.
TEST_F(TimeLineTest, typeOneBarsAreDrawnOrangeOverTheBlueOnes)
{
    showDay(line, kChina, kMay1,
            {segment(at(kChina, kMay1, 10), at(kChina, kMay1, 12), 0),
             segment(at(kChina, kMay1, 11), at(kChina, kMay1, 13), 1)});
    const QImage strip = barStrip(render(line));
    const QColor blue("#295EE5"), orange("#FF801F");
    EXPECT_EQ(strip.pixelColor(300, 2), blue) << "10:33";
    EXPECT_EQ(strip.pixelColor(325, 2), orange) << "11:29, where both lie";
    EXPECT_EQ(strip.pixelColor(350, 2), orange) << "12:24";
    EXPECT_NE(strip.pixelColor(370, 2), orange) << "13:11";
    EXPECT_NE(strip.pixelColor(370, 2), blue);
}

// The bar crosses the skipped hour, yet it is three units long, because its length comes from real
// time and not from the labels.
TEST_F(TimeLineTest, aBarOfTheStartDayCoversItsUnitsOfThatDay)
{
    // 01:00 to 04:00 standard time of the 23-unit day: three units of 29 px from 15 + 29.
    showDay(line, kNewYork, kUsStart, {segment(at(kNewYork, kUsStart, 1), at(kNewYork, kUsStart, 4))});
    const QImage strip = barStrip(render(line));
    const QColor blue("#295EE5");
    // The samples stand on either side of both edges. The bar begins at pixel 44 and its last
    // pixel is 44 + 87 = 131, since the pixel of the end time belongs to the bar.
    EXPECT_NE(strip.pixelColor(43, 2), blue);
    EXPECT_EQ(strip.pixelColor(44, 2), blue);
    EXPECT_EQ(strip.pixelColor(44 + 3 * 29, 2), blue);
    EXPECT_NE(strip.pixelColor(45 + 3 * 29, 2), blue);
}

// Thousands of bars, drawn as runs of visible ones, look exactly like every bar drawn on
// its own by the formula: seconds from the real day start, over the unit, times the unit
// width, plus the scroll, truncated; the pixels from 15 + begin to 15 + end of the bottom
// six rows.
TEST_F(TimeLineTest, aDayOfThousandsOfBarsLooksLikeEveryBarDrawnOnItsOwn)
{
    struct Row {
        const char* what;
        const Clock& clock;
        QDate day;
        // The 25-unit day starts while daylight time still holds, so its midnight is 23:00
        // standard time of the day before, hence -1. The 23-unit day starts before its change,
        // hence 0.
        int nDayStartHour;  // of the device's standard clock, from the day's 00:00
    };
    const Row rows[] = {
        {"ordinary day", kChina, kMay1, 0},
        {"23-unit day", kNewYork, kUsStart, 0},
        {"25-unit day", kNewYork, kUsEnd, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QDateTime dayStart = at(row.clock, row.day, 0).addSecs(row.nDayStartHour * 3600);
        // 1,440 recordings of 0 to 149 s from each minute on, some overlapping, a few
        // outside the day, one in five of type 1.
        QVector<TimeInfo> segments;
        // The fixed seed is set anew for each row, so a failure can be repeated. The
        // multiplication relies on unsigned arithmetic wrapping at 32 bits.
        std::uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short periods, so they are dropped
            // before the value is cut to 0 to 999.
            return (seed >> 8) % 1000;
        };
        for (int i = -2; i < 1440 + 60; i += (i < 1440 ? 1 : 20)) {
            const QDateTime begin = dayStart.addSecs(i * 60 + next() % 30);
            segments.push_back(segment(begin, begin.addSecs(next() % 150), next() % 5 == 0 ? 1 : 0));
        }
        showDay(line, row.clock, row.day, segments);

        for (int nZoom = 0; nZoom < 5; ++nZoom) {
            // Once the line is zoomed in, each of these hours brings another part of the day into
            // view, so the drawing is compared at several scroll positions.
            for (const int nHour : {6, 12, 23}) {
                line.SetCurTime(dayStart.addSecs(nHour * 3600), dayStart.addSecs(nHour * 3600).toMSecsSinceEpoch());
                // Unit width, interval and scroll are read from the line, so this test judges the
                // drawing alone. They are doubles because the formula below must not divide as
                // integers.
                const double unit = line.unitWidth(), interval = line.intervalSeconds(), scroll = line.scrollX();
                QImage expected(line.size(), QImage::Format_ARGB32_Premultiplied);
                // The band is translucent, so its final colour depends on what lies under it. Both
                // images have to start from the same black that render() uses.
                expected.fill(Qt::black);
                {
                    QPainter painter(&expected);
                    const int h = line.height();
                    const QColor band(10, 52, 158, 70);
                    painter.setPen(band);
                    painter.setBrush(band);
                    painter.drawRect(0, h - 6, line.width(), h);
                    // Type 1 is drawn in a second pass, so orange ends up on top wherever the bars
                    // overlap, whatever their order in the list. Any type other than 1 counts as
                    // blue.
                    for (const int nType : {0, 1}) {
                        const QColor color(nType == 1 ? "#FF801F" : "#295EE5");
                        for (const TimeInfo& info : segments) {
                            if ((info.recordType == 1) != (nType == 1))
                                continue;
                            const auto x = [&](const QDateTime& t) {
                                // Truncation goes towards zero, so -0.5 becomes 0 where rounding
                                // down would give -1. At 3600 s and 27 px, a bar from 0 to 90 s
                                // ends at 0.675, cut to 0, and still fills one pixel because both
                                // its ends are included.
                                return int(std::trunc(dayStart.secsTo(t) / interval * unit + scroll));
                            };
                            // The pixels of the outlined rectangle (15 + xb, h - 6, xe - xb, 5).
                            painter.fillRect(QRect(QPoint(15 + x(info.beginTime), h - 6), QPoint(15 + x(info.endTime), h - 1)), color);
                        }
                    }
                }
                // Only the strip is compared, as the expected image has no ticks or labels.
                const QImage shown = barStrip(render(line));
                const QImage wanted = barStrip(expected);
                if (shown != wanted) {
                    // The search goes row by row from the top and stops at the first pixel that
                    // differs. The failure is not fatal, so the remaining hours and zooms are
                    // still checked.
                    QPoint first(-1, -1);
                    for (int y = 0; y < shown.height() && first.x() < 0; ++y)
                        for (int x = 0; x < shown.width() && first.x() < 0; ++x)
                            if (shown.pixel(x, y) != wanted.pixel(x, y))
                                first = QPoint(x, y);
                    uikit::savePng(shown, QString("bars_%1_%2_shown.png").arg(nZoom).arg(nHour));
                    uikit::savePng(wanted, QString("bars_%1_%2_expected.png").arg(nZoom).arg(nHour));
                    ADD_FAILURE() << "zoom " << interval << " s, scroll " << scroll << ", cursor at " << nHour
                                  << " h: first difference at " << first.x() << ", " << first.y() << ": "
                                  << QColor(shown.pixel(first)).name().toStdString() << " for "
                                  << QColor(wanted.pixel(first)).name().toStdString() << "\n" << [&] {
                                         // The message draws the surroundings of the first
                                         // difference as text: six rows, with a pair of letters
                                         // for each pixel, the shown one first and the expected
                                         // one second. A pair such as "b." is a blue pixel that
                                         // should not be there.
                                         std::string rows;
                                         for (int y = 0; y < 6; ++y) {
                                             for (int x = std::max(0, first.x() - 20); x < first.x() + 40; ++x) {
                                                 // The blue part 0xE5 of #295EE5 and the red part
                                                 // 0xFF of #FF801F are enough to tell the two bar
                                                 // colours from each other and from the dark band.
                                                 const auto c = [](QRgb p) { return qBlue(p) == 0xE5 ? 'b' : qRed(p) == 0xFF ? 'o' : '.'; };
                                                 rows += c(shown.pixel(x, y));
                                                 rows += c(wanted.pixel(x, y));
                                                 rows += ' ';
                                             }
                                             rows += '\n';
                                         }
                                         return rows;
                                     }();
                }
            }
            // Zooming in only after all three hours gives each zoom level the full set of
            // comparisons, beginning with the level the row starts at.
            line.setTimeInterval(false);
        }
    }
}
