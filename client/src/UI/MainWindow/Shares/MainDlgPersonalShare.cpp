/*
 * Shows, places and hides the personal centre popup and wires it to the main window. The menu
 * bar's request reaches the window's OnShowPersonalCenter, which interrupts running recordings and
 * then calls Toggle() here. The popup's own signals go to the window for language, auto-pause,
 * logout and exit.
 */
#include "UI/MainWindow/Shares/MainDlgPersonalShare.h"

#include <glog/logging.h>

#include "UI/MainWindow/PersonalCenter/UI_PersonalCenter.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_MenuBar.h"
#include "Wiring/WireTable.h"

MainDlgPersonalShare::MainDlgPersonalShare(UI_MainDlg* pWindow, UI_MenuBar* pMenuBar)
    : m_pWindow(pWindow), m_pMenuBar(pMenuBar), m_pPersonalCenter(new UI_PersonalCenter)
{
}

MainDlgPersonalShare::~MainDlgPersonalShare()
{
    delete m_pPersonalCenter;
}

void MainDlgPersonalShare::connectPopup(WireTable& wiring)
{
    OMBREL_WIRE(wiring, m_pMenuBar, &UI_MenuBar::sig_ShowPersonalCenter, m_pWindow, &UI_MainDlg::OnShowPersonalCenter,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPersonalCenter, &UI_PersonalCenter::sig_ChangeLanguage, m_pWindow,
                &UI_MainDlg::sig_ChangeLanguage, WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPersonalCenter, &UI_PersonalCenter::sig_CheckState, m_pWindow, &UI_MainDlg::OnCheckState,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPersonalCenter, &UI_PersonalCenter::sig_Logout, m_pWindow, &UI_MainDlg::slot_Logout,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPersonalCenter, &UI_PersonalCenter::sig_ForceExit, m_pWindow, &UI_MainDlg::endProcess,
                WireKind::Auto);
}

void MainDlgPersonalShare::Toggle()
{
    if (m_pPersonalCenter->isVisible()) {
        m_pPersonalCenter->hide();
        return;
    }
    // The position is read again at each opening, so the popup follows a window that was moved in
    // between. The popup has no parent, so move() works in screen coordinates: a button at (1000,
    // 10) puts it at (949, 50).
    const QPoint pos = m_pMenuBar->GetMenuButtonPos();
    LOG(INFO) << "pos x:" << pos.x() << " y:" << pos.y();
    m_pPersonalCenter->move(pos.x() + kPopupOffsetX, pos.y() + kPopupOffsetY);
    m_pPersonalCenter->show();
}

void MainDlgPersonalShare::Close()
{
    m_pPersonalCenter->close();
}
