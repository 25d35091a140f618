// The user-information window's share of the top bar: the window itself, the nickname
// button that shows it, and what the bar hands it. The window is not built yet, so the
// nickname button only shows the name and the bar hands nothing on.
#include "UI/MainWindow/UI_MenuBar.h"

#include "ui_UI_MenuBar.h"

void UI_MenuBar::setUpUserInfoWindow()
{
    ui->pushButton_UserInfo->setEnabled(false);
}

void UI_MenuBar::onUserInfoButton() {}

void UI_MenuBar::HideEditUserInfo() {}

void UI_MenuBar::showUserInfoPortrait(const QString&) {}

void UI_MenuBar::showUserInfoRecord(const AccountInfo_t&) {}
