#pragma once

// The main window's drop-down menu: settings, check for update, official web site, user
// guide, about and logout. It owns the dialogs behind the entries, runs the on-demand
// version check and relays its dialogs' signals to the main window, which places the
// popup under its menu button and shows or hides it. Every entry hides the popup before
// it acts. GUI thread; the signals are emitted inside the user's click.

#include <string>

#include <QString>
#include <QWidget>

#include "Common/LanguageStyle.h"

class UI_AboutUs;
class UI_Logout;
class UI_SystemSetting;
class UI_UpgradeNotFound;
class UI_UpgradeNotice;
struct UpgradeInfo_t;

namespace Ui {
class UI_PersonalCenter;
}

class UI_PersonalCenter final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_PersonalCenter)

public:
    explicit UI_PersonalCenter(QWidget* parent = nullptr);
    // Frees the dialogs it made without a parent.
    ~UI_PersonalCenter() override;

    // What the check shows for the account server's answer: an offer when the code is "0",
    // the offer is switched on and names another version than this client's; otherwise
    // the no-new-version dialog.
    void ShowCheckResult(const std::string& sCode, const UpgradeInfo_t& info);

signals:
    // After the user confirmed the logout and its request was answered or timed out.
    void sig_Logout();
    // After the language was stored as the current one.
    void sig_ChangeLanguage(LanguageStyle language);
    // After the auto-pause switch was stored.
    void sig_CheckState(bool bOn);
    // The user left a required upgrade: the owner ends the program by its exit road, so
    // that recordings in progress are closed first.
    void sig_ForceExit();

private:
    void setTexts();
    void connectEntries();
    // Waits for the account server on the GUI thread, at most its 10 s transfer limit.
    void CheckUpgrade();
    void openTranslatedAddress(const char* sKey);

    Ui::UI_PersonalCenter* ui = nullptr;
    UI_SystemSetting* m_pSystemSetting = nullptr;
    UI_AboutUs* m_pAboutUs = nullptr;
    UI_UpgradeNotice* m_pUpgradeNotice = nullptr;
    UI_UpgradeNotFound* m_pUpgradeNotFound = nullptr;
    UI_Logout* m_pLogout = nullptr;
};
