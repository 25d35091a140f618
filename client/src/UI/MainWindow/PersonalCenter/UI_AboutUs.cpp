/*
 * Fills a frameless, application-modal window once, in the constructor, and wires its three
 * buttons. The close button only hides the window, so the same object can be shown again; the two
 * link buttons go through openServerPage, which closes it before opening the page.
 */
#include "UI/MainWindow/PersonalCenter/UI_AboutUs.h"

#include <QPixmap>
#include <QPushButton>

#include "Common/RequestManage.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/WebAddress.h"
#include "ui_UI_AboutUs.h"

UI_AboutUs::UI_AboutUs(QWidget* parent) : QWidget(parent), ui(new Ui::UI_AboutUs)
{
    ui->setupUi(this);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_QuitOnClose, false);

    ui->label_Title->setText(trKey("About us"));
    ui->label_Icon->setPixmap(QPixmap(IMG_LOGIN_LOGO));
    // arg() runs on the literal alone, before the joins, so a percent sign in the translation or
    // in BUILD_LABEL is not taken for a placeholder.
    ui->label_Version->setText(trKey("Version") + QStringLiteral(": V%1").arg(SOFTWARE_VERSION) + BUILD_LABEL);
    ui->label_Company->setText(trKey("Company"));
    ui->pushButton_UserAgreement->setText(trKey("User Agreement"));
    ui->pushButton_PrivacyPolicy->setText(trKey("Privacy Policy"));

    setStyleSheet(STYLE_BACKGROUND_ONLY);
    ui->label_Title->setStyleSheet(STYLE_LABEL_TITLE_MEDIUM);
    ui->label_Version->setStyleSheet(STYLE_LABEL_TIP_65);
    ui->label_Company->setStyleSheet(STYLE_LABEL_TIP_65);
    ui->label->setStyleSheet(STYLE_BORDER_ONLY);
    ui->pushButton_Close->setStyleSheet(STYLE_PLAIN_BACKGROUND);
    ui->pushButton_UserAgreement->setStyleSheet(STYLE_LABEL_LINK);
    ui->pushButton_PrivacyPolicy->setStyleSheet(STYLE_LABEL_LINK);

    connect(ui->pushButton_Close, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->pushButton_UserAgreement, &QPushButton::clicked, this, [this] { openServerPage(AGREEMENT_PATH); });
    connect(ui->pushButton_PrivacyPolicy, &QPushButton::clicked, this, [this] { openServerPage(POLICY_PATH); });
}

UI_AboutUs::~UI_AboutUs()
{
    delete ui;
}

void UI_AboutUs::openServerPage(const QString& sPath)
{
    // The window is modal and stays on top, so it goes away before the browser is asked for.
    close();
    // The domain is read at each click, not kept from construction; sPath is appended as it
    // stands, with no separator added.
    OpenWebAddress(RequestManage::getInstance()->GetServerDomain() + sPath);
}
