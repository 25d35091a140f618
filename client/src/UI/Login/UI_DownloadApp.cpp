/*
 * Fills the page that shows the app's download code and passes a click on its link button on as
 * sig_ShowLoginNext; which page follows is left to the receiver.
 */
#include "UI/Login/UI_DownloadApp.h"

#include <QPixmap>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_DownloadApp.h"

UI_DownloadApp::UI_DownloadApp(QWidget* parent) : QWidget(parent), ui(new Ui::UI_DownloadApp)
{
    ui->setupUi(this);
    // A QWidget subclass paints the background of its style sheet only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_LOGIN_PAGE_FRAME);

    ui->label_Title->setText(trKey("Login DownloadApp"));
    ui->label_Title->setStyleSheet(STYLE_DOWNLOAD_TITLE);
    ui->label_Code->setPixmap(QPixmap(IMG_LOGIN_APP_DOWNLOAD));
    ui->label_Code->setStyleSheet(STYLE_DOWNLOAD_CODE);
    ui->label_Text->setText(trKey("Scan download"));
    ui->label_Text->setStyleSheet(STYLE_DOWNLOAD_TEXT);
    ui->pushButton_LoginNext->setText(trKey("Login Use Pwd"));
    ui->pushButton_LoginNext->setStyleSheet(STYLE_LINK_BUTTON);

    connect(ui->pushButton_LoginNext, &QPushButton::clicked, this, &UI_DownloadApp::sig_ShowLoginNext);
}

UI_DownloadApp::~UI_DownloadApp()
{
    delete ui;
}
