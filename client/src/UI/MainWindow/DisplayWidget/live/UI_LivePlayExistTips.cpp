/*
 * Fills one notice box with either of two pairs of title and text, chosen by a mode number. The
 * constructor builds the form, hands over its window flags, connects the buttons and starts in the
 * already-playing mode, so the box has texts before the first setTipsMode. A caller sets the mode
 * and then calls show; both buttons merely hide the box, so one instance serves repeatedly.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_LivePlayExistTips.h"

#include <QPushButton>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/live/PopupWindow.h"
#include "ui_UI_LivePlayExistTips.h"

UI_LivePlayExistTips::UI_LivePlayExistTips(QWidget* parent) : QWidget(parent), ui(new Ui::UI_LivePlayExistTips)
{
    ui->setupUi(this);
    makePopupWindow(this, Qt::SubWindow | Qt::FramelessWindowHint, Qt::ApplicationModal);

    // The button text is the same in both modes, so it is set once here and setTipsMode leaves it
    // alone.
    ui->pushButton_ok->setText(trKey("Live Close Show"));
    setTipsMode(kAlreadyPlaying);

    ui->label_Title->setStyleSheet(STYLE_LABEL_TITLE_85);
    ui->label_Tips->setStyleSheet(STYLE_LABEL_BODY_65);
    ui->pushButton_ok->setStyleSheet(STYLE_NETWORKTIPS_OK_BUTTON);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_DIALOG_FRAME_SQUARE);

    connect(ui->pushButton_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->pushButton_ok, &QPushButton::clicked, this, &QWidget::hide);
}

UI_LivePlayExistTips::~UI_LivePlayExistTips()
{
    delete ui;
}

void UI_LivePlayExistTips::setTipsMode(int nMode)
{
    switch (nMode) {
    case kAlreadyPlaying:
        ui->label_Title->setText(trKey("Live Iot playing Title"));
        ui->label_Tips->setText(trKey("Live Iot playing Tips"));
        break;
    case kNoFreeWindow:
        ui->label_Title->setText(trKey("Live Iot play Wrong Title"));
        ui->label_Tips->setText(trKey("Live Iot play Wrong Tips"));
        break;
    default:
        break;
    }
}
