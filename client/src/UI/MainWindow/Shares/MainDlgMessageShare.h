#pragma once

// The alarm-message page's share of the main window: the page in the window's stack
// (index 2), its connections to the window, and the page operations that the window's
// algorithms call. The message page's result slots and relay handler of the window are
// defined with this share. GUI thread.

#include <QString>

class QWidget;
class UI_MainDlg;
class WireTable;

class MainDlgMessageShare final {
public:
    explicit MainDlgMessageShare(UI_MainDlg* pWindow);
    MainDlgMessageShare(const MainDlgMessageShare&) = delete;
    MainDlgMessageShare& operator=(const MainDlgMessageShare&) = delete;

    QWidget* page() const { return m_pPage; }
    bool isBuilt() const;
    void connectPage(WireTable& wiring);

    void RefreshCurPage();
    void QueryEventMsg(const QString& sIotId);
    void ResetPage();

private:
    UI_MainDlg* const m_pWindow;
    QWidget* m_pPage = nullptr;
};
