/*
 * Turns a click on one of two buttons into a sig_ChangeResolution signal. Both buttons go through
 * choose, each with its own ResolutionType, so emitting and hiding stay in one place. The pop-up
 * keeps no record of the choice, and buttonWidth can be asked even before it is first shown.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_LiveResolution.h"

#include <algorithm>

#include <QLayout>
#include <QPushButton>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/live/PopupWindow.h"
#include "ui_UI_LiveResolution.h"

UI_LiveResolution::UI_LiveResolution(QWidget* parent) : QWidget(parent), ui(new Ui::UI_LiveResolution)
{
    ui->setupUi(this);
    makePopupWindow(this, Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    ui->pushButton_SQ->setText(trKey("Tooltips SQ"));
    ui->pushButton_HQ->setText(trKey("Tooltips HQ"));
    // The same two-button column as the playback speed chooser's ends.
    ui->pushButton_SQ->setStyleSheet(STYLE_PLAYBACK_SPEED_TOP);
    ui->pushButton_HQ->setStyleSheet(STYLE_PLAYBACK_SPEED_BOTTOM);

    connect(ui->pushButton_SQ, &QPushButton::clicked, this, [this] { choose(kResolutionSQ); });
    connect(ui->pushButton_HQ, &QPushButton::clicked, this, [this] { choose(kResolutionHQ); });
}

UI_LiveResolution::~UI_LiveResolution()
{
    delete ui;
}

int UI_LiveResolution::buttonWidth() const
{
    // Before its first showing the buttons have not been laid out yet.
    layout()->activate();
    return std::max(ui->pushButton_SQ->width(), ui->pushButton_HQ->width());
}

void UI_LiveResolution::choose(ResolutionType type)
{
    // The signal goes out before the hiding, so directly connected receivers run while the pop-up
    // is still open.
    emit sig_ChangeResolution(type);
    hide();
}
