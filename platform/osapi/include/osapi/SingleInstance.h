#pragma once

#include <string>

#include "osapi/Export.h"

namespace osapi {

// A named lock held by at most one process of the same user at a time. It is an
// advisory lock (flock) on a file in the user's runtime folder ($XDG_RUNTIME_DIR, or
// "<temp folder>/<key>-<uid>.lock" when that is not a private folder of the user), so
// the kernel releases it when the holder ends in any way, including SIGKILL, and other
// users never share it. The holder's process id is written into the file.
// One thread at a time per object.
class OSAPI_EXPORT SingleInstance final {
public:
    explicit SingleInstance(std::string key);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this object now holds the lock; false when another process holds it or
    // the lock file cannot be used.
    bool tryAcquire();
    // Gives the lock up; a later process of the user can then take it.
    void release();
    bool isHeld() const { return m_fd >= 0; }

    // The lock file for the key in the current environment.
    static std::string lockPath(const std::string& key);

private:
    std::string m_key;
    int m_fd = -1;
};

}  // namespace osapi
