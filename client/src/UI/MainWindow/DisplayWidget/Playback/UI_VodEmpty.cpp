/*
 * Builds the pop-up once from its form, fixed texts and styles, and afterwards swaps only the
 * explanation. The constructor leaves that text blank, so SetEmptyStyle has to run before the
 * first show for an explanation to appear.
 */
#include "UI/MainWindow/DisplayWidget/Playback/UI_VodEmpty.h"

#include <QPushButton>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/live/PopupWindow.h"
#include "ui_UI_VodEmpty.h"

UI_VodEmpty::UI_VodEmpty(QWidget* parent) : QWidget(parent), ui(new Ui::UI_VodEmpty)
{
    ui->setupUi(this);
    // A plain QWidget subclass paints the background of its style sheet only with this attribute
    // set.
    setAttribute(Qt::WA_StyledBackground);
    makePopupWindow(this, Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, Qt::ApplicationModal);
    ui->label_Title->setText(trKey("Vod Empty"));
    ui->pushButton_OK->setText(trKey("OK"));
    ui->label_Text->clear();
    setStyleSheet(STYLE_VODEMPTY_FRAME);
    ui->label_Title->setStyleSheet(STYLE_VODEMPTY_TITLE);
    ui->label_line3->setStyleSheet(STYLE_VODEMPTY_LINE);
    ui->label_Text->setStyleSheet(STYLE_VODEMPTY_TEXT);
    ui->pushButton_OK->setStyleSheet(STYLE_DIALOG_OUTLINED_BUTTON);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &QWidget::hide);
}

UI_VodEmpty::~UI_VodEmpty()
{
    delete ui;
}

void UI_VodEmpty::SetEmptyStyle(int style)
{
    // The key numbers do not follow the enum values: _CloudEmpty is 1 but takes "Vod Empty 3",
    // _NvrEmpty is 2 and takes "Vod Empty 2".
    switch (style) {
    case _SDEmpty: ui->label_Text->setText(trKey("Vod Empty 1")); break;
    case _CloudEmpty: ui->label_Text->setText(trKey("Vod Empty 3")); break;
    case _NvrEmpty: ui->label_Text->setText(trKey("Vod Empty 2")); break;
    default: break;
    }
}
