/*
 * Shows the remembered account and signs it in again with one click or Enter. setLoggedInfo and
 * setAreaInfo put what is needed on label_user as dynamic properties, and proLoginLast, switchUser
 * and HasLoggedUser read it back from there. Both setters have to run before a login is sent,
 * because proLoginLast emits whatever it finds. Which page follows is left to the receiver of the
 * signals.
 */
#include "UI/Login/UI_LoginLast.h"

#include <QImage>
#include <QKeyEvent>
#include <QPixmap>

#include <glog/logging.h>

#include "Common/ConfigMgr.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/RoundPicture.h"
#include "ui_UI_LoginLast.h"

namespace {

// Property names on label_user. Setters and readers must use the same ones, as a misspelt name
// reads back as an empty value and not as an error.
const char* const kUser = "user";
const char* const kPwd = "pwd";
const char* const kCode = "code";
const char* const kLocal = "local";
const char* const kRegion = "region";

// The picture of the path, or the default user picture, made round.
QPixmap roundAvatar(const QString& sPath, int nSize)
{
    // QImage reports a missing or unreadable file only by being null.
    QImage picture(sPath);
    if (picture.isNull())
        picture.load(IMG_LOGIN_DEFAULT_USER);
    return RoundPicture(picture, nSize);
}

}  // namespace

UI_LoginLast::UI_LoginLast(QWidget* parent) : QWidget(parent), ui(new Ui::UI_LoginLast)
{
    ui->setupUi(this);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_LAST_ACCOUNT_PAGE_FRAME);

    ui->label_Title->setText(trKey("Login Last"));
    ui->label_Title->setStyleSheet(STYLE_LABEL_WHITE_18);
    ui->label_HeadPortrait->setStyleSheet(STYLE_NO_BORDER);
    // The account comes from the user: never read as rich text.
    ui->label_user->setTextFormat(Qt::PlainText);
    ui->label_user->setStyleSheet(STYLE_LABEL_WHITE_16);
    ui->label_region->setTextFormat(Qt::PlainText);
    ui->label_region->setStyleSheet(STYLE_LABEL_WHITE_14);
    ui->pushButton_Login->setText(trKey("Login Btn"));
    ui->pushButton_Login->setStyleSheet(STYLE_LOGIN_BUTTON);
    ui->pushButton_switch->setText(trKey("Switch Acc"));
    ui->pushButton_switch->setStyleSheet(STYLE_LINK_BUTTON);
    ui->pushButton_App->setText(trKey("Login APP"));
    ui->pushButton_App->setStyleSheet(STYLE_LINK_BUTTON);

    connect(ui->pushButton_Login, &QPushButton::clicked, this, &UI_LoginLast::proLoginLast);
    connect(ui->pushButton_switch, &QPushButton::clicked, this, &UI_LoginLast::switchUser);
    connect(ui->pushButton_App, &QPushButton::clicked, this, &UI_LoginLast::sig_ShowDownloadApp);
}

UI_LoginLast::~UI_LoginLast()
{
    delete ui;
}

void UI_LoginLast::setLoggedInfo(const QString& sUser, const QString& sPwd, const QString& sAvatarPath)
{
    // The account is kept as a property beside the shown text, so later reads do not depend on
    // what the label displays.
    ui->label_user->setProperty(kUser, sUser);
    ui->label_user->setProperty(kPwd, sPwd);
    ui->label_user->setText(sUser);
    ui->label_HeadPortrait->setPixmap(roundAvatar(sAvatarPath, kAvatarSize));
}

void UI_LoginLast::setAreaInfo(AreaInfo_t area)
{
    const bool english = ConfigMgr::getInstance()->GetCurLanguage() == LANGUAGE_EN_US;
    const QString name = english ? area.en : area.zh;
    ui->label_region->setText(name);
    ui->label_user->setProperty(kCode, area.code);
    ui->label_user->setProperty(kLocal, area.locale);
    ui->label_user->setProperty(kRegion, area.region);
    LOG(INFO) << "setAreaInfo text:" << name.toStdString() << " locale:" << area.locale.toStdString();
}

bool UI_LoginLast::HasLoggedUser()
{
    // Before setLoggedInfo has run the property is unset and reads as an empty string, which
    // counts as no account.
    const QString user = ui->label_user->property(kUser).toString();
    if (user.isEmpty())
        return false;
    LOG(INFO) << "Exist Logged user:" << user.toStdString();
    return true;
}

void UI_LoginLast::proLoginLast()
{
    // Without an earlier setAreaInfo the code reads as 0 and the locale and region as empty
    // strings, and they are sent like that.
    const int code = ui->label_user->property(kCode).toInt();
    const QString locale = ui->label_user->property(kLocal).toString();
    const QString region = ui->label_user->property(kRegion).toString();
    const QString user = ui->label_user->property(kUser).toString();
    const QString pwd = ui->label_user->property(kPwd).toString();
    LOG(INFO) << "clicked Last Login code:" << code << " locale:" << locale.toStdString()
              << " region:" << region.toStdString() << " user:" << user.toStdString();
    // Region goes before locale; both are QString, so a swap would compile unnoticed.
    emit LoginSignal(code, region, locale, user, pwd);
}

void UI_LoginLast::switchUser()
{
    hide();
    emit SwitchUserInputSignal(ui->label_user->property(kUser).toString());
}

void UI_LoginLast::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Return is the main key, Enter the one on the keypad.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        proLoginLast();
    // The base class ignores the key, so it travels on to the parent widgets after the login was
    // sent.
    QWidget::keyPressEvent(event);
}
