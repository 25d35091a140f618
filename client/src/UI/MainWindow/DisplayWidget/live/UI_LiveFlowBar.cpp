/*
 * Counts timer ticks rather than clock time and rewrites the label on each one, so a pause simply
 * adds no ticks and a delayed tick makes the shown time lag.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_LiveFlowBar.h"

#include <QTimer>

#include "Common/SharedConstants.h"
#include "ui_UI_LiveFlowBar.h"

UI_LiveFlowBar::UI_LiveFlowBar(QWidget* parent) : QWidget(parent), ui(new Ui::UI_LiveFlowBar)
{
    ui->setupUi(this);
    // Without this attribute a QWidget subclass does not paint the background given by its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_LIVE_FLOWBAR);
    ui->label_Point->setStyleSheet(STYLE_LIVE_FLOWBAR_POINT);
    ui->label_Time->setStyleSheet(STYLE_LIVE_FLOWBAR_TIME);

    m_pTimer = new QTimer(this);
    m_pTimer->setObjectName(QStringLiteral("m_pTimer"));
    m_pTimer->setInterval(kTickMs);
    connect(m_pTimer, &QTimer::timeout, this, &UI_LiveFlowBar::onTick);
}

UI_LiveFlowBar::~UI_LiveFlowBar()
{
    delete ui;
}

void UI_LiveFlowBar::startTiming()
{
    m_nSeconds = 0;
    ui->label_Time->setText(formatSeconds(m_nSeconds));
    // Starting a running timer restarts its interval, so a new recording gets a full first second.
    m_pTimer->start(kTickMs);
}

void UI_LiveFlowBar::stopTiming()
{
    m_pTimer->stop();
}

void UI_LiveFlowBar::pauseTiming(bool bPause)
{
    if (bPause)
        m_pTimer->stop();
    else
        m_pTimer->start(kTickMs);
}

QString UI_LiveFlowBar::formatSeconds(int nSeconds)
{
    // For example, 3725 seconds gives 1 hour, 125 / 60 = 2 minutes and 5 seconds, shown as
    // 01:02:05.
    const int hours = nSeconds / 3600;
    const int minutes = nSeconds % 3600 / 60;
    const int seconds = nSeconds % 60;
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (hours == 0)
        return two(minutes) + QLatin1Char(':') + two(seconds);
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(seconds);
}

void UI_LiveFlowBar::onTick()
{
    ++m_nSeconds;
    ui->label_Time->setText(formatSeconds(m_nSeconds));
}
