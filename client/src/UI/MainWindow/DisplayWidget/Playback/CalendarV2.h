#pragma once

// The month calendar that pops up beside a date button. A day the user picks is reported
// (sig_ChooseDate) and the popup hides. For recorded playback it also marks the days of
// the shown month on which the device has recordings, from a text of 31 "0"/"1" flags,
// and asks for the flags of every month the user turns to. Made once, without parent, by
// its owner. GUI thread.

#include <QCalendarWidget>
#include <QDate>
#include <QString>

class QPainter;
class QRect;

class CalendarV2 final : public QCalendarWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CalendarV2)

public:
    explicit CalendarV2(QWidget* parent = nullptr);
    ~CalendarV2() override;

    // A month's answer. One for the other recording source than the calendar's is
    // ignored; otherwise the calendar takes the device, and the flags mark days only while
    // their own month ("yyyyMM") is shown.
    void SetMonthRecord(const QString& sIotId, const QString& sMonth, const QString& sRecordFlags, bool bCloud);
    // A device was chosen: takes the source, clears the marks and forgets the device until
    // its first answer, so a month turn never asks for the one before.
    void ResetMonthRecord(bool bCloud);
    // Whether a change of the selected date is reported; owners switch it off while they
    // select the date themselves.
    void SetChooseEnabled(bool bEnabled);

signals:
    void sig_ChooseDate(QDate date);
    // The shown month changed while a device is set; sMonth is "yyyyMM".
    void sig_QueryMonthRecord(QString sIotId, QString sMonth, bool bCloud);

protected:
    void paintCell(QPainter* painter, const QRect& rect, const QDate& date) const override;

private:
    void onSelectionChanged();
    void onCurrentPageChanged(int year, int month);
    bool marks(const QDate& date) const;

    bool m_bChooseEnabled = false;
    QString m_sIotId;
    QString m_sMonth;
    QString m_sRecordFlags;
    bool m_bCloud = false;
};
