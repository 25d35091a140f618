#pragma once

#include "osapi/Export.h"

namespace osapi {

// Ends the own process at once with the exit code: the log files and the standard
// streams are flushed, then the process exits without running destructors or exit
// handlers. Any thread.
[[noreturn]] OSAPI_EXPORT void terminateProcess(int code);

}  // namespace osapi
