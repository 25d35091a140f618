/*
 * Shows a translated banner and hides it through one reused timer. Escape hides the banner and
 * tells the page by signal; other keys get QWidget's default handling.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_FullScreenTips.h"

#include <QKeyEvent>
#include <QTimer>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/live/PopupWindow.h"
#include "ui_UI_FullScreenTips.h"

UI_FullScreenTips::UI_FullScreenTips(QWidget* parent) : QWidget(parent), ui(new Ui::UI_FullScreenTips)
{
    ui->setupUi(this);
    makeBanner(this);
    ui->label->setText(trKey("Live Exit FullScreen"));
    ui->label->setStyleSheet(STYLE_BANNER_TEXT_LARGE);

    m_pHideTimer = makeHideTimer(this);
}

UI_FullScreenTips::~UI_FullScreenTips()
{
    delete ui;
}

void UI_FullScreenTips::showTips()
{
    // Starting a running timer restarts it: a second call after 3000 ms moves the hide to 8000 ms
    // after the first.
    m_pHideTimer->start(kShowMs);
    show();
}

void UI_FullScreenTips::hideTips()
{
    m_pHideTimer->stop();
    if (isVisible())
        hide();
}

void UI_FullScreenTips::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The timer may still be running; its timeout does nothing to a hidden banner.
    if (isVisible())
        hide();
    emit sig_FullScreen(false);
}
