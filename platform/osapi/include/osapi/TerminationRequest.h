#pragma once

#include <functional>

#include "osapi/Export.h"

namespace osapi {

// Calls the handler on the thread of the Qt application object when the process is
// asked to end (SIGTERM or SIGINT), so a session end or a plain "kill" ends the client
// in order instead of in the middle of a write. Call once, on the main thread, after
// the application object exists.
OSAPI_EXPORT void onTerminationRequest(std::function<void()> handler);

}  // namespace osapi
