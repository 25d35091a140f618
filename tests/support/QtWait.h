#pragma once

#include <functional>

namespace testsupport {

// Runs the calling thread's Qt event loop until `done` holds or `timeoutMs` passed, and
// answers `done`. For results that arrive as queued signals as well as for state another
// thread sets: the condition is polled about once a millisecond between event batches.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000);

}  // namespace testsupport
