/*
 * Joins the device-management page to the main window: page signals go up through the wiring
 * table, and calls from the window go down to the page. The window's slot for a failed reboot
 * takes the same way down, provided the window still takes results.
 */
#include "UI/MainWindow/Shares/MainDlgDeviceManageShare.h"

#include "Common/DeviceTree.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_DeviceManageStackWidget.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "Wiring/WireTable.h"

// The page starts without a parent and this class never deletes it; it has to be put into the
// stack, which then owns it.
MainDlgDeviceManageShare::MainDlgDeviceManageShare(UI_MainDlg* pWindow)
    : m_pWindow(pWindow), m_pPage(new UI_DeviceManageStackWidget)
{
    m_pPage->setObjectName(QStringLiteral("swidget_DeviceManage"));
}

QWidget* MainDlgDeviceManageShare::page() const
{
    return m_pPage;
}

void MainDlgDeviceManageShare::connectPage(WireTable& wiring)
{
    OMBREL_WIRE(wiring, m_pPage, &UI_DeviceManageStackWidget::sig_RebootDevice, m_pWindow,
                &UI_MainDlg::sig_RebootDevice, WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_DeviceManageStackWidget::sig_ReqIotPro, m_pWindow, &UI_MainDlg::sig_ReqIotPro,
                WireKind::Auto);
}

void MainDlgDeviceManageShare::ClearDeviceList()
{
    m_pPage->ClearDeviceList();
}

void MainDlgDeviceManageShare::SetDevice(const QString& sIotId)
{
    m_pPage->SetDevice(sIotId);
}

void MainDlgDeviceManageShare::SetDeviceListAndRefresh(const QVector<DeviceTree_t>& list)
{
    // The list goes in first, so that the refresh works on the new devices and not on the previous
    // ones.
    m_pPage->SetDeviceList(list);
    m_pPage->RefreshPage();
}

void MainDlgDeviceManageShare::setUpdateIotStatus(const QString& sIotId, int nStatus)
{
    m_pPage->setUpdateIotStatus(sIotId, nStatus);
}

void MainDlgDeviceManageShare::setRebootFailed(const QString& sIotId)
{
    m_pPage->setRebootFailed(sIotId);
}

// ---- the window's device-management result -------------------------------------------

void UI_MainDlg::slot_RebootFailed(QString sIotId)
{
    // The page ends that device's progress; after a logout the progress is already gone.
    if (takesResults())
        m_pDeviceManage->setRebootFailed(sIotId);
}
