#pragma once

// The personal centre's share of the main window: the popup under the top bar's menu
// button, its connections to the window, and what the window's algorithms do with it.
// GUI thread.

class UI_MainDlg;
class UI_MenuBar;
class UI_PersonalCenter;
class WireTable;

class MainDlgPersonalShare final {
public:
    // Where the popup's top-left corner goes, from the menu button's top-left corner.
    static constexpr int kPopupOffsetX = -51;
    static constexpr int kPopupOffsetY = 40;

    MainDlgPersonalShare(UI_MainDlg* pWindow, UI_MenuBar* pMenuBar);
    // Frees the popup, a top-level window without parent.
    ~MainDlgPersonalShare();
    MainDlgPersonalShare(const MainDlgPersonalShare&) = delete;
    MainDlgPersonalShare& operator=(const MainDlgPersonalShare&) = delete;

    // The menu button, the language and auto-pause signals, the popup's logout and its
    // required-upgrade exit, which leaves by the window's exit road.
    void connectPopup(WireTable& wiring);
    // Shows the popup below the menu button, or hides it when it is shown.
    void Toggle();
    void Close();

private:
    UI_MainDlg* const m_pWindow;
    UI_MenuBar* const m_pMenuBar;
    UI_PersonalCenter* const m_pPersonalCenter;
};
