// The user-information window's share of the top bar: the window itself, the nickname
// button that shows and hides it, what the bar hands it, and the relay of its two
// requests. The window is made without a parent and lives as long as the bar.
#include "UI/MainWindow/UI_MenuBar.h"

#include "UI/MainWindow/PersonalCenter/UI_EditUserInfo.h"
#include "ui_UI_MenuBar.h"

void UI_MenuBar::setUpUserInfoWindow()
{
    m_pEditUserInfo = new UI_EditUserInfo;
    connect(m_pEditUserInfo, &UI_EditUserInfo::sig_ChangeUserNickName, this, [this](std::string strNickname) {
        emit sig_ChangeUserNickName(strNickname);
        // Shown at once, before the account server answers.
        ui->pushButton_UserInfo->setText(QString::fromStdString(strNickname));
        ui->pushButton_UserInfo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    });
    connect(m_pEditUserInfo, &UI_EditUserInfo::sig_ChangeUserPhoto, this, &UI_MenuBar::sig_ChangeUserPhoto);
}

void UI_MenuBar::tearDownUserInfoWindow()
{
    delete m_pEditUserInfo;
    m_pEditUserInfo = nullptr;
}

void UI_MenuBar::onUserInfoButton()
{
    if (m_pEditUserInfo->isVisible()) {
        m_pEditUserInfo->hide();
        return;
    }
    emit sig_GetUserInfo();
    m_pEditUserInfo->show();
}

void UI_MenuBar::HideEditUserInfo()
{
    if (m_pEditUserInfo->isVisible())
        m_pEditUserInfo->hide();
}

void UI_MenuBar::showUserInfoPortrait(const QString& path)
{
    m_pEditUserInfo->SetHeadPortrait(path);
}

void UI_MenuBar::showUserInfoRecord(const AccountInfo_t& info)
{
    m_pEditUserInfo->SetUserInfo(info);
}

void UI_MenuBar::resetUserInfoWindow()
{
    m_pEditUserInfo->ResetUserInfo();
}
