/*
 * Connects the main window's account, device and language requests either straight to a controller
 * or to the composition root, and brings the device controllers' news back. The window's requests
 * are automatic and the device controllers' signals queued. The forced logout is the one
 * controller signal here that is automatic, so on a shared thread the root handles it within the
 * emit.
 */
#include "BL/BL_DeviceManage.h"
#include "BL/BL_IotManage.h"
#include "BL/BL_Login.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "WindowManage.h"
#include "Wiring/Composition.h"
#include "Wiring/WireTable.h"
#include "Wiring/Wiring.h"

namespace Wiring {

void WireMainWindow(WireTable& wiring, const Composition& c)
{
    const WireKind kAuto = WireKind::Auto;
    const WireKind kQueued = WireKind::Queued;
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_ChangeLanguage, c.root, &WindowManage::slot_ChangeLanguage, kAuto);
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_ContactUs, c.root, &WindowManage::slot_ContactUs, kAuto);
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_GetUserInfo, c.login, &BL_Login::slot_GetUserInfo, kAuto);
    // The root takes this signal rather than the window, just as it takes sig_Refresh below.
    // Queued, it lets the controller finish its emit before the root acts on the list.
    OMBREL_WIRE(wiring, c.iotManage, &BL_IotManage::sig_UpdateDeviceList, c.root, &WindowManage::slot_UpdateDeviceList,
                kQueued);
    OMBREL_WIRE(wiring, c.iotManage, &BL_IotManage::sig_UpdateIotStatus, c.mainDlg, &UI_MainDlg::slot_UpdateIotStatus,
                kQueued);
    OMBREL_WIRE(wiring, c.iotManage, &BL_IotManage::sig_IotPermissionChanged, c.mainDlg,
                &UI_MainDlg::slot_IotPermissionChanged, kQueued);
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_Refresh, c.root, &WindowManage::slot_RefreshDeviceTree, kAuto);
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_ChangeUserNickName, c.login, &BL_Login::slot_ChangeUserNickname,
                kAuto);
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_ChangeUserPhoto, c.login, &BL_Login::slot_ChangeUserPhoto, kAuto);
    // Only a failure has a way back, through the queued sig_RebootFailed row below; no row here
    // reports a successful reboot to the window.
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_RebootDevice, c.deviceManage, &BL_DeviceManage::slot_RebootDevice,
                kAuto);
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_ReqIotPro, c.iotManage, &BL_IotManage::slot_ReqIotPro, kAuto);
    OMBREL_WIRE(wiring, c.deviceManage, &BL_DeviceManage::sig_RebootFailed, c.mainDlg, &UI_MainDlg::slot_RebootFailed,
                kQueued);
    // Through the root, which takes a forced logout only while signed in.
    OMBREL_WIRE(wiring, c.login, &BL_Login::sig_ForceLogout, c.root, &WindowManage::onForceLogout, kAuto);
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_JudgeToken, c.login, &BL_Login::slot_JudgeToken, kAuto);
}

}  // namespace Wiring
