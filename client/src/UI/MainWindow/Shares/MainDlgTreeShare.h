#pragma once

// The device tree's share of the main window: the panel UI_Equipment at the window's
// left, its connections to the window and the tree operations the window's algorithms
// call. GUI thread.

#include <QString>
#include <QVector>

class QWidget;
class UI_Equipment;
class UI_MainDlg;
class UI_MenuBar;
class WireTable;
struct DeviceTree_t;

class MainDlgTreeShare final {
public:
    static constexpr int kPanelWidth = 208;

    MainDlgTreeShare(UI_MainDlg* pWindow, UI_MenuBar* pMenuBar);
    MainDlgTreeShare(const MainDlgTreeShare&) = delete;
    MainDlgTreeShare& operator=(const MainDlgTreeShare&) = delete;

    // The panel for the window's layout; the window takes it over.
    QWidget* widget() const;
    // The tree's rows of the window's wiring, after the top bar's: the bar's page signal
    // reaches the window before the tree.
    void connectTree(WireTable& wiring);

    void UpdateDeviceTree(const QVector<DeviceTree_t>& list);
    void ClearDeviceTree();
    void UpdateLiveFocusIot(const QString& sIotId);
    void UpdateCurPlaybackIot(const QString& sIotId);
    void UpdateCurMsgIot(const QString& sIotId);
    void UpdateCurDeviceIot(const QString& sIotId);
    void ChangeDisplay(int page);
    void UpdateIotStatus(const QString& sIotId, int nStatus);
    void UpdateIotPermission(const QString& sIotId);

private:
    UI_MainDlg* const m_pWindow;
    UI_MenuBar* const m_pMenuBar;
    UI_Equipment* const m_pTree;
};
