/*
 * Runs HTTP transfers on one libcurl multi handle from a single loop thread. AddRequest and, from
 * other threads, RemoveRequests only fill queues under the mutex and wake the loop; a loop pass
 * applies the queues, lets libcurl work, hands out finished transfers and then sleeps in
 * curl_multi_poll. Completions run with the mutex released, so they may call back into the
 * registry. init has to succeed before AddRequest accepts anything, and deInit refuses new work
 * before it stops the loop and drops what is left.
 */
#include "harnet/AsyncHttpRequestManage.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "brivel/ZorbLog.h"
#include "deployment/Deployment.h"

namespace {

// HTTP/1.1 connections per host: enough parallelism for a burst of requests while keeping
// connections (and TLS handshakes) few and reused.
constexpr long kMaxHostConnections = 6;
constexpr long kMaxCachedConnections = 16;
// Upper limit in milliseconds on one sleep of the loop; a wakeup ends it sooner.
constexpr int kIdlePollMs = 1000;

}  // namespace

// The multi handle is touched only on the loop thread: other threads hand additions and
// removals over through the queues below and wake the loop.
struct AsyncHttpRequestManage::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    CURLM* multi = nullptr;
    bool inited = false;
    bool stopping = false;
    std::thread loop;
    // Lets RemoveRequests tell a call made inside a completion from one made on another thread.
    std::thread::id loopId;
    std::map<std::string, IHttpTransfer*> running;  // key -> transfer, registered or queued
    std::map<CURL*, std::string> keyOf;              // easy handle -> key, for added handles
    std::vector<std::string> toAdd;
    std::set<std::string> toRemove;
    unsigned long long removalRound = 0;  // counts loop passes that handled removals

    void run();
    void applyQueues(std::unique_lock<std::mutex>& lock);
    void finishDone();
    void dropAll();
};

// Call with the lock held. It is held again on return but may be released in between, so nothing
// read from the maps before the call can be relied on afterwards.
void AsyncHttpRequestManage::State::applyQueues(std::unique_lock<std::mutex>& lock) {
    std::vector<IHttpTransfer*> freed;
    // Removals go first. A key added and removed before this pass is in running but not in keyOf,
    // so its transfer is freed without touching the multi handle, and the toAdd loop below then
    // finds no entry and skips it.
    for (const std::string& key : toRemove) {
        auto it = running.find(key);
        if (it == running.end()) continue;
        CURL* easy = it->second->curlHandle();
        if (keyOf.erase(easy) > 0) curl_multi_remove_handle(multi, easy);
        freed.push_back(it->second);
        running.erase(it);
    }
    bool hadRemovals = !toRemove.empty();
    toRemove.clear();
    std::vector<IHttpTransfer*> refused;
    for (const std::string& key : toAdd) {
        auto it = running.find(key);
        if (it == running.end()) continue;  // removed before it was started
        CURL* easy = it->second->curlHandle();
        if (curl_multi_add_handle(multi, easy) == CURLM_OK) {
            keyOf[easy] = key;
        } else {
            ZY_LOGE("curl_multi_add_handle failed for a transfer");
            refused.push_back(it->second);
            running.erase(it);
        }
    }
    toAdd.clear();
    // Counted even when nothing was freed: a transfer that finished before this pass has already
    // left running, yet the thread that asked for its removal still waits for this number to move.
    if (hadRemovals) ++removalRound;
    if (freed.empty() && refused.empty() && !hadRemovals) return;
    lock.unlock();
    for (IHttpTransfer* transfer : freed) delete transfer;
    // A transfer the multi handle would not take still ends with its one completion.
    for (IHttpTransfer* transfer : refused) {
        transfer->onTransferDone(CURLE_FAILED_INIT);
        delete transfer;
    }
    changed.notify_all();
    lock.lock();
}

void AsyncHttpRequestManage::State::finishDone() {
    // Finished transfers leave running under the mutex and are then held only by this list, so a
    // later removal of the same key finds nothing and cannot delete them a second time.
    std::vector<std::pair<IHttpTransfer*, CURLcode>> done;
    {
        std::lock_guard<std::mutex> lock(mutex);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto key = keyOf.find(msg->easy_handle);
            if (key == keyOf.end()) continue;
            curl_multi_remove_handle(multi, msg->easy_handle);
            auto it = running.find(key->second);
            if (it != running.end()) {
                done.emplace_back(it->second, msg->data.result);
                running.erase(it);
            }
            keyOf.erase(key);
        }
    }
    for (auto& item : done) {
        item.first->onTransferDone(item.second);
        delete item.first;
    }
}

void AsyncHttpRequestManage::State::run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        applyQueues(lock);
        lock.unlock();
        int active = 0;
        curl_multi_perform(multi, &active);
        finishDone();
        // libcurl remembers a wakeup sent before this call and returns at once, so a request
        // queued since applyQueues does not wait out the whole poll.
        curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
        lock.lock();
    }
}

void AsyncHttpRequestManage::State::dropAll() {
    std::vector<IHttpTransfer*> freed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // running also holds transfers that are still queued; keyOf tells which ones were added
        // and must be taken off the multi handle.
        for (auto& entry : running) {
            CURL* easy = entry.second->curlHandle();
            if (keyOf.erase(easy) > 0) curl_multi_remove_handle(multi, easy);
            freed.push_back(entry.second);
        }
        running.clear();
        keyOf.clear();
        toAdd.clear();
        toRemove.clear();
        ++removalRound;
    }
    // The loop has ended: the transfers still running end as aborted, so each gets its one
    // completion.
    for (IHttpTransfer* transfer : freed) {
        transfer->onTransferDone(CURLE_ABORTED_BY_CALLBACK);
        delete transfer;
    }
    changed.notify_all();
}

AsyncHttpRequestManage::AsyncHttpRequestManage() : m_state(new State) {}

AsyncHttpRequestManage::~AsyncHttpRequestManage() { deInit(); }

void AsyncHttpRequestManage::init() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->inited) return;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_state->multi = curl_multi_init();
    if (m_state->multi == nullptr) {
        ZY_LOGE("curl_multi_init failed");
        // inited stays false, so AddRequest keeps refusing and a later init can try again.
        return;
    }
    curl_multi_setopt(m_state->multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxHostConnections);
    curl_multi_setopt(m_state->multi, CURLMOPT_MAXCONNECTS, kMaxCachedConnections);
    m_state->stopping = false;
    m_state->inited = true;
    // The new thread blocks on the mutex in run() until init returns, so loopId is set before the
    // loop does any work.
    m_state->loop = std::thread([state = m_state.get()] { state->run(); });
    m_state->loopId = m_state->loop.get_id();
}

void AsyncHttpRequestManage::deInit() {
    std::thread loop;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Makes a repeated deInit harmless, such as the destructor's after an explicit one.
        if (!m_state->inited) return;
        m_state->inited = false;
        m_state->stopping = true;
        // Moved out so that the join happens with the mutex released; the loop needs the mutex to
        // finish its pass and see stopping.
        loop = std::move(m_state->loop);
        curl_multi_wakeup(m_state->multi);
    }
    if (loop.joinable()) {
        if (loop.get_id() == std::this_thread::get_id()) {
            loop.detach();
        } else {
            loop.join();
        }
    }
    m_state->dropAll();
    curl_multi_cleanup(m_state->multi);
    m_state->multi = nullptr;
}

bool AsyncHttpRequestManage::isInited() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->inited;
}

int AsyncHttpRequestManage::AddRequest(const std::string& key, IHttpTransfer* request) {
    if (request == nullptr || request->curlHandle() == nullptr) return -1;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->inited) {
            ZY_LOGE("AsyncHttpRequestManage::AddClient, but multi_ have not inited!!!!");
            return -1;
        }
        if (m_state->running.count(key) > 0) {
            ZY_LOGE("AsyncHttpRequestManage::AddRequest, key already running");
            return -1;
        }
        // Entered at once rather than when the loop picks it up, so a second AddRequest with the
        // same key is refused and runningCount includes queued transfers.
        m_state->running[key] = request;
        m_state->toAdd.push_back(key);
        // Done under the mutex because deInit clears inited there before it destroys multi; the
        // inited test above therefore still holds for this handle.
        curl_multi_wakeup(m_state->multi);
    }
    return 0;
}

void AsyncHttpRequestManage::RemoveRequests(const std::vector<std::string>& keys) {
    if (keys.empty()) return;
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (!m_state->inited) return;
    bool any = false;
    for (const std::string& key : keys) {
        if (m_state->running.count(key) > 0) {
            m_state->toRemove.insert(key);
            any = true;
        }
    }
    if (!any) return;
    // Waiting here would make the loop wait for its own next pass, which could never come.
    if (std::this_thread::get_id() == m_state->loopId) {
        // A completion on the loop thread removes requests: no transfer call is running here.
        m_state->applyQueues(lock);
        return;
    }
    // Waiting for the loop's next pass means every completion it was running has returned.
    unsigned long long round = m_state->removalRound;
    curl_multi_wakeup(m_state->multi);
    // The inited test frees the waiter when deInit stops the loop; dropAll sends the notification
    // for that case.
    m_state->changed.wait(lock, [&] { return m_state->removalRound != round || !m_state->inited; });
}

std::string AsyncHttpRequestManage::caBundle() const {
    // Asks for the current settings on each call, so a reloaded file counts from the next call on.
    // Empty when the setting is absent.
    return deployment::current()->stringOr("tls.ca_bundle", "");
}

size_t AsyncHttpRequestManage::runningCount() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running.size();
}

bool AsyncHttpRequestManage::onLoopThread() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return std::this_thread::get_id() == m_state->loopId;
}
