// Live view: the live page's requests (relayed by the main window) reach the live play
// controller at once, its results come back to the window queued, and the device pushes
// go to the device-list controller and the live play controller.
#include "BL/BL_IotManage.h"
#include "BL/BL_LivePlayControl.h"
#include "Common/MelcastMgr.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "Wiring/Composition.h"
#include "Wiring/WireTable.h"
#include "Wiring/Wiring.h"

namespace Wiring {

namespace {

// The window is the sender of every row. On a shared thread the controller's slot runs to its end
// inside the window's emit, so a slow slot holds the window up for as long as it takes.
void wireLiveRequests(WireTable& wiring, UI_MainDlg* w, BL_LivePlayControl* live)
{
    constexpr WireKind A = WireKind::Auto;
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_LiveStartPlay, live, &BL_LivePlayControl::slot_StartPlay, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_LiveStopPlay, live, &BL_LivePlayControl::slot_StopPlay, A);
    // The names change along this road: sig_Photo runs slot_LiveSnapShot, and the controller's
    // sig_LiveSnapShotStatus comes back to slot_LivePhotoStatus.
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_Photo, live, &BL_LivePlayControl::slot_LiveSnapShot, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_Record, live, &BL_LivePlayControl::slot_LiveRecorder, A);
    // The two mute signals end in different slots, slot_LiveMute and slot_LiveMutePure, so one
    // cannot stand in for the other.
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_SoundOff, live, &BL_LivePlayControl::slot_LiveMute, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_LiveMutePure, live, &BL_LivePlayControl::slot_LiveMutePure, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_InterCom, live, &BL_LivePlayControl::slot_LiveInterCom, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_SelLiveView, live, &BL_LivePlayControl::slot_SelLiveView, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_OneClickMasking, live, &BL_LivePlayControl::slot_OneClickMasking, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_OneKeyAlarm, live, &BL_LivePlayControl::slot_OneKeyAlarm, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_PTZControl, live, &BL_LivePlayControl::slot_PTZControl, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_PTZCalibrate, live, &BL_LivePlayControl::slot_PTZCalibrate, A);
    // WireMessages connects this same signal to the message-clip controller too, so one emit would
    // reach both receivers, in the order in which the wiring functions ran.
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_DestroyLivePlayers, live, &BL_LivePlayControl::slot_DestroyLivePlayers,
                A);
}

// Each result is posted to the window's event loop, so the emit returns first and the window's
// slot does not nest inside a request the window is still making. The arguments are copied at the
// emit: the slot sees the values of that moment, even if the controller has moved on. Results
// emitted from one thread arrive in the order they were emitted.
void wireLiveResults(WireTable& wiring, BL_LivePlayControl* live, UI_MainDlg* w)
{
    constexpr WireKind Q = WireKind::Queued;
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_LivePlayStatus, w, &UI_MainDlg::slot_LivePlayStatus, Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_LivePlayError, w, &UI_MainDlg::slot_LivePlayError, Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_LiveSnapShotStatus, w, &UI_MainDlg::slot_LivePhotoStatus, Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_LiveRecordStatus, w, &UI_MainDlg::slot_LiveRecordStatus, Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_LiveMuteStatus, w, &UI_MainDlg::slot_LiveMuteStatus, Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_LiveInterComStatus, w, &UI_MainDlg::slot_LiveInterComStatus,
                Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_LiveInterComError, w, &UI_MainDlg::slot_LiveInterComError, Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_LiveStreamTypeStatus, w,
                &UI_MainDlg::slot_LiveStreamTypeStatus, Q);
    // This is the second leg of a device push: MelcastMgr::sig_PTZ_Status first reaches the
    // controller's slot_PTZ_Status, and this signal of the same name on the controller is the one
    // the window hears.
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_PTZ_Status, w, &UI_MainDlg::slot_PTZStatus, Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_Ptz_Speed_Status, w, &UI_MainDlg::slot_PtzSpeedStatus, Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_OneClickMaskingStatus, w,
                &UI_MainDlg::slot_OneClickMaskingStatus, Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_RemainConnNumStatus, w, &UI_MainDlg::slot_RemainConnNumStatus,
                Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_LiveReConn, w, &UI_MainDlg::slot_LiveReConn, Q);
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_LiveFirstFrameArrived, w,
                &UI_MainDlg::slot_LiveFirstFrameArrived, Q);
    // The slot's name does not follow the signal's here, so a search for sig_refreshLiveBar inside
    // the window's class will not lead to its handler.
    OMBREL_WIRE(wiring, live, &BL_LivePlayControl::sig_refreshLiveBar, w, &UI_MainDlg::slot_GetSingleIotInfoReady, Q);
}

}  // namespace

// Call this once for a set of objects. Qt adds a new connection on every connect, so a second call
// would run each slot twice for one emit and double the rows in the table.
void WireLive(WireTable& wiring, const Composition& c)
{
    wireLiveRequests(wiring, c.mainDlg, c.livePlay);
    wireLiveResults(wiring, c.livePlay, c.mainDlg);

    constexpr WireKind A = WireKind::Auto;
    // Device state and binding go to the device-list controller, the other pushes to the live play
    // controller. With Auto, an emit on the receiver's own thread runs the slot directly, and an
    // emit on another thread is posted to the receiver's.
    OMBREL_WIRE(wiring, c.melcast, &MelcastMgr::sig_UpdateDeviceState, c.iotManage, &BL_IotManage::slot_UpdateDeviceState,
                A);
    OMBREL_WIRE(wiring, c.melcast, &MelcastMgr::sig_BindNotify, c.iotManage, &BL_IotManage::slot_BindNotify, A);
    OMBREL_WIRE(wiring, c.melcast, &MelcastMgr::sig_PTZ_Status, c.livePlay, &BL_LivePlayControl::slot_PTZ_Status, A);
    OMBREL_WIRE(wiring, c.melcast, &MelcastMgr::sig_PtzSpeed, c.livePlay, &BL_LivePlayControl::slot_PtzSpeed_Status, A);
    OMBREL_WIRE(wiring, c.melcast, &MelcastMgr::sig_OneClickMasking, c.livePlay,
                &BL_LivePlayControl::slot_OneClickMaskingStatus, A);
    OMBREL_WIRE(wiring, c.melcast, &MelcastMgr::sig_RemainConnNum, c.livePlay, &BL_LivePlayControl::slot_RemainConnNum,
                A);
}

}  // namespace Wiring
