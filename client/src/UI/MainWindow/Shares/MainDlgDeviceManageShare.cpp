// The device-management page is not built yet: an empty widget keeps its stack index, its
// button stays disabled, the page makes no connection and its operations do nothing.
#include "UI/MainWindow/Shares/MainDlgDeviceManageShare.h"

#include <QWidget>

#include "UI/MainWindow/UI_MainDlg.h"

MainDlgDeviceManageShare::MainDlgDeviceManageShare(UI_MainDlg* pWindow) : m_pWindow(pWindow), m_pPage(new QWidget)
{
}

bool MainDlgDeviceManageShare::isBuilt() const
{
    return false;
}

void MainDlgDeviceManageShare::connectPage(WireTable&) {}
void MainDlgDeviceManageShare::ClearDeviceList() {}
void MainDlgDeviceManageShare::SetDevice(const QString&) {}
void MainDlgDeviceManageShare::SetDeviceListAndRefresh(const QVector<DeviceTree_t>&) {}
