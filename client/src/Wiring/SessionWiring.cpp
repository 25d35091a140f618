/*
 * Brings the steps of signing in and out to the composition root, whose handlers act according to
 * its session state, and ties the log cleanup timer to it. The sign-in controller's signals arrive
 * queued; those of the windows, the timer and ITavrinManage are automatic.
 */
#include <QTimer>

#include "BL/BL_Login.h"
#include "Common/ITavrinManage.h"
#include "UI/Login/UI_MainLogin.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "WindowManage.h"
#include "Wiring/Composition.h"
#include "Wiring/WireTable.h"
#include "Wiring/Wiring.h"

namespace Wiring {

void WireHousekeeping(WireTable& wiring, const Composition& c)
{
    OMBREL_WIRE(wiring, c.logCleanupTimer, &QTimer::timeout, c.root, &WindowManage::onTimerLogCleanup, WireKind::Auto);
}

void WireSession(WireTable& wiring, const Composition& c)
{
    // AccountInfo_t travels through the queued sig_GetUserInfoSuccess row, so its type is
    // registered first.
    qRegisterMetaType<AccountInfo_t>("AccountInfo_t");
    OMBREL_WIRE(wiring, c.login, &BL_Login::sig_AuthCode, c.root, &WindowManage::slot_AuthCode, WireKind::Queued);
    // Auto also covers an emit from another thread: the call is then posted to the root's thread.
    OMBREL_WIRE(wiring, c.tavrin, &ITavrinManage::sig_LoginCB, c.root, &WindowManage::slot_IotLoginCB, WireKind::Auto);
    OMBREL_WIRE(wiring, c.login, &BL_Login::sig_NoVersionUpgrade, c.root, &WindowManage::onNoVersionUpgrade,
                WireKind::Queued);
    OMBREL_WIRE(wiring, c.login, &BL_Login::sig_GetUserInfoSuccess, c.root, &WindowManage::onGetUserInfoSuccess,
                WireKind::Queued);
    OMBREL_WIRE(wiring, c.login, &BL_Login::sig_ShowHeadPortrait, c.mainDlg, &UI_MainDlg::slot_ShowHeadPortrait,
                WireKind::Queued);
    OMBREL_WIRE(wiring, c.mainLogin, &UI_MainLogin::sig_CancelUpgrade, c.root, &WindowManage::onCancelUpgrade,
                WireKind::Auto);
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_Logout, c.root, &WindowManage::onLogout, WireKind::Auto);
}

}  // namespace Wiring
