/*
 * Owns the access to the device tree panel and passes the window's calls on to it. The tree's
 * signals are wired to the window, while page changes reach the tree directly from the menu bar.
 * The window remembers a device for each page and pushes the one to be marked through the Update
 * functions; an empty id is what it passes to remove a mark.
 */
#include "UI/MainWindow/Shares/MainDlgTreeShare.h"

#include "Common/DeviceTree.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_MenuBar.h"
#include "Wiring/WireTable.h"

MainDlgTreeShare::MainDlgTreeShare(UI_MainDlg* pWindow, UI_MenuBar* pMenuBar)
    : m_pWindow(pWindow), m_pMenuBar(pMenuBar), m_pTree(new UI_Equipment)
{
    m_pTree->setObjectName(QStringLiteral("widget_Equipment"));
    // Equal minimum and maximum widths fix the panel at 208 pixels, so the page stack beside it
    // takes up any change of the window's width; the height stays free.
    m_pTree->setMinimumSize(kPanelWidth, 0);
    m_pTree->setMaximumSize(kPanelWidth, QWIDGETSIZE_MAX);
}

QWidget* MainDlgTreeShare::widget() const
{
    return m_pTree;
}

void MainDlgTreeShare::connectTree(WireTable& wiring)
{
    // This row joins the bar to the tree without the window between them, so a page change made by
    // the window's own code does not reach the tree this way; ChangeDisplay() exists for that
    // case.
    OMBREL_WIRE(wiring, m_pMenuBar, &UI_MenuBar::sig_ChangeDisplay, m_pTree, &UI_Equipment::slot_ChangeDisplay,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pTree, &UI_Equipment::sig_TreeDoubleClick, m_pWindow, &UI_MainDlg::OnTreeDoubleClick,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pTree, &UI_Equipment::sig_Refresh, m_pWindow, &UI_MainDlg::sig_Refresh, WireKind::Auto);
    OMBREL_WIRE(wiring, m_pTree, &UI_Equipment::sig_ShowDevInfoCard, m_pWindow, &UI_MainDlg::OnShowDevInfoCard,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pTree, &UI_Equipment::sig_DragList, m_pWindow, &UI_MainDlg::OnDragList, WireKind::Auto);
}

void MainDlgTreeShare::UpdateDeviceTree(const QVector<DeviceTree_t>& list)
{
    m_pTree->UpdateDeviceTree(list);
}

void MainDlgTreeShare::ClearDeviceTree()
{
    // Clearing is an update with an empty list, so it takes the same path as a normal refresh.
    m_pTree->UpdateDeviceTree(QVector<DeviceTree_t>());
}

void MainDlgTreeShare::UpdateLiveFocusIot(const QString& sIotId)
{
    m_pTree->UpdateLiveFocusIot(sIotId);
}

void MainDlgTreeShare::UpdateCurPlaybackIot(const QString& sIotId)
{
    m_pTree->UpdateCurPlaybackIot(sIotId);
}

void MainDlgTreeShare::UpdateCurMsgIot(const QString& sIotId)
{
    m_pTree->UpdateCurMsgIot(sIotId);
}

void MainDlgTreeShare::UpdateCurDeviceIot(const QString& sIotId)
{
    m_pTree->UpdateCurDeviceIot(sIotId);
}

// Calls the tree's slot directly and leaves the window's page alone. The number is cast without a
// range check, so the caller must pass a valid page; logout passes DISPLAY_LIVE.
void MainDlgTreeShare::ChangeDisplay(int page)
{
    m_pTree->slot_ChangeDisplay(static_cast<DisplayWidgetStyle>(page));
}

void MainDlgTreeShare::UpdateIotStatus(const QString& sIotId, int nStatus)
{
    m_pTree->UpdateIotStatus(sIotId, nStatus);
}

void MainDlgTreeShare::UpdateIotPermission(const QString& sIotId)
{
    m_pTree->UpdateIotPermission(sIotId);
}
