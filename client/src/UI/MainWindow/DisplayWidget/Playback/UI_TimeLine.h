#pragma once

// The strip under the playback tool bar: one day of a device's recordings as bars (type 1
// orange over the others' blue), an hour-or-finer scale with labels and a cursor at the
// playback position. Releasing a dragged (or clicked) cursor asks for a seek to the time
// under it, or reports a time past the recorded range. Five zoom steps, 60 s to 3600 s a
// unit; a zoomed line scrolls by dragging it. The day on which daylight saving starts has
// 23 hour units, the day on which it ends 25.
//
// Every time is in the shown day's fixed-offset device zone; the computer's own zone and
// clock are never consulted. The paint data are built when an input changes (segments,
// day, daylight window, zoom, scroll, size, position), never in paintEvent, so one
// position costs one paint. Only bars that can show are looked at, and bars of one colour
// that touch in pixels are drawn as one rectangle: a paint costs what the width holds,
// not what the day recorded. GUI thread.

#include <vector>

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QRect>
#include <QStringList>
#include <QTimeZone>
#include <QVector>
#include <QWidget>

#include "UI/MainWindow/DisplayWidget/Playback/TimeInfo.h"

class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QWheelEvent;
class UI_TimeLineCursor;

class UI_TimeLine final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_TimeLine)

public:
    explicit UI_TimeLine(QWidget* parent = nullptr);
    ~UI_TimeLine() override;

    // The day's segments; repaints. An empty vector also zooms out to 3600 s a unit,
    // scrolls back and hides the cursor.
    void SetDataTimeInfoVec(const QVector<TimeInfo>& vec);
    // A seek past `end` is refused with sig_OverRange; the begin is only logged.
    void setTimeRange(const QDateTime& begin, const QDateTime& end);
    // Daylight-saving start and end of the shown day's year (invalid: none).
    void SetDayLightTime(const QDateTime& begin, const QDateTime& end);
    // The day shown and the device zone, given with each day's segments so that the bars
    // never wait for a playback position.
    void SetShownDay(const QDate& day, const QTimeZone& zone);
    // A playback position: `time` is the device's displayed time (its date is the day
    // shown), positionMs the real instant in milliseconds since the epoch. Ignored while
    // a drag is under way; the cursor moves only when the whole second changes.
    void SetCurTime(const QDateTime& time, qint64 positionMs);
    // One zoom step: true coarser (toward 3600 s a unit), false finer (toward 60 s).
    void setTimeInterval(bool bAdd);

    // What the line shows.
    int unitWidth() const { return m_nUnitWidth; }
    int dayUnits() const { return 24 + m_nDayAdjust; }
    int intervalSeconds() const { return m_IntervalType; }
    int scrollX() const { return m_MoveX; }
    // The label texts, from tick -1 on; empty while nothing is painted.
    QStringList tickTexts() const { return m_TickTexts; }

signals:
    // The cursor was released at a time inside the day and the recorded range (seconds
    // since the epoch).
    void sig_SeekTo(qlonglong qtime);
    // The cursor was released past the recorded range.
    void sig_OverRange();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnCursorMoving(bool bMoving);
    void OnCursorMove();

private:
    // The bars of one colour as seconds from the day start, ascending by begin, with the
    // running maximum of the ends, so the visible ones are found by binary search.
    struct BarGroup {
        std::vector<double> begins;
        std::vector<double> ends;
        std::vector<double> maxEnds;
    };
    // What the bars and labels were last built for.
    struct LayoutKey {
        int nUnitWidth = -1, nMoveX = 0, nInterval = 0, nWidth = 0, nHeight = 0;
        quint64 nDayGeneration = 0;
        bool operator==(const LayoutKey& o) const;
    };

    QDateTime inZone(const QDateTime& t) const;
    void updateDay();
    void updateSpans();
    void layoutPicture();
    void applyUnitWidth(int nUnitWidth);
    void followCursor(int& x);
    void updateBorders(bool bLog);
    // Keeps the scroll inside the borders: -1 when it was past the right one, 1 past the
    // left one, 0 inside.
    int clampScroll();
    void setCursorX(int x);
    int cursorPixels() const;
    int barX(double seconds) const;
    void buildBars(const BarGroup& group, QVector<QRect>& rects) const;
    void buildTicks();
    QString tickText(qint64 secondsOfDay) const;
    void seekToCursor();

    QVector<TimeInfo> m_vecTimeInfo;
    QDateTime m_CurTime;  // its date is the day shown, its zone the zone used throughout
    int m_IntervalType = 3600;
    int m_nUnitWidth = 0;
    int m_nLeftMargin = 0;
    int m_MoveX = 0;
    int m_nLastMoveX = 0;
    int m_LeftBorder = 0;
    int m_RightBorder = 0;
    bool m_bMoving = false;
    int m_nPressX = 0;
    int m_nCursorX = 0;
    int m_nCursorPressX = 0;
    int m_nCursorPressPos = 0;
    QDateTime m_DayLightBegin;
    QDateTime m_DayLightEnd;
    QDateTime m_EndRange;
    qint64 m_nLastPosMs = 0;
    UI_TimeLineCursor* m_Cursor = nullptr;

    // Derived from the inputs above.
    double m_dCursorSec = 0;  // the cursor's time, seconds from the day start
    bool m_bCursorShown = false;
    int m_nDayAdjust = 0;     // -1 on the day daylight saving starts, +1 on the day it ends
    QDateTime m_DayStart;     // the real instant of local midnight
    QDateTime m_BeginInZone;  // the daylight bounds in the day's zone
    QDateTime m_EndInZone;
    quint64 m_nDayGeneration = 0;
    int m_nBorderUnits = 0;
    BarGroup m_Blue;
    BarGroup m_Orange;

    // Paint data.
    bool m_bPaintable = false;
    LayoutKey m_LaidOut;
    QVector<QRect> m_BlueRects;
    QVector<QRect> m_OrangeRects;
    QVector<int> m_TickX;
    QStringList m_TickTexts;
    QFont m_LabelFont;
};
