#include "UI/MainWindow/DisplayWidget/Playback/UI_TimeLine.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QWheelEvent>

#include <glog/logging.h>

#include "Common/DayLightUtils.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_TimeLineCursor.h"

namespace {

constexpr int kMargin = 15;         // x of the day start when not scrolled
constexpr int kCursorCentre = 5;    // the cursor picture's centre line from its left edge
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;
constexpr int kIntervals[] = {60, 300, 600, 1800, 3600};
const QColor kBandColor(10, 52, 158, 70);
const QColor kBlueColor(QStringLiteral("#295EE5"));
const QColor kOrangeColor(QStringLiteral("#FF801F"));
const QColor kTickColor(QStringLiteral("#FFFFFF"));

// The zoom's scroll log is written at the first call and every 50th one after it, counted
// over all time lines.
int g_nZoomCalls = 0;

std::string text(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
}

const char* clampNote(int side)
{
    return side < 0 ? " over Right" : side > 0 ? " over Left" : "";
}

}  // namespace

bool UI_TimeLine::LayoutKey::operator==(const LayoutKey& o) const
{
    return nUnitWidth == o.nUnitWidth && nMoveX == o.nMoveX && nInterval == o.nInterval && nWidth == o.nWidth &&
           nHeight == o.nHeight && nDayGeneration == o.nDayGeneration;
}

UI_TimeLine::UI_TimeLine(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UI_TimeLine"));
    resize(659, 69);
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_LabelFont.setFamily(QStringLiteral("微软雅黑"));
    m_LabelFont.setPixelSize(10);

    m_Cursor = new UI_TimeLineCursor(this);
    m_Cursor->setFixedSize(11, 40);
    m_Cursor->move(0, 0);
    m_Cursor->hide();
    connect(m_Cursor, &UI_TimeLineCursor::sig_CursorbMoving, this, &UI_TimeLine::OnCursorMoving);
    connect(m_Cursor, &UI_TimeLineCursor::sig_CursorMove, this, &UI_TimeLine::OnCursorMove);
}

UI_TimeLine::~UI_TimeLine() = default;

// ---- inputs -----------------------------------------------------------------------------

void UI_TimeLine::SetDataTimeInfoVec(const QVector<TimeInfo>& vec)
{
    m_vecTimeInfo = vec;
    if (vec.isEmpty()) {
        m_IntervalType = kSecondsPerHour;
        m_MoveX = 0;
        m_nLastMoveX = 0;
        m_bCursorShown = false;
        updateBorders(false);
    }
    LOG(INFO) << "SetDataTimeInfoVec vec.size:" << vec.size();
    m_nCursorX = cursorPixels();
    updateSpans();
    layoutPicture();
}

void UI_TimeLine::setTimeRange(const QDateTime& begin, const QDateTime& end)
{
    m_EndRange = end;
    LOG(INFO) << "setTimeRange" << " beginRange:" << text(begin) << " EndRange:" << text(end);
}

void UI_TimeLine::SetDayLightTime(const QDateTime& begin, const QDateTime& end)
{
    m_DayLightBegin = begin;
    m_DayLightEnd = end;
    updateDay();
    layoutPicture();
}

void UI_TimeLine::SetShownDay(const QDate& day, const QTimeZone& zone)
{
    if (m_CurTime.isValid() && m_CurTime.date() == day && m_CurTime.timeZone() == zone)
        return;
    m_CurTime = QDateTime(day, QTime(0, 0), zone);
    updateDay();
    layoutPicture();
}

void UI_TimeLine::SetCurTime(const QDateTime& time, qint64 positionMs)
{
    if (m_bMoving)
        return;
    if (!m_bCursorShown && !m_vecTimeInfo.isEmpty()) {
        m_bCursorShown = true;
        m_Cursor->setVisible(m_bPaintable);
    }
    if (positionMs / 1000 == m_nLastPosMs / 1000)
        return;
    const bool bNewDay = !m_CurTime.isValid() || time.date() != m_CurTime.date() ||
                         time.timeZone() != m_CurTime.timeZone();
    m_CurTime = time;
    m_nLastPosMs = positionMs;
    if (bNewDay)
        updateDay();
    if (m_DayStart.isValid()) {
        m_dCursorSec = static_cast<double>(positionMs / 1000 - m_DayStart.toSecsSinceEpoch());
        m_nCursorX = cursorPixels();
    }
    layoutPicture();
}

void UI_TimeLine::setTimeInterval(bool bAdd)
{
    // The mapping below divides by the unit width.
    if (m_nUnitWidth == 0)
        return;
    const int* const first = std::begin(kIntervals);
    const int* const last = std::end(kIntervals) - 1;
    const int* step = std::find(first, last + 1, m_IntervalType);
    if (step > last)
        step = last;
    const int* const next = bAdd ? std::min(step + 1, last) : std::max(step - 1, first);
    const int nOld = m_IntervalType;
    const int nNew = *next;
    if (nNew != nOld) {
        const double s = static_cast<double>(m_nCursorX) / m_nUnitWidth * nOld;
        m_MoveX = static_cast<int>(std::trunc(m_nUnitWidth * (s / nOld - s / nNew) + m_MoveX));
        m_nCursorX = static_cast<int>(static_cast<qint64>(m_nCursorX) * nOld / nNew);
        m_IntervalType = nNew;
        m_nLastMoveX = m_MoveX;
    }
    updateBorders(true);
    const int side = clampScroll();
    if (g_nZoomCalls++ % 50 == 0) {
        LOG(INFO) << "mouseMoveEvent m_MoveX:" << m_MoveX << " m_RightBorder:" << m_RightBorder
                  << " m_LeftBorder:" << m_LeftBorder << clampNote(side);
    }
    layoutPicture();
}

// ---- the mouse --------------------------------------------------------------------------

// At 3600 s a unit the whole day is in view, so the line does not scroll.
void UI_TimeLine::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_IntervalType == kSecondsPerHour)
        return;
    m_bMoving = true;
    m_nPressX = event->x();
    updateBorders(true);
}

void UI_TimeLine::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_bMoving || m_IntervalType == kSecondsPerHour)
        return;
    const int nDelta = event->x() - m_nPressX;
    m_MoveX = m_nLastMoveX + nDelta;
    const int side = clampScroll();
    LOG(INFO) << "mouseMoveEvent m_MoveX:" << m_MoveX << " m_RightBorder:" << m_RightBorder
              << " m_LeftBorder:" << m_LeftBorder << clampNote(side);
    layoutPicture();
    // A drag pushed against a border continues from there when it turns back.
    m_nLastMoveX = m_MoveX - nDelta;
}

void UI_TimeLine::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bMoving || m_IntervalType == kSecondsPerHour)
        return;
    m_bMoving = false;
    m_MoveX = m_nLastMoveX + (event->x() - m_nPressX);
    clampScroll();
    m_nLastMoveX = m_MoveX;
    layoutPicture();
}

void UI_TimeLine::wheelEvent(QWheelEvent* event)
{
    // A turn toward the user, and no turn at all, zoom out.
    setTimeInterval(event->angleDelta().y() <= 0);
}

void UI_TimeLine::OnCursorMoving(bool bMoving)
{
    m_bMoving = bMoving;
    if (m_IntervalType == kSecondsPerHour)
        m_MoveX = 0;
    if (bMoving) {
        m_nCursorPressX = m_Cursor->lastGlobalX();
        m_nCursorPressPos = m_nCursorX;
        layoutPicture();
        return;
    }
    if (m_nUnitWidth > 0 && m_DayStart.isValid()) {
        const int nLeft = mapToGlobal(QPoint(m_nLeftMargin, 0)).x();
        const int nRight = nLeft + dayUnits() * m_nUnitWidth;
        const int nRaw = m_Cursor->lastGlobalX();
        const int nRelease = qBound(nLeft, nRaw, nRight);
        LOG(INFO) << "pos().x:" << nRaw << " CursorRelease:" << nRelease << " LeftPx:" << nLeft
                  << " RightPx:" << nRight << " wid:" << width() << " m_MoveX:" << m_MoveX;
        setCursorX(m_nCursorPressPos + nRelease - m_nCursorPressX);
        seekToCursor();
    }
    layoutPicture();
}

void UI_TimeLine::OnCursorMove()
{
    if (!m_bMoving)
        return;
    setCursorX(m_nCursorPressPos + m_Cursor->lastGlobalX() - m_nCursorPressX);
    layoutPicture();
}

void UI_TimeLine::seekToCursor()
{
    const qint64 nOffset =
        static_cast<qint64>(std::trunc(static_cast<double>(m_nCursorX) / m_nUnitWidth * m_IntervalType));
    QDateTime instant = m_DayStart.addSecs(nOffset);

    // Each limit of the day moves back an hour only when it lies in the daylight window
    // itself: on the day daylight saving ends the last of the 25 units stays reachable.
    const QDate day = m_CurTime.date();
    const QTimeZone zone = m_CurTime.timeZone();
    QDateTime leftLimit(day, QTime(0, 0), zone);
    QDateTime rightLimit(day, QTime(23, 59, 59, 990), zone);
    if (DayLightUtils::IsInDstWindow(leftLimit, m_BeginInZone, m_EndInZone))
        leftLimit = leftLimit.addSecs(-kSecondsPerHour);
    if (DayLightUtils::IsInDstWindow(rightLimit, m_BeginInZone, m_EndInZone))
        rightLimit = rightLimit.addSecs(-kSecondsPerHour);
    if (instant < leftLimit) {
        LOG(ERROR) << "nowTime over left Limit. " << text(instant) << " leftLimit:" << text(leftLimit);
        instant = leftLimit;
    } else if (instant > rightLimit) {
        LOG(ERROR) << "nowTime over Right Limit. " << text(instant) << " rightLimit:" << text(rightLimit);
        instant = rightLimit;
    }

    // Only the range's end is tested: a seek before the first recording or into a gap
    // is the player's to resolve.
    if (m_EndRange.isValid() && m_EndRange < instant) {
        LOG(INFO) << "Darg Cursor over EndTime Range. Playback pause." << " nowTime:" << text(instant)
                  << " EndRange:" << text(m_EndRange);
        emit sig_OverRange();
        return;
    }
    emit sig_SeekTo(instant.toSecsSinceEpoch());
}

// ---- derived values ---------------------------------------------------------------------

QDateTime UI_TimeLine::inZone(const QDateTime& t) const
{
    if (!t.isValid() || !m_CurTime.isValid())
        return t;
    return QDateTime(t.date(), t.time(), m_CurTime.timeZone());
}

// The day, its zone or the daylight window changed: the day's units, its real start and
// the bars' seconds follow.
void UI_TimeLine::updateDay()
{
    m_BeginInZone = inZone(m_DayLightBegin);
    m_EndInZone = inZone(m_DayLightEnd);
    m_nDayAdjust = 0;
    m_DayStart = QDateTime();
    if (m_CurTime.isValid()) {
        const QDate day = m_CurTime.date();
        if (m_BeginInZone.isValid() && m_BeginInZone.date() == day)
            m_nDayAdjust = -1;
        else if (m_EndInZone.isValid() && m_EndInZone.date() == day)
            m_nDayAdjust = 1;
        m_DayStart = QDateTime(day, QTime(0, 0), m_CurTime.timeZone());
        if (DayLightUtils::IsInDstWindow(m_DayStart, m_BeginInZone, m_EndInZone))
            m_DayStart = m_DayStart.addSecs(-kSecondsPerHour);
    }
    updateSpans();
}

void UI_TimeLine::updateSpans()
{
    ++m_nDayGeneration;
    struct Span {
        double begin, end;
    };
    std::vector<Span> blue, orange;
    if (m_DayStart.isValid()) {
        const qint64 nStart = m_DayStart.toSecsSinceEpoch();
        for (const TimeInfo& info : m_vecTimeInfo) {
            const double begin = static_cast<double>(inZone(info.beginTime).toSecsSinceEpoch() - nStart);
            const double end = static_cast<double>(inZone(info.endTime).toSecsSinceEpoch() - nStart);
            (info.recordType == 1 ? orange : blue).push_back({begin, std::max(begin, end)});
        }
    }
    const auto fill = [](std::vector<Span>& spans, BarGroup& group) {
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
        group.begins.resize(spans.size());
        group.ends.resize(spans.size());
        group.maxEnds.resize(spans.size());
        double maxEnd = -1e300;
        for (size_t i = 0; i < spans.size(); ++i) {
            group.begins[i] = spans[i].begin;
            group.ends[i] = spans[i].end;
            maxEnd = std::max(maxEnd, spans[i].end);
            group.maxEnds[i] = maxEnd;
        }
    };
    fill(blue, m_Blue);
    fill(orange, m_Orange);
}

int UI_TimeLine::cursorPixels() const
{
    if (m_nUnitWidth == 0)
        return m_nCursorX;
    return static_cast<int>(std::trunc(m_dCursorSec / m_IntervalType * m_nUnitWidth));
}

void UI_TimeLine::setCursorX(int x)
{
    m_nCursorX = x;
    if (m_nUnitWidth > 0)
        m_dCursorSec = static_cast<double>(x) / m_nUnitWidth * m_IntervalType;
}

// A new unit width (a resize, a day of 23 or 25 units) keeps the times of the cursor and
// of the scrolled view, so a click on the cursor after a maximise seeks where it shows.
void UI_TimeLine::applyUnitWidth(int nUnitWidth)
{
    if (nUnitWidth == m_nUnitWidth)
        return;
    const int nOld = m_nUnitWidth;
    m_nUnitWidth = nUnitWidth;
    if (nUnitWidth == 0)
        return;
    m_nCursorX = cursorPixels();
    if (nOld > 0) {
        const double scale = static_cast<double>(nUnitWidth) / nOld;
        m_MoveX = static_cast<int>(std::trunc(m_MoveX * scale));
        m_nLastMoveX = static_cast<int>(std::trunc(m_nLastMoveX * scale));
    }
}

// The scroll reaches the last unit of the day's 24 + adjustment hours, whatever the zoom.
void UI_TimeLine::updateBorders(bool bLog)
{
    const double units = dayUnits();
    m_LeftBorder = 0;
    m_RightBorder = static_cast<int>(std::trunc(m_nUnitWidth * -units * (3600.0 / m_IntervalType) *
                                                ((3600.0 - m_IntervalType) / 3600.0)));
    m_nBorderUnits = dayUnits();
    if (bLog) {
        LOG(INFO) << "mouseMoveEvent m_LeftBorder:" << m_LeftBorder << " m_RightBorder:" << m_RightBorder
                  << " m_IntervalType:" << m_IntervalType;
    }
}

int UI_TimeLine::clampScroll()
{
    if (m_MoveX < m_RightBorder) {
        m_MoveX = m_RightBorder;
        return -1;
    }
    if (m_MoveX > m_LeftBorder) {
        m_MoveX = m_LeftBorder;
        return 1;
    }
    return 0;
}

// Unless a drag is under way, the view follows a cursor that left it; never past the
// ends of the day.
void UI_TimeLine::followCursor(int& x)
{
    const int nRightEdge = dayUnits() * m_nUnitWidth + kMargin;
    int nShift = 0;
    if (x < kMargin) {
        nShift = kMargin - x;
        x = kMargin;
    } else if (x > nRightEdge) {
        nShift = nRightEdge - x;
        x = nRightEdge;
    }
    if (nShift == 0 || m_bMoving)
        return;
    const int nBefore = m_MoveX;
    m_MoveX += nShift;
    clampScroll();
    m_nLastMoveX += m_MoveX - nBefore;
}

// ---- the picture ------------------------------------------------------------------------

void UI_TimeLine::layoutPicture()
{
    const int nUnits = dayUnits();
    applyUnitWidth(std::max(0, (width() - 2 * kMargin) / nUnits));
    if (m_nUnitWidth == 0) {
        m_bPaintable = false;
        m_TickX.clear();
        m_TickTexts.clear();
        m_Cursor->hide();
        update();
        return;
    }
    if (nUnits != m_nBorderUnits || m_LaidOut.nUnitWidth != m_nUnitWidth) {
        updateBorders(false);
        clampScroll();
        if (!m_bMoving)
            m_nLastMoveX = m_MoveX;
    }
    m_bPaintable = true;
    m_nLeftMargin = kMargin;

    int x = m_nCursorX + kMargin + m_MoveX;
    followCursor(x);
    m_Cursor->move(x - kCursorCentre, 0);
    m_Cursor->setVisible(m_bCursorShown);
    if (m_vecTimeInfo.isEmpty()) {
        m_MoveX = 0;
        m_nLastMoveX = 0;
    }

    const LayoutKey key{m_nUnitWidth, m_MoveX, m_IntervalType, width(), height(), m_nDayGeneration};
    if (!(key == m_LaidOut)) {
        m_LaidOut = key;
        buildTicks();
        buildBars(m_Blue, m_BlueRects);
        buildBars(m_Orange, m_OrangeRects);
    }
    update();
}

int UI_TimeLine::barX(double seconds) const
{
    return static_cast<int>(std::trunc(seconds / m_IntervalType * m_nUnitWidth + m_MoveX));
}

// A bar covers the pixels from 15 + x-begin to 15 + x-end and the six bottom rows, both ends
// included, as its outlined rectangle of 5 px height would; it is filled rather than
// outlined, because the outline of a rectangle clipped at the widget's left loses its
// bottom-right pixel. Bars that end left of the widget or begin right of it are not looked
// at; a run of bars that touch or overlap is swallowed at once through the running
// maximum of the ends and drawn as one rectangle.
void UI_TimeLine::buildBars(const BarGroup& group, QVector<QRect>& rects) const
{
    rects.clear();
    const auto& begins = group.begins;
    const auto& maxEnds = group.maxEnds;
    const int nTop = height() - 6;
    const int nFirstX = -kMargin;
    const int nLastX = width() - 1 - kMargin;
    const auto beginsAt = [this](int limit) { return [this, limit](double s) { return barX(s) <= limit; }; };

    size_t k = std::partition_point(maxEnds.begin(), maxEnds.end(), [&](double s) { return barX(s) < nFirstX; }) -
               maxEnds.begin();
    while (k < begins.size()) {
        const int a = barX(begins[k]);
        if (a > nLastX)
            break;
        int b = barX(group.ends[k]);
        for (;;) {
            const size_t j = std::partition_point(begins.begin() + k, begins.end(), beginsAt(b + 1)) - begins.begin() - 1;
            const int nEnd = barX(maxEnds[j]);
            k = j + 1;
            if (nEnd <= b)
                break;
            b = nEnd;
        }
        rects.push_back(QRect(QPoint(kMargin + a, nTop), QPoint(kMargin + b, nTop + 5)));
    }
}

void UI_TimeLine::buildTicks()
{
    m_TickX.clear();
    m_TickTexts.clear();
    const int nFirstUnit = -(m_MoveX / m_nUnitWidth);
    const int nRemainder = m_MoveX % m_nUnitWidth;
    const qint64 nLeftSeconds = static_cast<qint64>(nFirstUnit) * m_IntervalType;
    for (int i = -1; i <= m_nDayAdjust + 25; ++i) {
        m_TickX.push_back(i * m_nUnitWidth + kMargin + nRemainder);
        m_TickTexts.push_back(tickText(nLeftSeconds + static_cast<qint64>(i) * m_IntervalType));
    }
}

// Labels are wall-clock arithmetic from 00:00 of the day: on the day daylight saving starts
// the hour after its start is skipped (00:00 01:00 03:00), on the day it ends the hour
// before its end comes twice (00:00 01:00 01:00 02:00).
QString UI_TimeLine::tickText(qint64 secondsOfDay) const
{
    const auto secondsOf = [](const QDateTime& t) { return static_cast<qint64>(t.time().msecsSinceStartOfDay() / 1000); };
    if (m_nDayAdjust < 0 && secondsOfDay >= secondsOf(m_BeginInZone))
        secondsOfDay += kSecondsPerHour;
    else if (m_nDayAdjust > 0 && secondsOfDay >= secondsOf(m_EndInZone))
        secondsOfDay -= kSecondsPerHour;
    const qint64 wall = ((secondsOfDay % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return QTime(0, 0).addSecs(static_cast<int>(wall)).toString(QStringLiteral("hh:mm"));
}

void UI_TimeLine::paintEvent(QPaintEvent*)
{
    if (!m_bPaintable)
        return;
    QPainter painter(this);
    const int h = height();
    painter.setPen(kBandColor);
    painter.setBrush(kBandColor);
    painter.drawRect(0, h - 6, width(), h);
    for (const QRect& bar : m_BlueRects)
        painter.fillRect(bar, kBlueColor);
    for (const QRect& bar : m_OrangeRects)
        painter.fillRect(bar, kOrangeColor);

    // Ticks beyond the widget's edges (the line keeps one on either side for scrolling)
    // would show only a sliver of their label.
    QPen pen(kTickColor);
    pen.setWidth(3);
    painter.setPen(pen);
    painter.setFont(m_LabelFont);
    for (int i = 0; i < m_TickX.size(); ++i) {
        const int x = m_TickX[i];
        if (x < 0 || x > width())
            continue;
        painter.drawLine(x, h - 13, x, h - 12);
        painter.drawText(QPoint(x - kMargin, h - 21), m_TickTexts[i]);
    }
}

void UI_TimeLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_bMoving && !m_bCursorShown && !m_vecTimeInfo.isEmpty())
        m_bCursorShown = true;
    layoutPicture();
}
