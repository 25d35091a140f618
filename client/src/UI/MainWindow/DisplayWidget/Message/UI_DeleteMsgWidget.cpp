/*
 * Builds the confirmation window in code: frame, texts and styles first, then the button
 * connections. Close and Cancel only hide it, so the listener hears nothing of a refusal and has
 * to drop or overwrite what it had waiting. Delete emits the signal and then hides.
 */
#include "UI/MainWindow/DisplayWidget/Message/UI_DeleteMsgWidget.h"

#include <QPushButton>

#include "Common/Translate.h"
#include "ui_UI_DeleteMsgWidget.h"

namespace {

// Bound to the window itself: without a selector the border would frame every label too.
const char kFrameStyle[] = "#UI_DeleteMsgWidget{background-color:#1F1F1F;border:1px #333333 solid;}";
const char kCancelStyle[] =
    "background-color:#1C1C1E;color:#D9FFFFFF;border:1px solid #333333;border-radius:2px;font-size:14px;";
// Qt reads eight hex digits with alpha first: #FFD70010 is an opaque red, not a see-through one.
const char kDeleteStyle[] =
    "background-color:#FFD70010;color:#FFFFFF;border:1px solid #333333;border-radius:2px;";

}  // namespace

UI_DeleteMsgWidget::UI_DeleteMsgWidget(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui(new Ui::UI_DeleteMsgWidget)
{
    ui->setupUi(this);
    // A QWidget subclass without its own painting draws a style sheet background only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kFrameStyle));
    // The product name; its translation may leave the placeholder out.
    setWindowTitle(trKey("Title%1").replace(QLatin1String("%1"), QString()));
    ui->label_Title->setText(trKey("Msg Delete Title"));
    ui->label_Text->setText(trKey("Msg Delete Tips"));
    ui->pushButton_Cancel->setText(trKey("Cancel"));
    ui->pushButton_Delete->setText(trKey("Msg Delete"));
    ui->pushButton_Cancel->setStyleSheet(QString::fromLatin1(kCancelStyle));
    ui->pushButton_Delete->setStyleSheet(QString::fromLatin1(kDeleteStyle));

    connect(ui->pushButton_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->pushButton_Cancel, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->pushButton_Delete, &QPushButton::clicked, this, [this] {
        // Directly connected slots finish before the window hides.
        emit sig_ConfirmDeleteMsg();
        hide();
    });
}

UI_DeleteMsgWidget::~UI_DeleteMsgWidget()
{
    delete ui;
}
