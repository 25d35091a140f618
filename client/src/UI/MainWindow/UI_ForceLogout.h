#pragma once

// The notice that the account information is no longer valid: its only button sends the
// account server's logout request and leads back to the login window. Made once by the
// main window, without parent, and only shown and hidden. GUI thread.

#include <QWidget>

class QCloseEvent;

namespace Ui {
class UI_ForceLogout;
}

class UI_ForceLogout final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_ForceLogout)

public:
    explicit UI_ForceLogout(QWidget* parent = nullptr);
    ~UI_ForceLogout() override;

    // Shows the notice centred on the screen; a notice already shown stays as it is.
    void ShowForceLogout();

signals:
    // After the logout request of the button has ended, however it ended.
    void sig_Logout();

protected:
    // The window system cannot close the notice: only its button removes it.
    void closeEvent(QCloseEvent* event) override;

private:
    void onConfirm();

    Ui::UI_ForceLogout* ui = nullptr;
};
