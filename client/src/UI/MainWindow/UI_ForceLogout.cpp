/*
 * Shows a modal notice that the user can leave only through its button. The button hides the
 * notice, sends the logout request and then emits sig_Logout, which the main window answers by
 * clearing its pages and returning to the login.
 */
#include "UI/MainWindow/UI_ForceLogout.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "Common/RequestManage.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_ForceLogout.h"

UI_ForceLogout::UI_ForceLogout(QWidget* parent) : QWidget(parent), ui(new Ui::UI_ForceLogout)
{
    ui->setupUi(this);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    // While the notice is shown, the other windows of the application take no input.
    setWindowModality(Qt::ApplicationModal);

    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_FORCELOGOUT_FRAME);
    ui->TitleLabel->setStyleSheet(STYLE_LABEL_TITLE_85);
    ui->LogoutTipLabel->setStyleSheet(STYLE_LABEL_BODY_65);
    ui->label_Line->setStyleSheet(STYLE_FORCELOGOUT_LINE);
    ui->ConfirmButton->setStyleSheet(STYLE_PRIMARY_BUTTON);

    ui->TitleLabel->setText(trKey("Tip Title"));
    ui->LogoutTipLabel->setText(trKey("Acc Expired Tips"));
    ui->ConfirmButton->setText(trKey("Login Retry"));

    connect(ui->ConfirmButton, &QPushButton::clicked, this, &UI_ForceLogout::onConfirm);
}

UI_ForceLogout::~UI_ForceLogout()
{
    delete ui;
}

void UI_ForceLogout::ShowForceLogout()
{
    if (isVisible())
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A notice of 400 by 200 on a free area of 1920 by 1040 at the origin gets its top-left
        // corner at (760, 420). Without a primary screen it is shown where it is.
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
}

void UI_ForceLogout::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void UI_ForceLogout::onConfirm()
{
    // Hidden before the request, because the call below holds up the GUI thread and the button
    // must not be pressed twice.
    hide();
    // Blocks for at most the transport's limit; the answer does not matter.
    RequestManage::getInstance()->Logout();
    emit sig_Logout();
}
