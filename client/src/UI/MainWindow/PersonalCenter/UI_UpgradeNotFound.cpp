/*
 * Shows a fixed message with this client's version and two buttons that both just close it. The
 * texts are set once in the constructor, so showing the dialog again needs no preparation.
 */
#include "UI/MainWindow/PersonalCenter/UI_UpgradeNotFound.h"

#include <QPushButton>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_UpgradeNotFound.h"

UI_UpgradeNotFound::UI_UpgradeNotFound(QWidget* parent) : QWidget(parent), ui(new Ui::UI_UpgradeNotFound)
{
    ui->setupUi(this);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    // Keeps Qt from counting this window when it decides whether the last one was closed and the
    // program should end.
    setAttribute(Qt::WA_QuitOnClose, false);

    ui->TitleLabel->setText(trKey("New Version Not Found"));
    // Two lines, the version without the start-date label.
    ui->NotFonudTipLabel->setText(trKey("Version Not Found") + QLatin1Char('\n') + trKey("Version")
                                  + QStringLiteral(": V%1").arg(SOFTWARE_VERSION));
    ui->ConfirmButton->setText(trKey("Close"));

    setStyleSheet(STYLE_BACKGROUND_ONLY);
    ui->LineLabel->setStyleSheet(STYLE_BORDER_ONLY);
    ui->TitleLabel->setStyleSheet(STYLE_LABEL_TITLE_MEDIUM_LEFT);
    ui->CloseButton->setStyleSheet(STYLE_DIALOG_CLOSE_BUTTON);
    ui->NotFonudTipLabel->setStyleSheet(STYLE_LABEL_TIP_65);
    ui->ConfirmButton->setStyleSheet(STYLE_OUTLINED_MEDIUM_BUTTON);

    connect(ui->CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->ConfirmButton, &QPushButton::clicked, this, &QWidget::close);
}

UI_UpgradeNotFound::~UI_UpgradeNotFound()
{
    // Frees the struct of pointers; the widgets are children of the dialog and are deleted by
    // QWidget's destructor.
    delete ui;
}
