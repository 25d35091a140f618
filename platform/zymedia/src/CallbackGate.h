#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zymedia {

// Lets a session's callbacks through until it is closed. Closing waits for callbacks under
// way on other threads, so none runs after close returns; a close from inside one of the
// session's own callbacks does not wait (that callback is the caller's own). No lock is
// held while a callback runs.
class CallbackGate final {
public:
    template <class F>
    bool run(F&& callback)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_closed)
                return false;
            m_active.push_back(std::this_thread::get_id());
        }
        callback();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_active.erase(std::find(m_active.begin(), m_active.end(), std::this_thread::get_id()));
        }
        m_changed.notify_all();
        return true;
    }

    void close()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_closed = true;
        if (insideLocked())
            return;
        m_changed.wait(lock, [this] { return m_active.empty(); });
    }

private:
    bool insideLocked() const
    {
        return std::find(m_active.begin(), m_active.end(), std::this_thread::get_id()) != m_active.end();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
    std::vector<std::thread::id> m_active;
};

}  // namespace zymedia
