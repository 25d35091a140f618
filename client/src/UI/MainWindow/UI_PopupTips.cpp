/*
 * Shows a message and hides it again through one timer, which also serves as the "already shown"
 * mark: while it runs, a further show request returns early.
 */
#include "UI/MainWindow/UI_PopupTips.h"

#include <QTimer>

#include "Common/SharedConstants.h"
#include "ui_UI_PopupTips.h"

UI_PopupTips::UI_PopupTips(QWidget* parent) : QWidget(parent), ui(new Ui::UI_PopupTips)
{
    ui->setupUi(this);
    m_pTimer = new QTimer(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setStyleSheet(STYLE_POPUP_TIPS_FRAME);
    ui->TipLabel->setStyleSheet(STYLE_POPUP_TIPS_LABEL);
    connect(m_pTimer, &QTimer::timeout, this, &UI_PopupTips::slot_ClosePopupTips);
}

UI_PopupTips::~UI_PopupTips()
{
    delete ui;
}

void UI_PopupTips::SetTipsText(const QString& sText)
{
    ui->TipLabel->setText(sText);
}

void UI_PopupTips::ShowPopupTips(int nSeconds)
{
    m_nSeconds = nSeconds;
    if (m_pTimer->isActive())
        return;
    show();
    // Seconds become milliseconds: 3 gives 3000.
    m_pTimer->start(m_nSeconds * 1000);
}

void UI_PopupTips::HidePopupTips()
{
    if (isVisible())
        hide();
}

void UI_PopupTips::slot_ClosePopupTips()
{
    if (isVisible())
        hide();
    // The timer repeats by default; left running, it would make ShowPopupTips return early for
    // good.
    m_pTimer->stop();
}
