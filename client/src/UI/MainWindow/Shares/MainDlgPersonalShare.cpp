// The personal centre is not built yet: the menu button stays disabled, the popup makes
// no connection and there is nothing to show or close.
#include "UI/MainWindow/Shares/MainDlgPersonalShare.h"

MainDlgPersonalShare::MainDlgPersonalShare(UI_MainDlg* pWindow, UI_MenuBar* pMenuBar)
    : m_pWindow(pWindow), m_pMenuBar(pMenuBar)
{
}

bool MainDlgPersonalShare::isBuilt() const
{
    return false;
}

void MainDlgPersonalShare::connectPopup(WireTable&) {}
void MainDlgPersonalShare::Toggle() {}
void MainDlgPersonalShare::Close() {}
