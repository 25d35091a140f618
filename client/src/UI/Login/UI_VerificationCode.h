#pragma once

// The second step of signing in: the account a code was sent to (masked), six one-digit
// cells and the button for a new code, which waits out a 120-second countdown. It emits
// the code as soon as the user has filled all six cells and shows the errors its owner
// passes on. Created once by the login window without a parent; hidden, never deleted
// before it. GUI thread.

#include "UI/MainWindow/UI_MoveWidget.h"

class QTimer;

namespace Ui {
class UI_VerificationCode;
}

// The errors SetCodeError shows.
enum VerifyCodeError {
    CODE_EXPIRED = 0,
    CODE_WRONG = 1,
    CODE_TOO_OFTEN = 2,
    CODE_OVERMUCH = 3,
};

class UI_VerificationCode final : public UI_MoveWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_VerificationCode)

public:
    static constexpr int kCountdownSeconds = 120;

    explicit UI_VerificationCode(QWidget* parent = nullptr);
    ~UI_VerificationCode() override;

    // Shows where the code went and for how long it holds, restarts the countdown at 120
    // and empties the error; the typed digits stay.
    void ShowVerification(const QString& sAccount);
    // The text of a VerifyCodeError; any other kind empties the error line.
    void SetCodeError(int nKind);

signals:
    void sig_EnterCode(QString sCode);
    void sig_SendAgain();
    void sig_CancelInputLoginCode();

private:
    void chainCells();
    void onTimerCountdown();
    void checkCode();
    void showRemaining();

    Ui::UI_VerificationCode* ui = nullptr;
    QTimer* m_pCountdownTimer = nullptr;
    int m_nRemaining = kCountdownSeconds;
};
