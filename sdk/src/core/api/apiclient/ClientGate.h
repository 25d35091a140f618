#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "io/IAsyncHttpReqCallback.h"

class ParvexImpl;

// The door through which other threads (the account service delivering a token, the transfer
// loop completing) enter a client. close() shuts it and waits until every other thread has
// left, so nothing reaches a client once its destructor went past close(). Shared with the
// token callbacks and transfers, which may outlive the client.
class ClientGate final : public IAsyncHttpReqCallback {
public:
    explicit ClientGate(ParvexImpl* client) : m_client(client) {}

    // Runs fn(client) unless the gate is closed; false when closed.
    bool enter(const std::function<void(ParvexImpl*)>& fn);
    // Called by the destructor. A thread that is inside (a completion destroying its own
    // client) is not waited for.
    void close();

    void OnFailure(AsyncHttpRequest* request, const IotException* exception) override;
    void OnResponse(AsyncHttpRequest* request, IotResponse* response) override;

private:
    std::mutex m_mutex;
    std::condition_variable m_left;
    ParvexImpl* m_client = nullptr;
    std::map<std::thread::id, int> m_inside;
};
