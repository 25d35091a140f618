#pragma once

// The personal centre's share of the main window: the popup under the top bar's menu
// button, its connections to the window, and what the window's algorithms do with it.
// GUI thread.

#include <QPoint>

class UI_MainDlg;
class UI_MenuBar;
class UI_PersonalCenter;
class WireTable;

class MainDlgPersonalShare final {
public:
    MainDlgPersonalShare(UI_MainDlg* pWindow, UI_MenuBar* pMenuBar);
    MainDlgPersonalShare(const MainDlgPersonalShare&) = delete;
    MainDlgPersonalShare& operator=(const MainDlgPersonalShare&) = delete;

    bool isBuilt() const;
    // The menu button, the language and auto-pause signals and the popup's logout.
    void connectPopup(WireTable& wiring);
    // Shows the popup below the menu button, or hides it when it is shown.
    void Toggle();
    void Close();

private:
    UI_MainDlg* const m_pWindow;
    UI_MenuBar* const m_pMenuBar;
    UI_PersonalCenter* m_pPersonalCenter = nullptr;
};
