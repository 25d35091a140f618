// The live play controller is not built yet: of live view only the device pushes that
// the device-list controller takes are wired.
#include "BL/BL_IotManage.h"
#include "Common/MelcastMgr.h"
#include "Wiring/Composition.h"
#include "Wiring/WireTable.h"
#include "Wiring/Wiring.h"

namespace Wiring {

void WireLive(WireTable& wiring, const Composition& c)
{
    OMBREL_WIRE(wiring, c.melcast, &MelcastMgr::sig_UpdateDeviceState, c.iotManage, &BL_IotManage::slot_UpdateDeviceState,
                WireKind::Auto);
    OMBREL_WIRE(wiring, c.melcast, &MelcastMgr::sig_BindNotify, c.iotManage, &BL_IotManage::slot_BindNotify,
                WireKind::Auto);
}

}  // namespace Wiring
