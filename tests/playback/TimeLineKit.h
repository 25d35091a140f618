#pragma once

// What the time-line, tool-bar and gallery programs share: the three device clocks the
// rows use, the day's daylight window as the bar builds it, moving the cursor with the
// mouse, and the time line's bar strip as pixels. GUI thread.

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimeZone>
#include <QVector>

#include "Common/DayLightUtils.h"
#include "UI/MainWindow/DisplayWidget/Playback/TimeInfo.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_TimeLine.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_TimeLineCursor.h"
#include "UiKit.h"

namespace timelinekit {

// A device's fixed-offset zone and its daylight-saving rules.
struct Clock {
    const char* sOffset;  // as the device reports it
    int nOffsetHours;
    const char* sDstBegin;
    const char* sDstEnd;
    QTimeZone zone() const { return QTimeZone(nOffsetHours * 3600); }
};
inline const Clock kChina{"+08:00", 8, "", ""};
inline const Clock kNewYork{"-05:00", -5, "M3.2.0/2", "M11.1.0/2"};
inline const Clock kSydney{"+10:00", 10, "M10.1.0/2", "M4.1.0/3"};

// Wall-clock time of the device's zone (standard time: the zone has no daylight saving).
inline QDateTime at(const Clock& clock, const QDate& day, int h, int m = 0, int s = 0)
{
    return QDateTime(day, QTime(h, m, s), clock.zone());
}

// Gives the line the day of a device: its daylight window of that year, the day, and
// the segments.
inline void showDay(UI_TimeLine& line, const Clock& clock, const QDate& day, const QVector<TimeInfo>& segments)
{
    const QDateTime begin = DayLightUtils::GetDstTransitionTime(clock.sDstBegin, day.year(), clock.zone());
    const QDateTime end = DayLightUtils::GetDstTransitionTime(clock.sDstEnd, day.year(), clock.zone());
    line.SetDayLightTime(begin, end);
    line.SetShownDay(day, clock.zone());
    line.SetDataTimeInfoVec(segments);
}

inline TimeInfo segment(const QDateTime& begin, const QDateTime& end, int nType = 0)
{
    TimeInfo info;
    info.beginTime = begin;
    info.endTime = end;
    info.recordType = nType;
    return info;
}

inline UI_TimeLineCursor* cursorOf(UI_TimeLine& line)
{
    return line.findChild<UI_TimeLineCursor*>();
}

// Global x of the cursor's centre line.
inline int cursorGlobalX(UI_TimeLine& line)
{
    return cursorOf(line)->mapToGlobal(QPoint(5, 0)).x();
}

// Presses the cursor dx px right of its centre line, moves the mouse to global x and,
// unless told otherwise, releases it there.
inline void dragCursor(UI_TimeLine& line, int dx, int nGlobalX, bool bRelease = true)
{
    UI_TimeLineCursor* cursor = cursorOf(line);
    const QPoint press(5 + dx, 20);
    const int y = cursor->mapToGlobal(press).y();
    QTest::mousePress(cursor, Qt::LeftButton, Qt::NoModifier, press);
    uikit::drag(cursor, cursor->mapFromGlobal(QPoint(nGlobalX, y)));
    if (bRelease)
        QTest::mouseRelease(cursor, Qt::LeftButton, Qt::NoModifier, cursor->mapFromGlobal(QPoint(nGlobalX, y)));
}

// The line as painted, without its cursor, on black.
inline QImage render(QWidget& line)
{
    QImage image(line.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    line.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The bar strip (the bottom six rows) of an image.
inline QImage barStrip(const QImage& image)
{
    return image.copy(0, image.height() - 6, image.width(), 6);
}

}  // namespace timelinekit
