#pragma once

// The device-management page's share of the main window: the page in the window's stack
// (index 3), its connections to the window, and the page operations that the window's
// algorithms call. The page's result slot of the window is defined with this share.
// GUI thread.

#include <QString>
#include <QVector>

class QWidget;
class UI_DeviceManageStackWidget;
class UI_MainDlg;
class WireTable;
struct DeviceTree_t;

class MainDlgDeviceManageShare final {
public:
    explicit MainDlgDeviceManageShare(UI_MainDlg* pWindow);
    MainDlgDeviceManageShare(const MainDlgDeviceManageShare&) = delete;
    MainDlgDeviceManageShare& operator=(const MainDlgDeviceManageShare&) = delete;

    // The stack's page; the stack takes it over.
    QWidget* page() const;
    void connectPage(WireTable& wiring);

    void ClearDeviceList();
    void SetDevice(const QString& sIotId);
    // SetDeviceList with the list, then RefreshPage.
    void SetDeviceListAndRefresh(const QVector<DeviceTree_t>& list);
    void setUpdateIotStatus(const QString& sIotId, int nStatus);
    void setRebootFailed(const QString& sIotId);

private:
    UI_MainDlg* const m_pWindow;
    UI_DeviceManageStackWidget* const m_pPage;
};
