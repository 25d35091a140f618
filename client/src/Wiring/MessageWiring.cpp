// The message-clip play controller is not built yet: of alarm messages only the
// alarm-message controller is wired.
#include "BL/BL_EventMsg.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "Wiring/Composition.h"
#include "Wiring/WireTable.h"
#include "Wiring/Wiring.h"

namespace Wiring {

void WireMessages(WireTable& wiring, const Composition& c)
{
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_QueryEventMsg, c.eventMsg, &BL_EventMsg::slot_QueryEventMsg,
                WireKind::Auto);
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_ReadMsg, c.eventMsg, &BL_EventMsg::slot_ReadEventMsg, WireKind::Auto);
    OMBREL_WIRE(wiring, c.mainDlg, &UI_MainDlg::sig_DeleteMsg, c.eventMsg, &BL_EventMsg::slot_DeleteEventMsg,
                WireKind::Auto);
    OMBREL_WIRE(wiring, c.eventMsg, &BL_EventMsg::sig_RefreshEventMsgPage, c.mainDlg,
                &UI_MainDlg::slot_RefreshEventMsgPage, WireKind::Queued);
}

}  // namespace Wiring
