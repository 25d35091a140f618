#pragma once

// The modal confirmation the live tool bar shows before the focused camera sounds its
// siren. It knows no camera and runs no timer: confirming only emits sig_OneKeyAlarm; the
// tool bar sends the request and counts the alarm down. GUI thread.

#include "UI/MainWindow/UI_MoveWidget.h"

class QCloseEvent;

namespace Ui {
class UI_OneKeyAlarm;
}

class UI_OneKeyAlarm final : public UI_MoveWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_OneKeyAlarm)

public:
    explicit UI_OneKeyAlarm(QWidget* parent = nullptr);
    ~UI_OneKeyAlarm() override;

signals:
    void sig_OneKeyAlarm();

public slots:
    void Confirm();
    void Cancel();
    void Close();

protected:
    // A close request from the window system only hides the dialog.
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::UI_OneKeyAlarm* ui = nullptr;
};
