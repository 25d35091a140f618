/*
 * Runs the drop-down menu and the dialogs it leads to. The constructor makes the dialogs first,
 * then sets texts and styles and connects the buttons, since the connections need the dialogs to
 * exist. Clicks either show one of these dialogs, open a translated web address or run the version
 * check, whose outcome picks one of two dialogs. What the settings and logout dialogs report is
 * passed on as signals of the popup itself.
 */
#include "UI/MainWindow/PersonalCenter/UI_PersonalCenter.h"

#include <string>

#include <QPushButton>

#include <glog/logging.h>

#include "Common/AccountRecords.h"
#include "Common/RequestManage.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/Login/UI_UpgradeNotice.h"
#include "UI/MainWindow/PersonalCenter/UI_AboutUs.h"
#include "UI/MainWindow/PersonalCenter/UI_Logout.h"
#include "UI/MainWindow/PersonalCenter/UI_SystemSetting.h"
#include "UI/MainWindow/PersonalCenter/UI_UpgradeNotFound.h"
#include "UI/MainWindow/WebAddress.h"
#include "ui_UI_PersonalCenter.h"

UI_PersonalCenter::UI_PersonalCenter(QWidget* parent) : QWidget(parent), ui(new Ui::UI_PersonalCenter)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Popup);
    // The press that closes the popup must not reach the menu button under it as well,
    // or a second click on the button would open the popup again at once.
    setAttribute(Qt::WA_NoMouseReplay);

    // Made without a parent, so they are top-level windows that outlive the hidden popup, and the
    // destructor has to delete them itself.
    m_pSystemSetting = new UI_SystemSetting;
    m_pAboutUs = new UI_AboutUs;
    m_pUpgradeNotice = new UI_UpgradeNotice;
    m_pUpgradeNotFound = new UI_UpgradeNotFound;
    m_pLogout = new UI_Logout;

    setTexts();
    setStyleSheet(STYLE_PERSONAL_POPUP);
    // Reaches the popup's own buttons only: the dialogs are no children of it and keep the styles
    // they set for themselves.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setStyleSheet(STYLE_PERSONAL_POPUP_BUTTON);
    connectEntries();
}

UI_PersonalCenter::~UI_PersonalCenter()
{
    // The dialogs go while the popup is still a complete object. Deleting ui frees just the struct
    // of pointers; the widgets it names are children of the popup and go with it.
    delete m_pLogout;
    delete m_pUpgradeNotFound;
    delete m_pUpgradeNotice;
    delete m_pAboutUs;
    delete m_pSystemSetting;
    delete ui;
}

void UI_PersonalCenter::setTexts()
{
    ui->pushButton_SystemSetting->setText(trKey("SystemSetting"));
    ui->pushButton_Upgrade->setText(trKey("CheckUpgrade"));
    ui->pushButton_Quarncom->setText(trKey("QuarnCom"));
    ui->pushButton_Guide->setText(trKey("Guide"));
    ui->pushButton_aboutUs->setText(trKey("About us"));
    ui->pushButton_Logout->setText(trKey("Logout"));
}

void UI_PersonalCenter::connectEntries()
{
    connect(ui->pushButton_SystemSetting, &QPushButton::clicked, this, [this] {
        hide();
        m_pSystemSetting->show();
    });
    // Signal connected to signal: the popup's own signal is emitted with the same argument, with
    // no slot in between.
    connect(m_pSystemSetting, &UI_SystemSetting::sig_ChangeLanguage, this, &UI_PersonalCenter::sig_ChangeLanguage);
    connect(m_pSystemSetting, &UI_SystemSetting::sig_CheckState, this, &UI_PersonalCenter::sig_CheckState);
    connect(ui->pushButton_Quarncom, &QPushButton::clicked, this,
            [this] { openTranslatedAddress("Quarn Official Web"); });
    connect(ui->pushButton_Upgrade, &QPushButton::clicked, this, &UI_PersonalCenter::CheckUpgrade);
    // The address arrives with the signal, so the popup need not remember the offer it showed.
    connect(m_pUpgradeNotice, &UI_UpgradeNotice::sig_StartUpgrade, this,
            [](const QString& sUrl) { OpenWebAddress(sUrl); });
    connect(m_pUpgradeNotice, &UI_UpgradeNotice::sig_CancelUpgrade, this, [] {});
    connect(m_pUpgradeNotice, &UI_UpgradeNotice::sig_ForceExit, this, [this] {
        LOG(INFO) << "sig_ForceExit, QUARN HOX EXIT!";
        emit sig_ForceExit();
    });
    connect(ui->pushButton_Guide, &QPushButton::clicked, this, [this] { openTranslatedAddress("Quarn PC Guide"); });
    connect(ui->pushButton_aboutUs, &QPushButton::clicked, this, [this] {
        hide();
        m_pAboutUs->show();
    });
    connect(ui->pushButton_Logout, &QPushButton::clicked, this, [this] {
        hide();
        m_pLogout->show();
    });
    connect(m_pLogout, &UI_Logout::sig_Logout, this, &UI_PersonalCenter::sig_Logout);
}

void UI_PersonalCenter::openTranslatedAddress(const char* sKey)
{
    hide();
    OpenWebAddress(trKey(sKey));
}

// The popup is hidden before the request, as the GUI thread then waits for the answer.
// GetVersionUpgrade fills info and returns the code, and ShowCheckResult judges the two together.
void UI_PersonalCenter::CheckUpgrade()
{
    hide();
    UpgradeInfo_t info;
    const std::string sCode = RequestManage::getInstance()->GetVersionUpgrade(info);
    ShowCheckResult(sCode, info);
}

void UI_PersonalCenter::ShowCheckResult(const std::string& sCode, const UpgradeInfo_t& info)
{
    // No ordering of versions: any other text than this client's counts as new.
    if (sCode != "0" || info.upgrade_switch != 1 || info.soft_ver == SOFTWARE_VERSION) {
        m_pUpgradeNotFound->show();
        return;
    }
    LOG(INFO) << "slot_VersionUpgradeInfo";
    // For 2.1.0 this gives the translated word, ": V2.1.0", an empty line and the description.
    // arg() is applied to the literal alone, so a "%1" within the description stays as it is.
    const QString sText = trKey("Version") + QStringLiteral(": V%1").arg(info.soft_ver) + QStringLiteral("\n\n")
                          + info.description;
    m_pUpgradeNotice->SetUpgradeUrl(info.soft_url);
    // Rule 2 makes the upgrade a required one; any other value leaves it to the user.
    m_pUpgradeNotice->SetNoticeType(sText, info.upgrade_rule == 2 ? _ForceUpgrade : _EnableUpgrade);
    m_pUpgradeNotice->show();
    LOG(INFO) << "version " << info.soft_ver.toStdString() << " Info " << info.description.toStdString();
}
