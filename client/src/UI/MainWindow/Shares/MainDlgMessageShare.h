#pragma once

// The alarm-message page's share of the main window: the page in the window's stack
// (index 2), its connections to the window, and the page operations that the window's
// algorithms call. The message page's result slots and relay handler of the window are
// defined with this share. GUI thread.

#include <QString>

class QWidget;
class UI_MainDlg;
class UI_MsgStackWidget;
class WireTable;

class MainDlgMessageShare final {
public:
    explicit MainDlgMessageShare(UI_MainDlg* pWindow);
    MainDlgMessageShare(const MainDlgMessageShare&) = delete;
    MainDlgMessageShare& operator=(const MainDlgMessageShare&) = delete;

    QWidget* page() const;
    // The page itself, for the window's result slots.
    UI_MsgStackWidget* msgPage() const { return m_pPage; }
    // The page's requests leave as the window's signals, by direct connections: the page
    // reads the message model again right after it asks for a mark or a deletion.
    void connectPage(WireTable& wiring);

    void RefreshCurPage();
    void QueryEventMsg(const QString& sIotId);
    void ResetPage();

private:
    UI_MainDlg* const m_pWindow;
    UI_MsgStackWidget* m_pPage = nullptr;
};
