// The device tree panel is not built yet: an empty widget of the panel's width holds its
// place in the window, the tree makes no connection and its operations do nothing.
#include "UI/MainWindow/Shares/MainDlgTreeShare.h"

#include <QWidget>

MainDlgTreeShare::MainDlgTreeShare(UI_MainDlg* pWindow, UI_MenuBar* pMenuBar)
    : m_pWindow(pWindow), m_pMenuBar(pMenuBar), m_pWidget(new QWidget)
{
    m_pWidget->setFixedWidth(kPanelWidth);
}

bool MainDlgTreeShare::isBuilt() const
{
    return false;
}

void MainDlgTreeShare::connectTree(WireTable&) {}
void MainDlgTreeShare::UpdateDeviceTree(const QVector<DeviceTree_t>&) {}
void MainDlgTreeShare::ClearDeviceTree() {}
void MainDlgTreeShare::UpdateLiveFocusIot(const QString&) {}
void MainDlgTreeShare::UpdateCurPlaybackIot(const QString&) {}
void MainDlgTreeShare::UpdateCurMsgIot(const QString&) {}
void MainDlgTreeShare::UpdateCurDeviceIot(const QString&) {}
void MainDlgTreeShare::ChangeDisplay(int) {}
void MainDlgTreeShare::UpdateIotStatus(const QString&, int) {}
void MainDlgTreeShare::UpdateIotPermission(const QString&) {}
