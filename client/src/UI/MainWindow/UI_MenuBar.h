#pragma once

// The bar across the top of the main window: logo, the four page buttons, the user's
// round avatar and nickname, the personal-centre menu button, customer service and the
// window buttons. It talks to the rest of the client only through its signals, which the
// main window relays, and through the operations the main window calls. GUI thread.

#include <string>

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "Common/AccountRecords.h"
#include "Common/DisplayWidgetStyle.h"

class QPaintEvent;
class QPushButton;
class QTimer;
class UI_EditUserInfo;

namespace Ui {
class UI_MenuBar;
}

class UI_MenuBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_MenuBar)

public:
    // Page changes ask for a token check at most once in this time, for every bar of the
    // process together.
    static constexpr int kTokenCheckGuardMs = 10000;
    static constexpr int kAvatarSize = 28;

    explicit UI_MenuBar(QWidget* parent = nullptr);
    ~UI_MenuBar() override;

    // The page's button selected (0 live .. 3 device management), the others normal.
    void SetPageButtonStyle(int page);
    // Default picture and "user" (logout and close); the user-information window hides and
    // forgets the account.
    void ResetUserInfo();
    // Avatar from the saved user picture, nickname or masked account.
    void SetUserInfo(AccountInfo_t info);
    // A freshly downloaded picture, or an empty path when the download failed.
    void ShowHeadPortrait(QString path);
    // Global position of the menu button's top-left corner.
    QPoint GetMenuButtonPos();
    // Maximise button look: maximised (true) or not.
    void SetMaxButtonState(bool bMax);
    void HideEditUserInfo();

    // The account as the nickname button shows it when there is no nickname: an e-mail
    // keeps its first character and the one before "@", a number its first 3 and last 4.
    static QString EncodeName(QString account);

signals:
    void sig_ContactUs();
    void sig_Minimized();
    void sig_Maximized(bool bMax);
    void sig_Close();
    void sig_ShowPersonalCenter();
    void sig_GetUserInfo();
    void sig_ChangeDisplay(DisplayWidgetStyle style);
    void sig_JudgeToken();
    void sig_ChangeUserNickName(std::string strNickName);
    void sig_ChangeUserPhoto(std::string strPhotoPath);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* pageButton(int page) const;
    void onPageButton(DisplayWidgetStyle page);
    void onMaximizeButton();
    void EmitJudgeToken();
    void SetRoundAvatar(QString path);
    // A path a picture loads from, else the default user picture.
    static QString loadablePicture(const QString& path);

    // The user-information window's share of the bar (UI_MenuBarUserInfo.cpp).
    void setUpUserInfoWindow();
    void tearDownUserInfoWindow();
    void onUserInfoButton();
    void showUserInfoPortrait(const QString& path);
    void showUserInfoRecord(const AccountInfo_t& info);
    void resetUserInfoWindow();

    Ui::UI_MenuBar* ui = nullptr;
    QPixmap m_pixBackground;
    UI_EditUserInfo* m_pEditUserInfo = nullptr;
};
