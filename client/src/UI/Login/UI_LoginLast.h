#pragma once

// Page 0 of the login window: one-click sign-in with the account that signed in last on
// this computer (round avatar, account, area), Switch Account and Download App. What it
// sends lives on "label_user" as the properties "user", "pwd", "code", "local" and
// "region"; it sends them unchecked. GUI thread.

#include <QWidget>

#include "Common/AreaInfo.h"

class QKeyEvent;

namespace Ui {
class UI_LoginLast;
}

class UI_LoginLast final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LoginLast)

public:
    static constexpr int kAvatarSize = 84;

    explicit UI_LoginLast(QWidget* parent = nullptr);
    ~UI_LoginLast() override;

    // Keeps account and password, shows the account and the avatar (the default
    // picture when the file is missing or no picture).
    void setLoggedInfo(const QString& sUser, const QString& sPwd, const QString& sAvatarPath);
    void setAreaInfo(AreaInfo_t area);
    bool HasLoggedUser();

signals:
    void LoginSignal(int nCountryCode, QString sRegion, QString sLocale, QString sAccount, QString sPassword);
    void SwitchUserInputSignal(QString sUser);
    void sig_ShowDownloadApp();

public slots:
    void proLoginLast();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void switchUser();

    Ui::UI_LoginLast* ui = nullptr;
};
