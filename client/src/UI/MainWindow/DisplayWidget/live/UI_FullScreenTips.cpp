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
    makePopupWindow(this, kBannerFlags);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->label->setText(trKey("Live Exit FullScreen"));
    ui->label->setStyleSheet(STYLE_BANNER_TEXT_LARGE);
    setStyleSheet(STYLE_VIDEO_OVERLAY_TIP);

    m_pHideTimer = new QTimer(this);
    m_pHideTimer->setObjectName(QStringLiteral("m_pHideTimer"));
    m_pHideTimer->setSingleShot(true);
    connect(m_pHideTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            hide();
    });
}

UI_FullScreenTips::~UI_FullScreenTips()
{
    delete ui;
}

void UI_FullScreenTips::showTips()
{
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
    if (isVisible())
        hide();
    emit sig_FullScreen(false);
}
