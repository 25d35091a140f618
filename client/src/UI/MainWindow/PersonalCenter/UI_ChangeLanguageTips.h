#pragma once

// Asks before the language changes, since the change restarts the program. Every way of
// leaving it answers exactly once: Switch with true; Not Now, the close button and a
// close by the window system (Alt+F4) with false. GUI thread.

#include <QWidget>

class QCloseEvent;

namespace Ui {
class UI_ChangeLanguageTips;
}

class UI_ChangeLanguageTips final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_ChangeLanguageTips)

public:
    explicit UI_ChangeLanguageTips(QWidget* parent = nullptr);
    ~UI_ChangeLanguageTips() override;

signals:
    // Emitted before the dialog closes itself.
    void sig_SwitchLanguage(bool bChange);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void answer(bool bChange);

    Ui::UI_ChangeLanguageTips* ui = nullptr;
    // The close that follows a button's answer asks nothing more.
    bool m_bAnswered = false;
};
