/*
 * Shows a translated notice that goes away by timer or by Escape. showTips restarts the one timer
 * made in the constructor, so repeated calls prolong the notice.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_PTZTips.h"

#include <QKeyEvent>
#include <QTimer>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/live/PopupWindow.h"
#include "ui_UI_PTZTips.h"

UI_PTZTips::UI_PTZTips(QWidget* parent) : QWidget(parent), ui(new Ui::UI_PTZTips)
{
    ui->setupUi(this);
    makeBanner(this);
    ui->label->setText(trKey("Live PTZ Rotate"));
    ui->label->setStyleSheet(STYLE_LABEL_WHITE_16);

    m_pHideTimer = makeHideTimer(this);
}

UI_PTZTips::~UI_PTZTips()
{
    delete ui;
}

void UI_PTZTips::showTips()
{
    // Starting a running timer begins its interval anew: calls at 0 and 2000 ms keep the notice up
    // until 5000 ms.
    m_pHideTimer->start(kShowMs);
    show();
}

void UI_PTZTips::keyPressEvent(QKeyEvent* event)
{
    // Escape ends here and is not passed to the base class, so the parent does not react to it
    // too.
    if (event->key() == Qt::Key_Escape) {
        if (isVisible())
            hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
