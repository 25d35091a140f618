/*
 * Drives one MQTT connection from a single channel thread. start, stop, bind and unbind post
 * tasks; run executes them, expires overdue requests and lets step connect, wait or pump
 * libmosquitto, whose callbacks arrive on that thread too. Connection, request and back-off fields
 * therefore need no lock, while m_state is atomic and m_listenerMutex guards the listener lists.
 * m_dispatchMutex is held around connect and downstream listener calls, so a remove can wait for
 * them. An attempt goes from CONNECTING to CONNECTED once the subscription is acknowledged, or to
 * CONNECT_FAILED and a delayed retry.
 */
#include "MelcastImpl.h"

#include <algorithm>
#include <future>

#include <mosquitto.h>
#include <openssl/err.h>
#include <sys/socket.h>

#include "ChannelProtocol.h"
#include "MelcastLog.h"
#include "brivel/ZyRandom.h"
#include "deployment/Deployment.h"

namespace {

constexpr int kKeepAliveSeconds = 30;
// Also bounds how long a posted task waits while a client exists, since m_wake interrupts only the
// idle wait in step.
constexpr int kLoopTimeoutMs = 10;
// At-least-once delivery: a repeated reply finds its request gone in finishRequest and is just
// logged, but a repeated push reaches the listeners again.
constexpr int kQos = 1;
// A broker that takes a connection but never answers must not hold the channel for good.
constexpr std::chrono::seconds kAttemptTimeout{10};
constexpr std::chrono::seconds kRequestTimeout{10};
constexpr std::chrono::milliseconds kFirstBackoff{500};
constexpr std::chrono::milliseconds kMaxBackoff{8000};
constexpr std::chrono::milliseconds kIdleWait{200};

std::mutex g_moduleMutex;
MelcastImpl* g_instance = nullptr;

template <typename T>
bool contains(const std::vector<T*>& list, T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

MelcastImpl* MelcastImpl::instance()
{
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    if (g_instance == nullptr) g_instance = new MelcastImpl();
    return g_instance;
}

IMelcast* getSharedMelcast()
{
    return MelcastImpl::instance();
}

// The client id is random per process, because a broker drops an existing client when another
// connects with the same id. It stays the same over reconnects, and so do the topics built from
// it.
MelcastImpl::MelcastImpl()
    : m_clientId("ombrel-" + ZyRandom::getRandomGUID(16))
{
    mosquitto_lib_init();
    // run() takes this mutex first, so the new thread cannot go on until m_threadId is written.
    // Without that, an early onChannelThread() could compare against an unset id.
    std::lock_guard<std::mutex> lock(m_taskMutex);
    m_thread = std::thread([this] { run(); });
    m_threadId = m_thread.get_id();
}

// ---- public face, any thread ------------------------------------------------------------

void MelcastImpl::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void MelcastImpl::start(const std::string& endpoint)
{
    post([this, endpoint] { doStart(endpoint); });
}

void MelcastImpl::stop(int)
{
    if (onChannelThread()) {
        // Called from a listener, possibly inside a libmosquitto callback: the client must not
        // be destroyed under its own feet, so the stop runs once that call has returned.
        post([this] { doStop(); });
        return;
    }
    // std::function needs a copyable callable and a promise is not one, hence the shared pointer.
    // It also keeps the promise alive until set_value has returned, even if the waiting thread has
    // already moved on.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> stopped = done->get_future();
    post([this, done] {
        doStop();
        done->set_value();
    });
    // Returns after doStop and the listener calls it makes, so the caller must not hold a lock
    // those listeners need.
    stopped.wait();
}

int MelcastImpl::getConnectState()
{
    return m_state.load();
}

void MelcastImpl::bindAccount(const std::string& requestId, const std::string& token,
                              IChannelRequestListener* listener)
{
    post([this, requestId, token, listener] {
        // Checked before the connection, so an empty token gives MELCAST_ERR_EMPTY_TOKEN even
        // while disconnected. The refusal too is delivered on the channel thread.
        if (token.empty()) {
            MELCAST_LOG(ZY_LOG_ERROR, "bind %s refused: no account token", requestId.c_str());
            if (listener != nullptr) listener->onRequestFailure(requestId, MELCAST_ERR_EMPTY_TOKEN, "empty token");
            return;
        }
        sendRequest(requestId, channelprotocol::bindTopic(m_clientId),
                    channelprotocol::bindRequest(requestId, token), listener);
    });
}

void MelcastImpl::unbindAccount(const std::string& requestId, IChannelRequestListener* listener)
{
    post([this, requestId, listener] {
        sendRequest(requestId, channelprotocol::unbindTopic(m_clientId),
                    channelprotocol::unbindRequest(requestId), listener);
    });
}

template <typename T>
void MelcastImpl::addListener(std::vector<T*>& list, T* listener)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (listener != nullptr && !contains(list, listener)) list.push_back(listener);
}

template <typename T>
void MelcastImpl::removeListener(std::vector<T*>& list, T* listener)
{
    {
        std::lock_guard<std::mutex> lock(m_listenerMutex);
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
    // Must run after m_listenerMutex is released: the channel thread holds the dispatch lock while
    // isListed takes the list lock, so waiting here with the list lock held would deadlock.
    waitForDispatch();
}

// Dispatch walks a copy, so a listener may add or remove listeners during its call without
// invalidating the loop or meeting a held list lock.
template <typename T>
std::vector<T*> MelcastImpl::snapshot(const std::vector<T*>& list)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    return list;
}

template <typename T>
bool MelcastImpl::isListed(const std::vector<T*>& list, T* listener)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    return contains(list, listener);
}

void MelcastImpl::addConnectListener(IChannelConnectListener* listener)
{
    addListener(m_connectListeners, listener);
}

void MelcastImpl::removeConnectListener(IChannelConnectListener* listener)
{
    removeListener(m_connectListeners, listener);
}

void MelcastImpl::addDownstreamListener(IMobileDownstreamListener* listener)
{
    addListener(m_downstreamListeners, listener);
}

void MelcastImpl::removeDownstreamListener(IMobileDownstreamListener* listener)
{
    removeListener(m_downstreamListeners, listener);
}

void MelcastImpl::waitForDispatch()
{
    // The listener is out of the lists; a call to it that began before may still be running
    // on the channel thread. Once the dispatch lock is ours, it has returned.
    if (!onChannelThread()) std::lock_guard<std::recursive_mutex> wait(m_dispatchMutex);
}

// ---- channel thread -----------------------------------------------------------------------

void MelcastImpl::run()
{
    { std::lock_guard<std::mutex> ready(m_taskMutex); }
    for (;;) {
        runTasks();
        expireRequests(false, MELCAST_ERR_TIMEOUT, "request timed out");
        step();
    }
}

void MelcastImpl::runTasks()
{
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        // Swapping the queue out lets tasks run unlocked, so they and the listeners they call can
        // post. What they post runs in the next round.
        tasks.swap(m_tasks);
    }
    for (auto& task : tasks) task();
}

void MelcastImpl::step()
{
    const Clock::time_point now = Clock::now();
    if (m_active && m_mosq == nullptr && now >= m_nextAttempt) beginAttempt();
    if (m_mosq == nullptr) {
        // The wait ends at the earliest of the idle limit, the next attempt and, with requests
        // pending, 100 ms. With a retry due in 150 ms it sleeps 150 ms, or 100 ms if a request is
        // pending, so run() gets back to expireRequests in time.
        Clock::time_point until = now + kIdleWait;
        if (m_active) until = std::min(until, m_nextAttempt);
        if (!m_pending.empty()) until = std::min(until, now + std::chrono::milliseconds(100));
        std::unique_lock<std::mutex> lock(m_taskMutex);
        m_wake.wait_until(lock, until, [this] { return !m_tasks.empty(); });
        return;
    }
    // libmosquitto reads OpenSSL's per-thread error queue to tell "wants more data" from a
    // failure; a stale entry from an earlier failed handshake would fail every later one.
    ERR_clear_error();
    // The callbacks run inside this call. They report a dead connection through m_lost, and the
    // client is destroyed only below, after the loop has returned.
    const int rc = mosquitto_loop(m_mosq, kLoopTimeoutMs, 1);
    if (rc != MOSQ_ERR_SUCCESS && !m_lost) {
        MELCAST_LOG(ZY_LOG_WARN, "connection ended: %s", mosquitto_strerror(rc));
        m_lost = true;
    }
    if (m_lost) {
        attemptFailed("connection lost");
    } else if (m_state.load() == MELCAST_STATE_CONNECTING && socketFailed()) {
        // The deadline covers the whole way to CONNECTED, so a broker that accepts the connection
        // but never acknowledges the subscription also ends here.
        attemptFailed("connection refused");
    } else if (m_state.load() != MELCAST_STATE_CONNECTED && Clock::now() >= m_attemptDeadline) {
        attemptFailed("no answer from the broker");
    }
}

bool MelcastImpl::socketFailed() const
{
    // libmosquitto does not notice a refused non-blocking connect while the TLS handshake is
    // pending; without this the attempt would wait for its whole time-out.
    const int fd = mosquitto_socket(m_mosq);
    if (fd < 0) return false;
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR clears it, so a non-zero result must be acted on at once, as step does by
    // failing the attempt.
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0;
}

void MelcastImpl::beginAttempt()
{
    // Still true from the connection that was lost before; left so, the first step would fail the
    // new attempt.
    m_lost = false;
    // Matches no message id, so onSubscribe ignores acknowledgements until onConnect has
    // subscribed.
    m_subscribeMid = -1;
    setState(MELCAST_STATE_CONNECTING);
    // The true asks for a clean session: the broker keeps no subscriptions between connections,
    // which is why onConnect subscribes each time. The last argument comes back as `self` in the
    // callbacks.
    m_mosq = mosquitto_new(m_clientId.c_str(), true, this);
    if (m_mosq == nullptr) {
        attemptFailed("no client");
        return;
    }
    mosquitto_connect_callback_set(m_mosq, &MelcastImpl::onConnect);
    mosquitto_disconnect_callback_set(m_mosq, &MelcastImpl::onDisconnect);
    mosquitto_subscribe_callback_set(m_mosq, &MelcastImpl::onSubscribe);
    mosquitto_message_callback_set(m_mosq, &MelcastImpl::onMessage);
    int rc = mosquitto_tls_set(m_mosq, m_caBundle.c_str(), nullptr, nullptr, nullptr, nullptr);
    // Peer verification on; no version pinned, so libmosquitto allows TLS 1.2 and newer only.
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_opts_set(m_mosq, 1, nullptr, nullptr);
    // Keeps the check that the certificate matches the host name.
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_insecure_set(m_mosq, false);
    if (rc != MOSQ_ERR_SUCCESS) {
        MELCAST_LOG(ZY_LOG_ERROR, "TLS set-up failed (CA bundle %s): %s", m_caBundle.c_str(),
                    mosquitto_strerror(rc));
        attemptFailed("TLS set-up failed");
        return;
    }
    ERR_clear_error();
    // Only begins the connection; the handshake and the broker's answer are handled by later
    // mosquitto_loop calls in step.
    rc = mosquitto_connect_async(m_mosq, m_endpoint.host.c_str(), m_endpoint.port, kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        MELCAST_LOG(ZY_LOG_WARN, "connect to %s:%d failed: %s", m_endpoint.host.c_str(), m_endpoint.port,
                    mosquitto_strerror(rc));
        attemptFailed("connect failed");
        return;
    }
    m_attemptDeadline = Clock::now() + kAttemptTimeout;
}

void MelcastImpl::closeConnection()
{
    if (m_mosq == nullptr) return;
    // Relies on m_state still describing the old connection, so callers close first and change the
    // state afterwards. Otherwise the broker would get no DISCONNECT.
    if (m_state.load() == MELCAST_STATE_CONNECTED) mosquitto_disconnect(m_mosq);
    // Must not be reached from a libmosquitto callback, which would go on using the freed client.
    mosquitto_destroy(m_mosq);
    m_mosq = nullptr;
}

void MelcastImpl::attemptFailed(const char* why)
{
    closeConnection();
    // The delay doubles up to the cap: 500, 1000, 2000, 4000, 8000 and then 8000 ms each time.
    // doStart and a completed subscription set it back to zero.
    m_backoff = m_backoff.count() == 0 ? kFirstBackoff : std::min(m_backoff * 2, kMaxBackoff);
    m_nextAttempt = Clock::now() + m_backoff;
    MELCAST_LOG(ZY_LOG_INFO, "%s; next attempt in %lld ms", why, static_cast<long long>(m_backoff.count()));
    setState(MELCAST_STATE_CONNECT_FAILED);
}

// Replaces a running connection. Requests still unanswered stay in m_pending, where a reply on the
// new connection or their time-out ends them.
void MelcastImpl::doStart(const std::string& endpoint)
{
    closeConnection();
    // Stays false if the endpoint is refused, so step makes no attempt and the channel idles until
    // the next start.
    m_active = false;
    if (!ChannelEndpoint::parse(endpoint, &m_endpoint)) {
        MELCAST_LOG(ZY_LOG_ERROR, "refusing endpoint \"%s\": expected mqtts://host:port", endpoint.c_str());
        setState(MELCAST_STATE_CONNECT_FAILED);
        return;
    }
    // Read at every start, so a replaced CA bundle is used from the next start on.
    m_caBundle = deployment::current()->string("tls.ca_bundle");
    MELCAST_LOG(ZY_LOG_INFO, "start %s:%d", m_endpoint.host.c_str(), m_endpoint.port);
    m_active = true;
    m_backoff = std::chrono::milliseconds(0);
    // Due at once: step follows runTasks in the same round of run() and begins the attempt without
    // a delay.
    m_nextAttempt = Clock::now();
}

void MelcastImpl::doStop()
{
    closeConnection();
    m_active = false;
    // Pending requests are failed before the state change, so their listeners hear of the stop
    // ahead of the connect listeners.
    expireRequests(true, MELCAST_ERR_NOT_CONNECTED, "channel stopped");
    setState(MELCAST_STATE_DISCONNECTED);
}

void MelcastImpl::sendRequest(const std::string& requestId, const std::string& topic, const std::string& body,
                              IChannelRequestListener* listener)
{
    // Both tests are needed: after doStart has closed a connection, m_state still says CONNECTED
    // until the next step, and a bind queued right behind it would otherwise publish on a null
    // client.
    if (m_mosq == nullptr || m_state.load() != MELCAST_STATE_CONNECTED) {
        if (listener != nullptr) listener->onRequestFailure(requestId, MELCAST_ERR_NOT_CONNECTED, "not connected");
        return;
    }
    // No message id is kept, because a reply is matched by the request id in the body and not by
    // the broker's acknowledgement.
    const int rc = mosquitto_publish(m_mosq, nullptr, topic.c_str(), static_cast<int>(body.size()), body.data(),
                                     kQos, false);
    if (rc != MOSQ_ERR_SUCCESS) {
        if (listener != nullptr) listener->onRequestFailure(requestId, MELCAST_ERR_PUBLISH, mosquitto_strerror(rc));
        return;
    }
    // Recording after the publish loses no reply, since replies are only handled in a later
    // mosquitto_loop on this same thread.
    m_pending[requestId] = PendingRequest{listener, Clock::now() + kRequestTimeout};
}

void MelcastImpl::expireRequests(bool all, int code, const char* message)
{
    const Clock::time_point now = Clock::now();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (!all && it->second.deadline > now) {
            ++it;
            continue;
        }
        const std::string requestId = it->first;
        IChannelRequestListener* listener = it->second.listener;
        // Erased before the listener is called. Whatever the listener requests is posted as a
        // task, so m_pending does not change during the call and `it` stays valid.
        it = m_pending.erase(it);
        MELCAST_LOG(ZY_LOG_WARN, "request %s failed: %s", requestId.c_str(), message);
        if (listener != nullptr) listener->onRequestFailure(requestId, code, message);
    }
}

void MelcastImpl::setState(int state)
{
    // Setting the state it already has is silent, so listeners hear changes only.
    if (m_state.exchange(state) == state) return;
    MELCAST_LOG(ZY_LOG_INFO, "state %d", state);
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatchMutex);
    // Re-checked before each call: a listener removed by an earlier one must not be called.
    for (IChannelConnectListener* listener : snapshot(m_connectListeners)) {
        if (isListed(m_connectListeners, listener)) listener->onConnectStateChange(state);
    }
}

void MelcastImpl::handleMessage(const mosquitto_message* message)
{
    channelprotocol::DownMessage down =
        channelprotocol::parseDown(static_cast<const char*>(message->payload), message->payloadlen);
    switch (down.kind) {
    case channelprotocol::DownMessage::Malformed:
        MELCAST_LOG(ZY_LOG_WARN, "dropped a malformed message (%d bytes): %s", message->payloadlen,
                    down.error.c_str());
        break;
    case channelprotocol::DownMessage::Reply:
        finishRequest(down.requestId, down.code, down.message);
        break;
    case channelprotocol::DownMessage::Push:
        deliverPush(down.topic, down.payload);
        break;
    }
}

void MelcastImpl::deliverPush(const std::string& topic, const std::string& payload)
{
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatchMutex);
    // Re-checked before each call: a listener removed by an earlier call of this same push,
    // or by its own acceptsTopic, must not be called.
    for (IMobileDownstreamListener* listener : snapshot(m_downstreamListeners)) {
        if (isListed(m_downstreamListeners, listener) && listener->acceptsTopic(topic) &&
            isListed(m_downstreamListeners, listener))
            listener->onCommand(topic, payload);
    }
}

void MelcastImpl::finishRequest(const std::string& requestId, int code, const std::string& message)
{
    auto it = m_pending.find(requestId);
    if (it == m_pending.end()) {
        MELCAST_LOG(ZY_LOG_WARN, "reply to an unknown or expired request %s", requestId.c_str());
        return;
    }
    IChannelRequestListener* listener = it->second.listener;
    // Removed before the call, so a second reply with this id finds nothing and the listener gets
    // one outcome.
    m_pending.erase(it);
    if (listener == nullptr) return;
    if (code == channelprotocol::kReplySuccess)
        listener->onRequestSuccess(requestId);
    else
        listener->onRequestFailure(requestId, code, message);
}

void MelcastImpl::onConnect(mosquitto* mosq, void* self, int rc)
{
    auto* channel = static_cast<MelcastImpl*>(self);
    if (rc != 0) {
        MELCAST_LOG(ZY_LOG_WARN, "broker refused the connection: %s", mosquitto_connack_string(rc));
        // Only flagged here, because the client must survive its own callback; step closes it and
        // schedules the retry.
        channel->m_lost = true;
        return;
    }
    const std::string topic = channelprotocol::downTopic(channel->m_clientId);
    // The id stored here is what onSubscribe compares. A failed subscribe counts as a lost
    // connection, since without the downstream topic neither replies nor pushes would arrive.
    if (mosquitto_subscribe(mosq, &channel->m_subscribeMid, topic.c_str(), kQos) != MOSQ_ERR_SUCCESS)
        channel->m_lost = true;
}

void MelcastImpl::onDisconnect(mosquitto*, void* self, int)
{
    static_cast<MelcastImpl*>(self)->m_lost = true;
}

void MelcastImpl::onSubscribe(mosquitto*, void* self, int mid, int, const int*)
{
    auto* channel = static_cast<MelcastImpl*>(self);
    if (mid != channel->m_subscribeMid) return;
    // Connected only once the downstream topic is ours: a push sent right after the state
    // change must arrive.
    channel->m_backoff = std::chrono::milliseconds(0);
    // Connect listeners run inside this libmosquitto callback, which is the case stop defers for.
    channel->setState(MELCAST_STATE_CONNECTED);
}

void MelcastImpl::onMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    static_cast<MelcastImpl*>(self)->handleMessage(message);
}
