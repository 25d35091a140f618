/*
 * Puts up a small application-modal question and turns its confirm button into a sign-out.
 * Confirming closes the question, sends the request and then emits sig_Logout; closing it by the
 * other button emits nothing, so a listener hears only of confirmed sign-outs. Closing merely
 * hides the widget, which lets its owner show the same object again.
 */
#include "UI/MainWindow/PersonalCenter/UI_Logout.h"

#include <QPushButton>

#include "Common/RequestManage.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_Logout.h"

UI_Logout::UI_Logout(QWidget* parent) : QWidget(parent), ui(new Ui::UI_Logout)
{
    ui->setupUi(this);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    // Closing the question never ends the program, whatever else is shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet(STYLE_BACKGROUND_ONLY);
    ui->TitleLabel->setText(trKey("Logout"));
    ui->LogoutTipLabel->setText(trKey("Logout Tip"));
    ui->ConfirmButton->setText(trKey("Confirm"));
    ui->TitleLabel->setStyleSheet(STYLE_LABEL_TITLE_MEDIUM);
    ui->LogoutTipLabel->setStyleSheet(STYLE_LABEL_TIP_65);
    ui->LineLabel->setStyleSheet(STYLE_BORDER_ONLY);
    ui->CloseButton->setStyleSheet(STYLE_DIALOG_CLOSE_BUTTON);
    ui->ConfirmButton->setStyleSheet(STYLE_OUTLINED_MEDIUM_BUTTON);

    connect(ui->CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->ConfirmButton, &QPushButton::clicked, this, &UI_Logout::confirm);
}

UI_Logout::~UI_Logout()
{
    delete ui;
}

void UI_Logout::confirm()
{
    // Closed before the request goes out, because Logout() holds the GUI thread until it returns.
    close();
    // The answer does not matter: the client returns to the login window either way.
    RequestManage::getInstance()->Logout();
    emit sig_Logout();
}
