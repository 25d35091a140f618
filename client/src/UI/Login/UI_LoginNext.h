#pragma once

// Page 1 of the login window: region, account and password, the login button, Back to
// the last-account page and Download App. It checks that the input is complete and
// emits what the sign-in service needs; a refusal is a log line only. The chosen area
// lives on the region field as the properties "code", "local" and "region". GUI thread.

#include <QWidget>

#include "Common/AreaInfo.h"

class QKeyEvent;

namespace Ui {
class UI_LoginNext;
}

class UI_LoginNext final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LoginNext)

public:
    explicit UI_LoginNext(QWidget* parent = nullptr);
    ~UI_LoginNext() override;

    // Shows "<code> <name>" in the region field and keeps code, locale and region.
    void setAreaInfo(AreaInfo_t area);
    // The account into its field; the password field is cleared.
    void setAccount(const QString& sAccount);
    void setBackVisible(bool bVisible);

signals:
    void LoginSignal(int nCountryCode, QString sRegion, QString sLocale, QString sAccount, QString sPassword);
    void ShowRegionSignal(int nCountryCode, QString sLocale, QString sRegion);
    void sig_ShowDownloadApp();
    void sig_BackLast();

public slots:
    void proLogin();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void relayShowRegion();
    // Classifies the account and the password length for the log; changes nothing.
    void checkLoginInput();

    Ui::UI_LoginNext* ui = nullptr;
};
