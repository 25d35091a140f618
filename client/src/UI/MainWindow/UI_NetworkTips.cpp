/*
 * Builds the notice once, in the constructor: window flags, translated texts, style sheets, and
 * two buttons that only hide it. Showing it again is left to its owner.
 */
#include "UI/MainWindow/UI_NetworkTips.h"

#include <QPushButton>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_NetworkTips.h"

UI_NetworkTips::UI_NetworkTips(QWidget* parent) : QWidget(parent), ui(new Ui::UI_NetworkTips)
{
    ui->setupUi(this);
    // Replaces the flags the base constructor set, so it runs before the widget is first shown.
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);

    ui->label_Title->setText(trKey("Network Error Title"));
    ui->label_Tips->setText(trKey("Network Error Tips"));

    ui->label_Title->setStyleSheet(STYLE_NETWORKTIPS_TITLE);
    ui->label_Tips->setStyleSheet(STYLE_NETWORKTIPS_TEXT);
    ui->pushButton_ok->setStyleSheet(STYLE_NETWORKTIPS_OK_BUTTON);
    // A plain QWidget subclass does not paint its style sheet's background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_NETWORKTIPS_FRAME);

    // Hiding keeps the instance: the next loss of the network shows the same notice.
    connect(ui->pushButton_close, &QPushButton::clicked, this, [this] { setHidden(true); });
    connect(ui->pushButton_ok, &QPushButton::clicked, this, [this] { setHidden(true); });
}

UI_NetworkTips::~UI_NetworkTips()
{
    delete ui;
}
