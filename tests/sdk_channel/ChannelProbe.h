#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SilentPort.h"
#include "melcast/IMelcast.h"

// Listeners that record what the channel calls them with, and wait for it with a bound.
namespace channeltest {

using namespace std::chrono_literals;

// A bounded poll: checks `done` every 20 ms for at most `timeout`.
inline bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 15s)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Waits until `done` holds, checking whenever `notify` ran, at most `timeout`.
class Recorder {
public:
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 15s)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, done);
    }

protected:
    // Notifies under the lock: a waiter that sees the change may destroy the recorder at once.
    template <typename F>
    void record(F change)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        change();
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

class StateProbe final : public IChannelConnectListener, public Recorder {
public:
    void onConnectStateChange(int state) override
    {
        record([&] { m_states.push_back(state); });
    }
    std::vector<int> states()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states;
    }
    bool waitForState(int state, std::chrono::milliseconds timeout = 15s)
    {
        return waitUntil([&] { return !m_states.empty() && m_states.back() == state; }, timeout);
    }
    bool sawState(int state)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int s : m_states)
            if (s == state) return true;
        return false;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.clear();
    }

private:
    std::vector<int> m_states;
};

struct Push {
    std::string topic;
    std::string payload;
};

class PushProbe final : public IMobileDownstreamListener, public Recorder {
public:
    explicit PushProbe(std::function<bool(const std::string&)> accepts = nullptr)
        : m_accepts(std::move(accepts)) {}
    bool acceptsTopic(const std::string& topic) override { return !m_accepts || m_accepts(topic); }
    void onCommand(const std::string& topic, const std::string& payload) override
    {
        if (onPush) onPush();
        record([&] { m_pushes.push_back({topic, payload}); });
    }
    std::vector<Push> pushes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pushes;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pushes.size();
    }
    bool waitForCount(size_t n, std::chrono::milliseconds timeout = 15s)
    {
        return waitUntil([&] { return m_pushes.size() >= n; }, timeout);
    }
    std::function<void()> onPush;  // runs on the channel thread before the push is recorded

private:
    std::function<bool(const std::string&)> m_accepts;
    std::vector<Push> m_pushes;
};

struct RequestResult {
    std::string requestId;
    bool success = false;
    int code = 0;
    std::string message;
};

class RequestProbe final : public IChannelRequestListener, public Recorder {
public:
    void onRequestSuccess(const std::string& requestId) override
    {
        record([&] { m_results.push_back({requestId, true, 0, ""}); });
    }
    void onRequestFailure(const std::string& requestId, int code, const std::string& message) override
    {
        record([&] { m_results.push_back({requestId, false, code, message}); });
    }
    // The result of `requestId`, waiting for it at most `timeout`; requestId empty when none came.
    RequestResult waitForResult(const std::string& requestId, std::chrono::milliseconds timeout = 15s)
    {
        RequestResult found;
        waitUntil([&] {
            for (const RequestResult& r : m_results)
                if (r.requestId == requestId) {
                    found = r;
                    return true;
                }
            return false;
        }, timeout);
        return found;
    }

private:
    std::vector<RequestResult> m_results;
};

using testsupport::SilentPort;

}  // namespace channeltest
