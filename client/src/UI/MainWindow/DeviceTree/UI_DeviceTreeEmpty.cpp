/*
 * Shows an icon and two translated hints on a translucent background, with the texts set apart
 * from the styling so they can be renewed alone.
 */
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeEmpty.h"

#include <QPixmap>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_DeviceTreeEmpty.h"

UI_DeviceTreeEmpty::UI_DeviceTreeEmpty(QWidget* parent) : QWidget(parent), ui(new Ui::UI_DeviceTreeEmpty)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // Qt reads eight digits as alpha first: A6 is 166 of 255, so white at about 65% opacity.
    const QString sText = QStringLiteral("color:#A6FFFFFF;font-size:12px;border:none;");
    ui->label_NoDevice->setStyleSheet(sText);
    ui->label_addByApp->setStyleSheet(sText);
    ui->label_Icon->setStyleSheet(QStringLiteral("border:none;"));
    ui->label_Icon->setPixmap(QPixmap(IMG_MAIN_DEVICE_EMPTY));
    UpdateText();
}

UI_DeviceTreeEmpty::~UI_DeviceTreeEmpty()
{
    delete ui;
}

void UI_DeviceTreeEmpty::UpdateText()
{
    ui->label_NoDevice->setText(trKey("No Device"));
    ui->label_addByApp->setText(trKey("Add Device by App"));
}
