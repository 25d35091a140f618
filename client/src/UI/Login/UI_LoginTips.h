#pragma once

// The toast below the login card that reports a failed sign-in: an icon and the text of
// a LoginTipsKind, hidden again at the fourth tick of its one-second timer after the last
// ShowTips. A child of the login window, placed by it. GUI thread.

#include <QWidget>

class QTimer;

namespace Ui {
class UI_LoginTips;
}

// The toast texts: wrong account or password, unregistered account, network or server
// error, system error, user information expired, service stopped.
enum LoginTipsKind {
    TIPS_PWD_WRONG = 0,
    TIPS_UNREGISTERED = 1,
    TIPS_NETWORK_WRONG = 2,
    TIPS_SYSTEM_WRONG = 3,
    TIPS_ACC_EXPIRED = 4,
    TIPS_SERVER_STOP = 5,
};

class UI_LoginTips final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LoginTips)

public:
    static constexpr int kTickMs = 1000;
    static constexpr int kLastTick = 3;  // hidden at the tick after this one

    explicit UI_LoginTips(QWidget* parent = nullptr);
    ~UI_LoginTips() override;

    // The text of the kind (a kind outside 0-5 keeps the previous text), the lifetime
    // restarted, then setHidden(bHidden).
    void ShowTips(int nKind, bool bHidden);

private:
    void onTimerTick();

    Ui::UI_LoginTips* ui = nullptr;
    QTimer* m_pLifetimeTimer = nullptr;
    int m_nTicks = 0;
};
