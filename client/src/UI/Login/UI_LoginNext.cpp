/*
 * Collects region, account and password and sends them on when they are complete. The region is
 * not typed: setAreaInfo writes it to lineEdit_Region, as text for the user and as properties that
 * proLogin and relayShowRegion read back. Each edit of the account or the password runs
 * checkLoginInput, which only writes log lines. The checks that stop a login are in proLogin; they
 * cover the password length and the region, not the form of the account.
 */
#include "UI/Login/UI_LoginNext.h"

#include <QKeyEvent>
#include <QRegularExpression>

#include <glog/logging.h>

#include "Common/ConfigMgr.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_LoginNext.h"

namespace {

const char* const kCode = "code";
const char* const kLocal = "local";
const char* const kRegion = "region";
constexpr int kMinPasswordLength = 6;

bool matches(const QString& pattern, const QString& text)
{
    // Finds a match anywhere in the text, so the callers anchor their patterns with ^ and $.
    // Without the Unicode option \d stands for 0-9 only.
    return QRegularExpression(pattern).match(text).hasMatch();
}

}  // namespace

UI_LoginNext::UI_LoginNext(QWidget* parent) : QWidget(parent), ui(new Ui::UI_LoginNext)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_LOGIN_PAGE_FRAME);

    ui->label_Title->setText(trKey("Login Next"));
    ui->label_Title->setStyleSheet(STYLE_LABEL_WHITE_18);
    ui->pushButton_Login->setText(trKey("Login Btn"));
    ui->pushButton_Login->setStyleSheet(STYLE_LOGIN_BUTTON);
    ui->pushButton_back->setText(trKey("Back"));
    ui->pushButton_back->setStyleSheet(STYLE_LINK_BUTTON);
    ui->pushButton_downApp->setText(trKey("Login APP"));
    ui->pushButton_downApp->setStyleSheet(STYLE_LINK_BUTTON);

    ui->lineEdit_User->setMaxLength(64);
    ui->lineEdit_Pwd->setMaxLength(20);
    ui->lineEdit_Region->setInputMode(IMG_LOGIN_REGION, IMG_LOGIN_FOLDER_DOWN, trKey("Login Area"),
                                      UI_LoginInputLineEdit::ModeRegion);
    ui->lineEdit_User->setInputMode(IMG_LOGIN_PHONE, IMG_LOGIN_FOLDER_DOWN, trKey("Login User"),
                                    UI_LoginInputLineEdit::ModeAccount);
    ui->lineEdit_Pwd->setInputMode(IMG_LOGIN_PWD, IMG_LOGIN_EYEOFF, trKey("Login Pwd"),
                                   UI_LoginInputLineEdit::ModePassword);

    connect(ui->lineEdit_Region, &UI_LoginInputLineEdit::ShowRegionSignal, this, &UI_LoginNext::relayShowRegion);
    connect(ui->lineEdit_User, &QLineEdit::textEdited, this, &UI_LoginNext::checkLoginInput);
    connect(ui->lineEdit_Pwd, &QLineEdit::textEdited, this, &UI_LoginNext::checkLoginInput);
    connect(ui->pushButton_Login, &QPushButton::clicked, this, &UI_LoginNext::proLogin);
    connect(ui->pushButton_downApp, &QPushButton::clicked, this, &UI_LoginNext::sig_ShowDownloadApp);
    connect(ui->pushButton_back, &QPushButton::clicked, this, &UI_LoginNext::sig_BackLast);
}

UI_LoginNext::~UI_LoginNext()
{
    delete ui;
}

void UI_LoginNext::proLogin()
{
    const int code = ui->lineEdit_Region->property(kCode).toInt();
    const QString locale = ui->lineEdit_Region->property(kLocal).toString();
    const QString region = ui->lineEdit_Region->property(kRegion).toString();
    const QString account = ui->lineEdit_User->text();
    const QString password = ui->lineEdit_Pwd->text();
    if (password.size() < kMinPasswordLength) {
        LOG(WARNING) << "The password contains less than 6 characters! size:" << password.size();
        return;
    }
    // Before the first setAreaInfo the code property is unset and reads as 0, not -1; the empty
    // locale and region are what stop the login then.
    if (code == -1 || locale.isEmpty() || region.isEmpty()) {
        LOG(ERROR) << "The login information is incomplete and a login request cannot be initiated";
        return;
    }
    LOG(INFO) << "PASS";
    emit LoginSignal(code, region, locale, account, password);
}

void UI_LoginNext::relayShowRegion()
{
    const int code = ui->lineEdit_Region->property(kCode).toInt();
    const QString locale = ui->lineEdit_Region->property(kLocal).toString();
    const QString region = ui->lineEdit_Region->property(kRegion).toString();
    // An incomplete region is logged, but the signal still goes out, so the user can open the
    // picker and choose one.
    if (code == -1 || locale.isEmpty() || region.isEmpty())
        LOG(ERROR) << "ShowRegionSignal Param Error. code:" << code << " locale:" << locale.toStdString()
                   << " region:" << region.toStdString();
    // Locale goes before region, the reverse of LoginSignal; both are QString, so a mix-up
    // compiles unnoticed.
    emit ShowRegionSignal(code, locale, region);
}

void UI_LoginNext::setAreaInfo(AreaInfo_t area)
{
    const bool english = ConfigMgr::getInstance()->GetCurLanguage() == LANGUAGE_EN_US;
    const QString name = english ? area.en : area.zh;
    ui->lineEdit_Region->setText(QString::number(area.code) + QLatin1Char(' ') + name);
    ui->lineEdit_Region->setProperty(kCode, area.code);
    ui->lineEdit_Region->setProperty(kLocal, area.locale);
    ui->lineEdit_Region->setProperty(kRegion, area.region);
    // Changing the region emits no textEdited, yet the telephone rule depends on its code, so the
    // check is started by hand.
    checkLoginInput();
}

void UI_LoginNext::setAccount(const QString& sAccount)
{
    ui->lineEdit_User->setText(sAccount);
    // A password typed for the previous account must not stay beside the new one.
    ui->lineEdit_Pwd->clear();
}

void UI_LoginNext::setBackVisible(bool bVisible)
{
    ui->pushButton_back->setVisible(bVisible);
}

void UI_LoginNext::checkLoginInput()
{
    const QString code = ui->lineEdit_Region->property(kCode).toString();
    const QString account = ui->lineEdit_User->text();
    const QString password = ui->lineEdit_Pwd->text();
    bool passed = false;
    if (!account.contains(QLatin1Char('@'))) {
        // Without an @ the account is classified only when it is all digits; an empty or mixed one
        // ends here.
        if (!matches(QStringLiteral("^\\d+$"), account))
            return;
        if (code == QLatin1String("86")) {
            LOG(INFO) << "86";
            // A 1 and ten more digits, eleven in all.
            passed = matches(QStringLiteral("^1\\d{10}$"), account);
        } else {
            // For other codes a number needs a leading 0 and at least one more digit: 0123 passes,
            // 123 and a lone 0 do not.
            LOG(INFO) << " Abroad";
            passed = matches(QStringLiteral("^0\\d+$"), account);
        }
    } else {
        // Single dots or hyphens may stand between letters and digits: a local part a.b-c passes,
        // a..b and a_b do not. The last dot needs at least two letters after it, so an ending .org
        // passes and .c does not.
        passed = matches(QStringLiteral(
                             "^[A-Za-z0-9]((\\.|-)?[A-Za-z0-9]+)*@[A-Za-z0-9]+((\\.|-)[A-Za-z0-9]+)*\\.[A-Za-z]{2,}$"),
                         account);
    }
    if (passed && password.size() < kMinPasswordLength)
        LOG(INFO) << "pwd Length:" << password.size();
}

void UI_LoginNext::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Enter obeys the same enabled state as a click on the button.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui->pushButton_Login->isEnabled())
        proLogin();
    QWidget::keyPressEvent(event);
}
