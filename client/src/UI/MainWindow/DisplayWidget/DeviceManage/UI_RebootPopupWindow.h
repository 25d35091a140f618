#pragma once

// The confirmation before a device reboots: Reboot Now, Cancel Reboot and a close button.
// Frameless and application-modal; it never hides itself: its owner closes it on any
// answer. GUI thread.

#include <QWidget>

namespace Ui {
class UI_RebootPopupWindow;
}

class UI_RebootPopupWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_RebootPopupWindow)

public:
    explicit UI_RebootPopupWindow(QWidget* parent = nullptr);
    ~UI_RebootPopupWindow() override;

signals:
    // 0 close button, 1 Cancel Reboot, 2 Reboot Now.
    void sig_ClickButton(int type);

private:
    Ui::UI_RebootPopupWindow* ui = nullptr;
};
