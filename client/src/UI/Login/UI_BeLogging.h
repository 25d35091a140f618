#pragma once

// Page 3 of the login window: shown from the moment the account server accepted a login
// until the cloud sign-in has finished. Its countdown is never started: the cloud
// sign-in always ends in success or failure within seconds. GUI thread.

#include <QWidget>

class QTimer;

namespace Ui {
class UI_BeLogging;
}

class UI_BeLogging final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_BeLogging)

public:
    explicit UI_BeLogging(QWidget* parent = nullptr);
    ~UI_BeLogging() override;

signals:
    void LoginOverTimeSignal();

private:
    void onTimerCountdown();

    Ui::UI_BeLogging* ui = nullptr;
    QTimer* m_pCountdownTimer = nullptr;
    int m_nCountdown = 10;
};
