#pragma once

// The device-management page's share of the main window: the page in the window's stack
// (index 3), its connections to the window, and the page operations that the window's
// algorithms call. GUI thread.

#include <QString>
#include <QVector>

class QWidget;
class UI_MainDlg;
class WireTable;
struct DeviceTree_t;

class MainDlgDeviceManageShare final {
public:
    explicit MainDlgDeviceManageShare(UI_MainDlg* pWindow);
    MainDlgDeviceManageShare(const MainDlgDeviceManageShare&) = delete;
    MainDlgDeviceManageShare& operator=(const MainDlgDeviceManageShare&) = delete;

    QWidget* page() const { return m_pPage; }
    bool isBuilt() const;
    void connectPage(WireTable& wiring);

    void ClearDeviceList();
    void SetDevice(const QString& sIotId);
    // SetDeviceList with the list, then RefreshPage.
    void SetDeviceListAndRefresh(const QVector<DeviceTree_t>& list);

private:
    UI_MainDlg* const m_pWindow;
    QWidget* m_pPage = nullptr;
};
