#pragma once

#include <string>

#include "osapi/Export.h"

namespace osapi {

// A named lock held by at most one process of the same user at a time. It is an
// advisory lock (flock) on the file "<folder>/<key>.lock", so the kernel releases it when
// the holder ends in any way, including SIGKILL. The folder is one of the user's own that
// no one else may write into (the client passes the folder its data folder lies in), so
// another user can neither place nor hold the file, and every copy of the user that works
// on that data folder meets the same lock whatever its environment. The holder's process
// id is written into the file. One thread at a time per object.
class OSAPI_EXPORT SingleInstance final {
public:
    SingleInstance(std::string key, std::string folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this object now holds the lock; false when another process holds it or
    // the lock file cannot be used (the folder is not the user's own, or others may
    // write into it). A missing folder is made, readable by the user only.
    bool tryAcquire();
    // Gives the lock up; a later process of the user can then take it.
    void release();
    bool isHeld() const { return m_fd >= 0; }

    static std::string lockPath(const std::string& key, const std::string& folder);

private:
    std::string m_key;
    std::string m_folder;
    int m_fd = -1;
};

}  // namespace osapi
