// The recorded-playback controller is not built yet: nothing of recorded playback is wired.
#include "Wiring/Wiring.h"

namespace Wiring {

void WirePlayback(WireTable&, const Composition&) {}

}  // namespace Wiring
