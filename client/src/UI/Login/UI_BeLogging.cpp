/*
 * Fills a fixed waiting page with texts, icon and styles, and connects a timer whose ticks lower a
 * counter until the page hides itself and signals a timeout.
 */
#include "UI/Login/UI_BeLogging.h"

#include <QPixmap>
#include <QTimer>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_BeLogging.h"

UI_BeLogging::UI_BeLogging(QWidget* parent)
    : QWidget(parent), ui(new Ui::UI_BeLogging), m_pCountdownTimer(new QTimer(this))
{
    ui->setupUi(this);
    // Without this attribute a QWidget subclass doesn't paint its style sheet's background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_LOGGING_PAGE_FRAME);

    ui->label_Title->setText(trKey("Login Next"));
    ui->label_Title->setStyleSheet(STYLE_LOGGING_PAGE_TITLE);
    ui->label_Icon->setPixmap(QPixmap(IMG_LOGIN_WAIT));
    ui->label_Icon->setStyleSheet(STYLE_NO_BORDER);
    ui->label_Tips->setText(trKey("Login Wait"));
    ui->label_Tips->setStyleSheet(STYLE_LINK_BUTTON);

    connect(m_pCountdownTimer, &QTimer::timeout, this, &UI_BeLogging::onTimerCountdown);
}

UI_BeLogging::~UI_BeLogging()
{
    delete ui;
}

void UI_BeLogging::onTimerCountdown()
{
    // Starting from 10, nine ticks return here and the tenth goes on.
    if (--m_nCountdown > 0)
        return;
    m_pCountdownTimer->stop();
    hide();
    emit LoginOverTimeSignal();
}
