// The login window's share of the composition root: the window itself, its wiring, and
// the steps of the sign-in and sign-out road that reach it.
#include "WindowManage.h"

#include <glog/logging.h>

#include "UI/Login/UI_MainLogin.h"
#include "Wiring/LoginWiring.h"

// The forwarding functions below use m_parts.mainLogin directly, so this has to run before them
// and before wireLoginWindow.
void WindowManage::createLoginWindow()
{
    m_parts.mainLogin = new UI_MainLogin;
    // An exit asked for by the window goes through Exit: bAtOnce true ends the process
    // immediately, false ends the event loop so that main returns. The lambda keeps this, so the
    // root must outlive the window.
    m_parts.mainLogin->SetExitRoad(
        [this](int nCode, bool bAtOnce) { Exit(nCode, bAtOnce ? ExitEnd::Immediate : ExitEnd::EventLoop); });
}

void WindowManage::wireLoginWindow()
{
    ConnectLoginWindow(m_wiring, m_parts.mainLogin, m_parts.login, m_parts.configInfo);
}

void WindowManage::destroyLoginWindow()
{
    // Deleting null does nothing, so with the reset below a second call is harmless.
    delete m_parts.mainLogin;
    m_parts.mainLogin = nullptr;
}

void WindowManage::loginSucceeded()
{
    m_parts.mainLogin->LoginSuccess();
}

void WindowManage::loginFailed()
{
    m_parts.mainLogin->LoginFail();
}

int WindowManage::isContinuePlay() const
{
    // The flag crosses as 1 or 0 here, while setContinuePlay takes every nonzero value as true.
    return m_parts.mainLogin->IsContinuePlay() ? 1 : 0;
}

void WindowManage::setContinuePlay(int nFlag)
{
    m_parts.mainLogin->SetContinuePlay(nFlag != 0);
}

void WindowManage::setServiceUserId(const QString& sUserId)
{
    m_parts.mainLogin->SetServiceUserId(sUserId);
}

void WindowManage::showLoginAfterLogout()
{
    m_parts.mainLogin->slot_Logout();
}

void WindowManage::contactUs()
{
    m_parts.mainLogin->ContactUs();
}

void WindowManage::onCancelUpgrade()
{
    LOG(INFO) << "sig_CancelUpgrade, continue load deviceTree";
}
