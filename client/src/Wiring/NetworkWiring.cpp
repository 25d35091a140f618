/*
 * Brings network status changes to the composition root through one queued row, so the monitor's
 * emit returns before the root reacts.
 */
#include "BL/BL_NetworkMonitor.h"
#include "WindowManage.h"
#include "Wiring/Composition.h"
#include "Wiring/WireTable.h"
#include "Wiring/Wiring.h"

namespace Wiring {

void WireNetwork(WireTable& wiring, const Composition& c)
{
    OMBREL_WIRE(wiring, c.networkMonitor, &BL_NetworkMonitor::sig_NetworkStatusChanged, c.root,
                &WindowManage::slot_NetworkStatusChanged, WireKind::Queued);
}

}  // namespace Wiring
