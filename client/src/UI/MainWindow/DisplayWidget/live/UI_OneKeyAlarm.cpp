/*
 * Builds the dialog once and turns its buttons into one signal or none. Confirm emits
 * sig_OneKeyAlarm and hides; Cancel, Close and a close request from the window system just hide,
 * so the receiver hears of nothing but a confirmation and the same object can be shown again.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_OneKeyAlarm.h"

#include <QCloseEvent>
#include <QPushButton>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/live/PopupWindow.h"
#include "ui_UI_OneKeyAlarm.h"

UI_OneKeyAlarm::UI_OneKeyAlarm(QWidget* parent) : UI_MoveWidget(parent), ui(new Ui::UI_OneKeyAlarm)
{
    ui->setupUi(this);
    makePopupWindow(this, Qt::Window | Qt::FramelessWindowHint, Qt::ApplicationModal);
    setAttribute(Qt::WA_StyledBackground);
    // The placeholder is replaced by nothing. Unlike arg(), replace() accepts a translation
    // without %1 and prints no warning.
    setWindowTitle(trKey("Title%1").replace(QLatin1String("%1"), QString()));

    ui->label_Title->setText(trKey("Tooltips Alarm"));
    ui->label_Content->setText(trKey("Alarm Tips"));
    ui->pushButton_Ok->setText(trKey("Alarm Now"));
    ui->pushButton_Cancel->setText(trKey("Cancel Alarm"));

    setStyleSheet(STYLE_DIALOG_FRAME);
    ui->label_Title->setStyleSheet(STYLE_DIALOG_TITLE);
    ui->label_Content->setStyleSheet(STYLE_DIALOG_BODY);
    ui->pushButton_Ok->setStyleSheet(STYLE_PRIMARY_BUTTON);
    ui->pushButton_Cancel->setStyleSheet(STYLE_SECONDARY_BUTTON);
    ui->scrollArea->setStyleSheet(STYLE_NOTICE_SCROLLAREA);

    connect(ui->pushButton_Ok, &QPushButton::clicked, this, &UI_OneKeyAlarm::Confirm);
    connect(ui->pushButton_Cancel, &QPushButton::clicked, this, &UI_OneKeyAlarm::Cancel);
    connect(ui->pushButton_Close, &QPushButton::clicked, this, &UI_OneKeyAlarm::Close);
}

UI_OneKeyAlarm::~UI_OneKeyAlarm()
{
    delete ui;
}

void UI_OneKeyAlarm::Confirm()
{
    // Emitted before hiding, so directly connected slots run while the dialog is still on the
    // screen.
    emit sig_OneKeyAlarm();
    hide();
}

void UI_OneKeyAlarm::Cancel()
{
    hide();
}

void UI_OneKeyAlarm::Close()
{
    hide();
}

void UI_OneKeyAlarm::closeEvent(QCloseEvent* event)
{
    // Ignored after hiding: the dialog is kept for the next alarm, and a closed window
    // would count towards the application's last-window-closed.
    hide();
    event->ignore();
}
