#pragma once

// Asks the user to confirm a sign-out chosen in the personal centre. Confirm sends the
// account server's logout request, waiting for it on the GUI thread (its transfer limit
// bounds the wait at 10 s), and then reports the sign-out whatever the answer. The close
// button sends nothing. GUI thread.

#include <QWidget>

namespace Ui {
class UI_Logout;
}

class UI_Logout final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_Logout)

public:
    explicit UI_Logout(QWidget* parent = nullptr);
    ~UI_Logout() override;

signals:
    // After the logout request has been answered, refused or has timed out.
    void sig_Logout();

private:
    void confirm();

    Ui::UI_Logout* ui = nullptr;
};
