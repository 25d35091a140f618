/*
 * Counts the threads inside a client and runs their work without holding the mutex, so a call may
 * enter again from within, while close() turns new entries away and waits for other threads.
 */
#include "ClientGate.h"

#include "ParvexImpl.h"

bool ClientGate::enter(const std::function<void(ParvexImpl*)>& fn) {
    const std::thread::id self = std::this_thread::get_id();
    ParvexImpl* client;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_client == nullptr) return false;
        client = m_client;
        // Counted per thread: a nested entry makes it 2, and the thread has left only at 0.
        ++m_inside[self];
    }
    fn(client);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_inside[self] == 0) m_inside.erase(self);
    }
    m_left.notify_all();
    return true;
}

void ClientGate::close() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_client = nullptr;
    m_left.wait(lock, [&] {
        return m_inside.empty() || (m_inside.size() == 1 && m_inside.begin()->first == self);
    });
}

void ClientGate::OnFailure(AsyncHttpRequest* request, const IotException* exception) {
    enter([&](ParvexImpl* client) { client->OnFailure(request, exception); });
}

void ClientGate::OnResponse(AsyncHttpRequest* request, IotResponse* response) {
    enter([&](ParvexImpl* client) { client->OnResponse(request, response); });
}
