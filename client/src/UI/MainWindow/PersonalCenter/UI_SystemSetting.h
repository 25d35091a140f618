#pragma once

// The settings dialog of the personal centre: interface language, the snapshot and the
// recording folder, and the auto-pause switch. Every change is stored at once; a change
// the settings file does not take is put back and reported with a tip, and nothing is
// announced for it. A language change is confirmed first, as it restarts the program.
// GUI thread; the signals are emitted inside the user's click.

#include <functional>

#include <QString>

#include "Common/LanguageStyle.h"
#include "UI/MainWindow/UI_MoveWidget.h"

class UI_ChangeLanguageTips;
class UI_PopupTips;
class QLabel;

namespace Ui {
class UI_SystemSetting;
}

class UI_SystemSetting final : public UI_MoveWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_SystemSetting)

public:
    static constexpr int kTipSeconds = 2;
    static constexpr int kTipGap = 20;

    explicit UI_SystemSetting(QWidget* parent = nullptr);
    ~UI_SystemSetting() override;

signals:
    // After the language has been stored as the current one.
    void sig_ChangeLanguage(LanguageStyle language);
    // After the switch has been stored; true: auto-pause on.
    void sig_CheckState(bool bOn);

private:
    void fillControls();
    void connectControls();
    void onLanguageChosen();
    void onSwitchLanguage(bool bChange);
    void showBuiltLanguage();
    void chooseFolder(QLabel* pLabel, const std::function<QString()>& get,
                      const std::function<bool(const QString&)>& set);
    void toggleAutoPause();
    // The tip under the dialog for kTipSeconds.
    void showTip(const QString& sText);

    Ui::UI_SystemSetting* ui = nullptr;
    UI_ChangeLanguageTips* m_pChangeLanguageTips = nullptr;
    UI_PopupTips* m_pTips = nullptr;
    // The language the dialog was built with: "en-US" for a stored "en-US", else "zh-CN".
    QString m_sLanguage;
};
