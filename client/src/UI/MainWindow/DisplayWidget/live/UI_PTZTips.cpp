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
    makePopupWindow(this, kBannerFlags);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->label->setText(trKey("Live PTZ Rotate"));
    ui->label->setStyleSheet(STYLE_LABEL_WHITE_16);
    setStyleSheet(STYLE_VIDEO_OVERLAY_TIP);

    m_pHideTimer = new QTimer(this);
    m_pHideTimer->setObjectName(QStringLiteral("m_pHideTimer"));
    connect(m_pHideTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            hide();
    });
}

UI_PTZTips::~UI_PTZTips()
{
    delete ui;
}

void UI_PTZTips::showTips()
{
    m_pHideTimer->start(kShowMs);
    show();
}

void UI_PTZTips::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (isVisible())
            hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
