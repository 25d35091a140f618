/*
 * A popup calendar that marks the days holding recordings and reports the day chosen. Turning the
 * page clears the marks and asks for the new month; the answer arrives through SetMonthRecord and
 * is drawn by paintCell, provided its source and month still match. ResetMonthRecord selects the
 * source and forgets the device, so page turns send no query until an answer has supplied one.
 */
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"

#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QPolygon>
#include <QRect>
#include <QTextCharFormat>
#include <QToolButton>

#include <glog/logging.h>

#include "Common/ConfigMgr.h"
#include "Common/SharedConstants.h"

namespace {

// One character per possible day, whatever the month's length; marks refuses a string of any other
// size.
constexpr int kDaysInFlags = 31;
constexpr int kMarkSize = 6;

QString noFlags()
{
    return QString(kDaysInFlags, QLatin1Char('0'));
}

// Year and month as one key, for example 2024 and 3 give "202403". Queries are sent with this form
// and marks compares against it, so answers have to use it too.
QString monthText(int year, int month)
{
    return QDate(year, month, 1).toString(QStringLiteral("yyyyMM"));
}

}  // namespace

CalendarV2::CalendarV2(QWidget* parent) : QCalendarWidget(parent), m_sRecordFlags(noFlags())
{
    setWindowFlags(Qt::Popup);
    // A press on the owner's button that closes the popup must not reach the button too,
    // or its click would open the popup again.
    setAttribute(Qt::WA_NoMouseReplay);

    // Qt colours weekend days red by default; empty formats remove that.
    setWeekdayTextFormat(Qt::Saturday, QTextCharFormat());
    setWeekdayTextFormat(Qt::Sunday, QTextCharFormat());
    QTextCharFormat header;
    header.setForeground(QColor(QStringLiteral("#FFD70010")));
    header.setBackground(QColor(QStringLiteral("#1A1A1A")));
    setHeaderTextFormat(header);
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(true);
    const bool bEnglish = ConfigMgr::getInstance()->GetCurLanguage() == LANGUAGE_EN_US;
    setLocale(QLocale(bEnglish ? QLocale::English : QLocale::Chinese, bEnglish ? QLocale::UnitedStates : QLocale::China));
    setStyleSheet(STYLE_CALENDAR);

    // These are the names Qt gives its own navigation buttons inside the calendar. They are not
    // public API, hence the null check before use.
    auto* prev = findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"));
    auto* next = findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
    if (prev && next) {
        prev->setIcon(QIcon(QStringLiteral(":/img/icon/mainWindow/playback/arrow_left.png")));
        next->setIcon(QIcon(QStringLiteral(":/img/icon/mainWindow/playback/arrow_right.png")));
    }

    connect(this, &QCalendarWidget::selectionChanged, this, &CalendarV2::onSelectionChanged);
    connect(this, &QCalendarWidget::currentPageChanged, this, &CalendarV2::onCurrentPageChanged);
}

CalendarV2::~CalendarV2() = default;

void CalendarV2::SetMonthRecord(const QString& sIotId, const QString& sMonth, const QString& sRecordFlags,
                                bool bCloud)
{
    LOG(INFO) << "CalendarV2 sMonth = " << sMonth.toStdString() << " sRecordFlags = " << sRecordFlags.toStdString();
    // A late answer of the source the user has left would mark its days as the new one's.
    if (bCloud != m_bCloud) {
        LOG(INFO) << "CalendarV2 answer of the other source ignored, bCloud:" << bCloud;
        return;
    }
    m_sIotId = sIotId;
    // Kept even when it is not the month on show: marks compares the two, so a late answer for a
    // page already left draws nothing.
    m_sMonth = sMonth;
    m_sRecordFlags = sRecordFlags;
    updateCells();
}

void CalendarV2::ResetMonthRecord(bool bCloud)
{
    m_bCloud = bCloud;
    // With no device id, onCurrentPageChanged emits no query.
    m_sIotId.clear();
    m_sMonth.clear();
    m_sRecordFlags = noFlags();
    updateCells();
}

void CalendarV2::SetChooseEnabled(bool bEnabled)
{
    m_bChooseEnabled = bEnabled;
}

void CalendarV2::onSelectionChanged()
{
    // While choosing is disabled the selection can still move, but nothing is reported and the
    // popup stays open.
    if (!m_bChooseEnabled)
        return;
    emit sig_ChooseDate(selectedDate());
    hide();
}

void CalendarV2::onCurrentPageChanged(int year, int month)
{
    LOG(INFO) << "CalendarV2 year = " << year << " month = " << month;
    // The old marks go before the query is sent, so the new page is bare until its answer comes.
    m_sRecordFlags = noFlags();
    updateCells();
    if (!m_sIotId.isEmpty())
        emit sig_QueryMonthRecord(m_sIotId, monthText(year, month), m_bCloud);
}

bool CalendarV2::marks(const QDate& date) const
{
    // The size test must stay first because it protects the index below: day 1 reads position 0
    // and day 31 position 30.
    return m_sRecordFlags.size() == kDaysInFlags && m_sMonth == monthText(yearShown(), monthShown()) &&
           m_sRecordFlags.at(date.day() - 1) == QLatin1Char('1');
}

void CalendarV2::paintCell(QPainter* painter, const QRect& rect, const QDate& date) const
{
    QCalendarWidget::paintCell(painter, rect, date);
    // Days of the neighbouring months keep the base look and never carry a mark.
    if (!date.isValid() || date.month() != monthShown() || date.year() != yearShown())
        return;
    // The painter belongs to the calendar, so the pen and brush changed here have to be restored.
    painter->save();
    painter->setPen(Qt::white);
    // Drawn over the base class's number, so that days of the month on show appear white.
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    if (marks(date)) {
        painter->setPen(ACCENT_COLOR);
        painter->setBrush(ACCENT_COLOR);
        const QPoint corner = rect.topRight();
        // A triangle in the top right corner: with the corner at (40, 0) its points are (40, 0),
        // (34, 0) and (40, 6).
        painter->drawPolygon(QPolygon({corner, corner - QPoint(kMarkSize, 0), corner + QPoint(0, kMarkSize)}));
    }
    painter->restore();
}
