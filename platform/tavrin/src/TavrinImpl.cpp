#include "tavrin/TavrinImpl.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "AccountServiceClient.h"
#include "brivel/ZorbLog.h"
#include "brivel/ZyJson.h"
#include "brivel/ZyRandom.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kSessionCreatePath = "/account/session/create";
const char* const kTokenRefreshPath = "/account/token/refresh";

struct Session {
    TavrinTokenInfo token;
    Clock::time_point expiry;
    std::chrono::milliseconds lifetime{0};
    bool stale = false;  // the cloud refused the token: refresh before handing it out again
};

// A token is renewed once less than a fifth of its life (at most a minute) is left.
bool needsRefresh(const Session& session) {
    auto margin = std::min<std::chrono::milliseconds>(std::chrono::minutes(1), session.lifetime / 5);
    return session.stale || Clock::now() + margin >= session.expiry;
}

// Reads the session from a sign-in or refresh answer's "data"; false when a value is missing.
bool readSession(const cJSON* data, Session* session) {
    TavrinTokenInfo info;
    info.identityId = zyjson::stringMember(data, "identityId");
    info.iotToken = zyjson::stringMember(data, "iotToken");
    info.refreshToken = zyjson::stringMember(data, "refreshToken");
    const cJSON* expire = cJSON_GetObjectItemCaseSensitive(data, "iotTokenExpire");
    if (info.identityId.empty() || info.iotToken.empty() || info.refreshToken.empty() || !cJSON_IsNumber(expire)) {
        return false;
    }
    session->token = info;
    session->lifetime = std::chrono::milliseconds(static_cast<long long>(expire->valuedouble * 1000));
    session->expiry = Clock::now() + session->lifetime;
    session->stale = false;
    return true;
}

}  // namespace

struct TavrinImpl::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::thread thread;
    std::thread::id threadId;

    // Read by getTokenInfo from any thread; written only on the service thread.
    bool hasSession = false;
    Session session;

    std::vector<ITavrinObserver*> observers;
    // Held while observers are called, so removeObserver can wait for a round in progress.
    std::mutex observerCallMutex;

    void push(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!thread.joinable()) {
                thread = std::thread([this] { run(); });
                threadId = thread.get_id();
            }
            tasks.push_back(std::move(task));
        }
        wake.notify_one();
    }

    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return !tasks.empty(); });
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }

    bool onServiceThread() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::this_thread::get_id() == threadId;
    }

    void notify(void (ITavrinObserver::*call)()) {
        std::lock_guard<std::mutex> round(observerCallMutex);
        std::vector<ITavrinObserver*> copy;
        {
            std::lock_guard<std::mutex> lock(mutex);
            copy = observers;
        }
        for (ITavrinObserver* observer : copy) (observer->*call)();
    }

    void setSession(const Session* next) {
        std::lock_guard<std::mutex> lock(mutex);
        hasSession = next != nullptr;
        session = next ? *next : Session();
    }

    bool currentSession(Session* out) {
        std::lock_guard<std::mutex> lock(mutex);
        if (hasSession) *out = session;
        return hasSession;
    }

    void dropSession(const char* why) {
        bool had;
        {
            std::lock_guard<std::mutex> lock(mutex);
            had = hasSession;
        }
        if (!had) return;
        ZY_LOGW("session ended: %s", why);
        setSession(nullptr);
        notify(&ITavrinObserver::onTavrinLogout);
    }

    // Service thread. The token to hand out, refreshing first when needed; empty when the
    // account has no valid session.
    std::string validToken() {
        Session session;
        if (!currentSession(&session)) return std::string();
        if (!needsRefresh(session)) return session.token.iotToken;
        std::unique_ptr<cJSON, zyjson::Deleter> body(cJSON_CreateObject());
        cJSON_AddStringToObject(body.get(), "identityId", session.token.identityId.c_str());
        cJSON_AddStringToObject(body.get(), "refreshToken", session.token.refreshToken.c_str());
        AccountServiceClient::Answer answer;
        AccountServiceClient::post(kTokenRefreshPath, body.get(), &answer);
        if (answer.code == 200) {
            Session next;
            if (readSession(answer.data, &next)) {
                ZY_LOGI("account token refreshed");
                setSession(&next);
                notify(&ITavrinObserver::onIotTokenRefreshed);
                return next.token.iotToken;
            }
            dropSession("unreadable refresh answer");
            return std::string();
        }
        if (answer.code < 0) {
            // One of our own codes: the service could not be asked or gave no readable answer
            // (a proxy's error page). That is no refusal, so the session stays; the old token
            // still serves while it has not expired and was not refused.
            bool usable = !session.stale && Clock::now() < session.expiry;
            return usable ? session.token.iotToken : std::string();
        }
        ZY_LOGW("token refresh refused, code %d %s", answer.code, answer.message.c_str());
        dropSession("refresh refused");
        return std::string();
    }

    void signIn(const std::string& requestId, const std::string& authCode, ITavrinCallback* callback) {
        if (authCode.empty()) {
            callback->onFailure(requestId, TAVRIN_ERR_EMPTY_CODE, "auth code is empty", "");
            return;
        }
        std::unique_ptr<cJSON, zyjson::Deleter> body(cJSON_CreateObject());
        cJSON_AddStringToObject(body.get(), "authCode", authCode.c_str());
        AccountServiceClient::Answer answer;
        AccountServiceClient::post(kSessionCreatePath, body.get(), &answer);
        Session next;
        if (answer.code == 200 && !readSession(answer.data, &next)) {
            answer.code = TAVRIN_ERR_BAD_ANSWER;
            answer.message = "sign-in answer without session";
        }
        if (answer.code != 200) {
            ZY_LOGW("sign-in refused, code %d %s", answer.code, answer.message.c_str());
            callback->onFailure(requestId, answer.code, answer.message, answer.localizedMsg);
            return;
        }
        ZY_LOGI("signed in, request %s", requestId.c_str());
        setSession(&next);
        // Observers first: once the caller hears of the sign-in, everyone holding on to the
        // token (the channel binding among them) has been told of the new one.
        notify(&ITavrinObserver::onIotTokenRefreshed);
        callback->onSuccess(requestId);
    }

    void markStale(const std::string* token, int code) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!hasSession) return;
        if (token != nullptr && *token != session.token.iotToken) return;
        ZY_LOGW("account token refused by the cloud, code %d", code);
        session.stale = true;
    }
};

TavrinImpl::TavrinImpl() : m_state(new State) {}

TavrinImpl::~TavrinImpl() = default;

TavrinImpl* TavrinImpl::getInstance() {
    // Lives until the process ends: its thread may be delivering when the process exits.
    static TavrinImpl* const instance = new TavrinImpl();
    return instance;
}

ITavrin* getSharedTavrin() { return TavrinImpl::getInstance(); }

void TavrinImpl::init(ITavrinInitCallback* callback) {
    m_state->push([callback] {
        ZY_LOGD("account service ready");
        if (callback != nullptr) callback->onInitSuccess();
    });
}

std::string TavrinImpl::loginByAuthCode(const std::string& authCode, ITavrinCallback* callback) {
    std::string requestId = ZyRandom::getRandomGUID(32);
    if (callback == nullptr) return requestId;
    State* state = m_state.get();
    m_state->push([state, requestId, authCode, callback] { state->signIn(requestId, authCode, callback); });
    return requestId;
}

void TavrinImpl::getTokenInfo(TavrinTokenInfo* info) {
    if (info == nullptr) return;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    *info = m_state->hasSession ? m_state->session.token : TavrinTokenInfo();
}

void TavrinImpl::GetIotToken(IIoTTokenGetCallback* callback) {
    if (callback == nullptr) return;
    State* state = m_state.get();
    // Token requests run one after another on the service thread, so a burst that finds the
    // token due waits behind one refresh and then shares its result.
    m_state->push([state, callback] {
        std::unique_ptr<IIoTTokenGetCallback> owned(callback);
        std::string token = state->validToken();
        if (token.empty()) {
            owned->onFailure();
        } else {
            owned->onSuccess(token);
        }
    });
}

void TavrinImpl::credentialInvalid(int code, const std::string& message, const std::string& localizedMessage) {
    State* state = m_state.get();
    m_state->push([state, code] { state->markStale(nullptr, code); });
}

void TavrinImpl::credentialInvalidForToken(const std::string& iotToken, int code, const std::string& message,
                                           const std::string& localizedMessage) {
    State* state = m_state.get();
    m_state->push([state, iotToken, code] { state->markStale(&iotToken, code); });
}

void TavrinImpl::addObserver(ITavrinObserver* observer) {
    if (observer == nullptr) return;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (std::find(m_state->observers.begin(), m_state->observers.end(), observer) == m_state->observers.end()) {
        m_state->observers.push_back(observer);
    }
}

void TavrinImpl::removeObserver(ITavrinObserver* observer) {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        auto& list = m_state->observers;
        list.erase(std::remove(list.begin(), list.end(), observer), list.end());
    }
    if (!m_state->onServiceThread()) {
        std::lock_guard<std::mutex> waitForRound(m_state->observerCallMutex);
    }
}

void TavrinImpl::holdUntil(std::shared_future<void> ready) {
    m_state->push([ready] {
        if (ready.wait_for(std::chrono::milliseconds(kHoldLimitMs)) != std::future_status::ready) {
            ZY_LOGW("account service went on without the SDK start-up");
        }
    });
}

void TavrinImpl::logout() {
    State* state = m_state.get();
    m_state->push([state] { state->dropSession("signed out"); });
}

bool TavrinImpl::isLoggedIn() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->hasSession;
}
