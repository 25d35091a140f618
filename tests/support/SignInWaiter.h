#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "tavrin/TavrinTypes.h"

namespace testsupport {

// The one result of an account-service sign-in (loginByAuthCode), waited for with a bound.
// For test programs that link the account-service library.
class SignInWaiter final : public ITavrinCallback {
public:
    void onSuccess(const std::string& requestId) override { finish(requestId, 0, ""); }
    void onFailure(const std::string& requestId, int code, const std::string& err, const std::string&) override
    {
        finish(requestId, code == 0 ? -1 : code, err);
    }

    // False when no result came within `timeout`.
    bool wait(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_done.wait_for(lock, timeout, [this] { return m_finished; });
    }
    int code() const  // 0 on success
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_code;
    }
    std::string requestId() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requestId;
    }
    std::string error() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_error;
    }

private:
    void finish(const std::string& requestId, int code, const std::string& err)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_requestId = requestId;
        m_code = code;
        m_error = err;
        m_done.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    int m_code = 0;
    std::string m_requestId;
    std::string m_error;
};

}  // namespace testsupport
