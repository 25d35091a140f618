#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChannelEndpoint.h"
#include "melcast/IMelcast.h"

struct mosquitto;
struct mosquitto_message;

// The process-wide channel. One thread of its own makes every libmosquitto call, runs the
// connection attempts with their back-off and every listener call; the public functions hand
// their work to it as tasks.
class MelcastImpl final : public IMelcast {
public:
    static MelcastImpl* instance();

    void start(const std::string& endpoint) override;
    void stop(int reserved) override;
    int getConnectState() override;
    void bindAccount(const std::string& requestId, const std::string& token,
                     IChannelRequestListener* listener) override;
    void unbindAccount(const std::string& requestId, IChannelRequestListener* listener) override;
    void addConnectListener(IChannelConnectListener* listener) override;
    void removeConnectListener(IChannelConnectListener* listener) override;
    void addDownstreamListener(IMobileDownstreamListener* listener) override;
    void removeDownstreamListener(IMobileDownstreamListener* listener) override;

    MelcastImpl(const MelcastImpl&) = delete;
    MelcastImpl& operator=(const MelcastImpl&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    struct PendingRequest {
        IChannelRequestListener* listener = nullptr;
        Clock::time_point deadline;
    };

    MelcastImpl();
    ~MelcastImpl() = default;

    // Any thread.
    template <typename T>
    void addListener(std::vector<T*>& list, T* listener);
    template <typename T>
    void removeListener(std::vector<T*>& list, T* listener);
    template <typename T>
    std::vector<T*> snapshot(const std::vector<T*>& list);
    template <typename T>
    bool isListed(const std::vector<T*>& list, T* listener);
    void post(std::function<void()> task);
    bool onChannelThread() const { return std::this_thread::get_id() == m_threadId; }
    void waitForDispatch();

    // Channel thread only.
    void run();
    void runTasks();
    void step();
    void beginAttempt();
    bool socketFailed() const;
    void closeConnection();
    void attemptFailed(const char* why);
    void doStart(const std::string& endpoint);
    void doStop();
    void sendRequest(const std::string& requestId, const std::string& topic, const std::string& body,
                     IChannelRequestListener* listener);
    void expireRequests(bool all, int code, const char* message);
    void setState(int state);
    void handleMessage(const mosquitto_message* message);
    void deliverPush(const std::string& topic, const std::string& payload);
    void finishRequest(const std::string& requestId, int code, const std::string& message);

    static void onConnect(mosquitto* mosq, void* self, int rc);
    static void onDisconnect(mosquitto* mosq, void* self, int rc);
    static void onSubscribe(mosquitto* mosq, void* self, int mid, int count, const int* granted);
    static void onMessage(mosquitto* mosq, void* self, const mosquitto_message* message);

    const std::string m_clientId;
    std::atomic<int> m_state{MELCAST_STATE_DISCONNECTED};

    std::mutex m_taskMutex;  // guards m_tasks
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;

    // Held by the channel thread around every listener call, so a remove on another thread
    // can wait until a call already running has returned.
    std::recursive_mutex m_dispatchMutex;
    std::mutex m_listenerMutex;  // guards the two listener lists
    std::vector<IChannelConnectListener*> m_connectListeners;
    std::vector<IMobileDownstreamListener*> m_downstreamListeners;

    // Owned by the channel thread.
    mosquitto* m_mosq = nullptr;
    bool m_active = false;        // started and not stopped: keep (re)connecting
    bool m_lost = false;          // the current connection or attempt ended
    int m_subscribeMid = -1;
    ChannelEndpoint m_endpoint;
    std::string m_caBundle;
    Clock::time_point m_nextAttempt;
    Clock::time_point m_attemptDeadline;
    std::chrono::milliseconds m_backoff{0};
    std::map<std::string, PendingRequest> m_pending;

    std::thread m_thread;
    std::thread::id m_threadId;
};
