// Alarm messages and their clips: the message page's requests (relayed by the main window)
// reach the alarm-message and message-clip controllers at once, their results come back to
// the window queued.
#include "BL/BL_EventMsg.h"
#include "BL/BL_MsgPlayControl.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "Wiring/Composition.h"
#include "Wiring/WireTable.h"
#include "Wiring/Wiring.h"

namespace Wiring {

void WireMessages(WireTable& wiring, const Composition& c)
{
    constexpr WireKind A = WireKind::Auto;
    constexpr WireKind Q = WireKind::Queued;
    UI_MainDlg* w = c.mainDlg;
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_QueryEventMsg, c.eventMsg, &BL_EventMsg::slot_QueryEventMsg, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_ReadMsg, c.eventMsg, &BL_EventMsg::slot_ReadEventMsg, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_DeleteMsg, c.eventMsg, &BL_EventMsg::slot_DeleteEventMsg, A);
    OMBREL_WIRE(wiring, c.eventMsg, &BL_EventMsg::sig_RefreshEventMsgPage, w, &UI_MainDlg::slot_RefreshEventMsgPage, Q);

    BL_MsgPlayControl* clip = c.msgPlay;
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_MsgPlayCloudVod, clip, &BL_MsgPlayControl::slot_PlayCloudVod, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_MsgPlaySDVod, clip, &BL_MsgPlayControl::slot_PlaySDVod, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_MsgVodMute, clip, &BL_MsgPlayControl::slot_MsgVodMute, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_MsgVodPause, clip, &BL_MsgPlayControl::slot_MsgVodPause, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_MsgVodStop, clip, &BL_MsgPlayControl::slot_MsgVodStop, A);
    // The design joins the clip player's destruction to the live players' signal; neither
    // is ever emitted.
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_DestroyLivePlayers, clip, &BL_MsgPlayControl::slot_DestroyMsgVodPlayers, A);
    OMBREL_WIRE(wiring, clip, &BL_MsgPlayControl::sig_MsgVodPlayStatus, w, &UI_MainDlg::slot_MsgVodPlayStatus, Q);
    OMBREL_WIRE(wiring, clip, &BL_MsgPlayControl::sig_MsgVodEmpty, w, &UI_MainDlg::slot_MsgVodEmpty, Q);
    OMBREL_WIRE(wiring, clip, &BL_MsgPlayControl::sig_MsgVodPlayError, w, &UI_MainDlg::slot_MsgVodPlayError, Q);
    OMBREL_WIRE(wiring, clip, &BL_MsgPlayControl::sig_MsgVodFirstFrameArrived, w,
                &UI_MainDlg::slot_MsgVodFirstFrameArrived, Q);
    OMBREL_WIRE(wiring, clip, &BL_MsgPlayControl::sig_MsgVodCompletion, w, &UI_MainDlg::slot_MsgVodCompletion, Q);
}

}  // namespace Wiring
