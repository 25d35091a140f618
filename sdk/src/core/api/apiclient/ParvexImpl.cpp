/*
 * Carries a posted request from its caller to the gateway and brings back one completion. post
 * stores a Pending entry under a fresh key and asks the account service for a token; onToken leads
 * to postInter, which builds body and headers and starts the transfer; OnResponse or OnFailure
 * then finishes it. Whichever path ends a request first removes its entry with take, and that
 * removal decides who may call the caller back. m_mutex guards the map alone and is released
 * before callbacks, token requests and transfers run.
 */
#include "ParvexImpl.h"

#include <atomic>
#include <vector>

#include "ClientGate.h"
#include "GatewayAnswer.h"
#include "brivel/IPlatform.h"
#include "brivel/ZorbLog.h"
#include "brivel/ZyJson.h"
#include "brivel/ZyRandom.h"
#include "harnet/AsyncHttpRequestManage.h"
#include "harnet/IotAsyncManager.h"
#include "harnet/IotCacheManager.h"
#include "harnet/IotGlobalActivation.h"
#include "harnet/IotLanguageManager.h"
#include "io/AsyncHttpRequest.h"
#include "tavrin/TavrinImpl.h"

namespace {

constexpr const char* kNoTokenMessage = "not login or refresh iotToken failure";
constexpr const char* kNoTokenLocalized = "未登录或者登录状态过期";
constexpr const char* kNoKeyMessage = "Appkey not set!";
constexpr const char* kNoKeyLocalized = "请设置有效的AppKey和AppSecret.";

// Every post gets its own transfer key, so two requests with one id never share bookkeeping
// or a registry entry, and each still gets its completion.
std::atomic<unsigned long long> g_nextKey{1};

// Texts that may carry a credential are logged as the mask only.
std::string forLog(const std::string& text) { return ZyLogMayHoldCredential(text) ? kZyLogMask : text; }


// Searching resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. An empty search text would match at every position and never end, hence the
// early return.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size())) {
        text.replace(pos, what.size(), with);
    }
    return text;
}

// The token callback of one request: forwards to its client while the client lives.
class IIoTTokenGetCallbackImpl final : public IIoTTokenGetCallback {
public:
    IIoTTokenGetCallbackImpl(std::shared_ptr<ClientGate> gate, std::string key)
        : m_gate(std::move(gate)), m_key(std::move(key)) {}

    void onSuccess(const std::string& iotToken) override {
        m_gate->enter([&](ParvexImpl* client) { client->onToken(m_key, iotToken); });
    }
    void onFailure() override {
        m_gate->enter([&](ParvexImpl* client) { client->onTokenFailure(m_key); });
    }

private:
    std::shared_ptr<ClientGate> m_gate;
    std::string m_key;
};

}  // namespace

ParvexImpl::ParvexImpl() : m_gate(std::make_shared<ClientGate>(this)) {}

ParvexImpl::~ParvexImpl() {
    // The gate closes before the map is emptied, because token and transfer callbacks reach this
    // client through it.
    m_gate->close();
    std::map<std::string, Pending> left;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        left.swap(m_pending);
    }
    // Entries still waiting for a token have no transfer to remove; they are only failed below.
    std::vector<std::string> running;
    for (const auto& entry : left) {
        if (entry.second.running) running.push_back(entry.first);
    }
    IotAsyncManager::getInstance()->getAsyncHttpRequestManage()->RemoveRequests(running);
    for (const auto& entry : left) {
        fail(entry.second, IOT_ERR_CLIENT_DESTROYED, "client destroyed", "");
    }
}

std::string ParvexImpl::newRequestId() { return ZyRandom::getRandomGUID(32); }

void ParvexImpl::post(IotRequest& request, const IotFailureCallback& onFailure, const IotResponseCallback& onResponse) {
    if (request.id.empty()) request.id = newRequestId();
    Pending pending;
    pending.onFailure = onFailure;
    pending.onResponse = onResponse;
    // Both functions are required: with onFailure alone the caller hears of the error at once,
    // with onResponse alone it is only logged.
    if (!onFailure || !onResponse) {
        ZY_LOGE("IotRequest param error");
        if (onFailure) {
            pending.request = request;
            fail(pending, IOT_ERR_TRANSFER_NOT_STARTED, "IotRequest param error", "");
        }
        return;
    }
    enqueue(request, std::move(pending));
}

void ParvexImpl::post(IotRequest& request, IParvexCallback* callback) {
    if (request.id.empty()) request.id = newRequestId();
    ZY_LOGD("post  request->json_param=%s", forLog(request.json_param).c_str());
    if (callback == nullptr) {
        ZY_LOGE("IotRequest param error");
        return;
    }
    Pending pending;
    pending.object = callback;
    enqueue(request, std::move(pending));
}

void ParvexImpl::enqueue(IotRequest& request, Pending pending) {
    // Two posts with id "abc" get keys such as "1:abc" and "2:abc".
    const std::string key = std::to_string(g_nextKey.fetch_add(1)) + ":" + request.id;
    pending.request = request;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending[key] = std::move(pending);
    }
    // The entry is stored and the lock released before this call: a token delivered at once looks
    // the key up under the same non-recursive mutex.
    TavrinImpl::getInstance()->GetIotToken(new IIoTTokenGetCallbackImpl(m_gate, key));
}

// Finding and erasing happen under one lock, so of two threads ending the same request one gets
// the entry and the other false. A caller that gets false must not complete anything.
bool ParvexImpl::take(const std::string& key, Pending* out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pending.find(key);
    if (it == m_pending.end()) return false;
    *out = std::move(it->second);
    m_pending.erase(it);
    return true;
}

void ParvexImpl::fail(const Pending& pending, int code, const std::string& message, const std::string& localized) {
    IotException failure;
    failure.code = code;
    failure.message = message;
    failure.localizedMsg = localized;
    fail(pending, failure);
}

void ParvexImpl::fail(const Pending& pending, const IotException& failure) {
    if (pending.object != nullptr) {
        pending.object->onFailure(&pending.request, &failure);
    } else if (pending.onFailure) {
        pending.onFailure(&pending.request, &failure);
    }
}

void ParvexImpl::answer(const Pending& pending, const IotResponse& response) {
    if (pending.object != nullptr) {
        pending.object->onResponse(&pending.request, &response);
    } else if (pending.onResponse) {
        pending.onResponse(&pending.request, &response);
    }
}

void ParvexImpl::onToken(const std::string& key, const std::string& token) {
    ZY_LOGD("get iotToken=%s", kZyLogMask);
    // An empty token counts as a failed one, so the request never leaves without a credential.
    if (token.empty()) {
        Pending pending;
        if (take(key, &pending)) fail(pending, IOT_ERR_NO_TOKEN, kNoTokenMessage, kNoTokenLocalized);
        return;
    }
    postInter(key, token);
}

void ParvexImpl::onTokenFailure(const std::string& key) {
    ZY_LOGW("No valid iot token.");
    Pending pending;
    if (take(key, &pending)) fail(pending, IOT_ERR_NO_TOKEN, kNoTokenMessage, kNoTokenLocalized);
}

// Works on a copy of the request taken under the lock, so parsing, signing and posting run without
// it. The entry stays in the map meanwhile, where the destructor can still find and fail it.
void ParvexImpl::postInter(const std::string& key, const std::string& token) {
    IotRequest request;
    bool objectVariant;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_pending.find(key);
        if (it == m_pending.end()) return;
        request = it->second.request;
        objectVariant = it->second.object != nullptr;
    }
    if (objectVariant) {
        ZY_LOGD("postInter  request->id=%s  request->json_param=%s", request.id.c_str(),
                forLog(request.json_param).c_str());
    }
    if (request.protocol != 0) {
        // Every request carries the account token: it never goes out in clear.
        ZY_LOGE("IotRequest protocol %d refused: requests go over https only", request.protocol);
        Pending pending;
        if (take(key, &pending)) fail(pending, IOT_ERR_PLAIN_HTTP, "plain http refused", "");
        return;
    }
    // Text that does not parse gives null, and the request still goes out, with no "params"
    // member.
    cJSON* params = cJSON_Parse(request.json_param.c_str());
    if (params == nullptr) ZY_LOGD("json_param parse json error %s", forLog(request.json_param).c_str());
    if (request.host.empty()) {
        request.host = IotGlobalActivation::getInstance()->getRegionInfo().getApiGatewayEndpoint();
    }
    // buildBody takes over params and frees it, so the exits below have nothing to release.
    const std::string body = m_http.buildBody(params, request.apiVer, request.id, token);
    if (!objectVariant) {
        const std::string masked = replaceAll(body, token, kZyLogMask);
        ZY_LOGD("body=%s", ZyLogMayHoldCredential(request.json_param) ? kZyLogMask : masked.c_str());
    }
    HttpUtil::HeaderMap headers;
    if (!m_http.MakeHttpHeader(request.path, body, &headers, false)) {
        Pending pending;
        if (take(key, &pending)) {
            // The entry still holds the request as posted; the copy also has the host filled in
            // above.
            pending.request = request;
            fail(pending, IOT_ERR_APPKEY_NOT_SET, kNoKeyMessage, objectVariant ? kNoKeyLocalized : "");
        }
        return;
    }
    AsyncHttpRequestManage* registry = IotAsyncManager::getInstance()->getAsyncHttpRequestManage();
    auto* transfer = new AsyncHttpRequest(AsyncHttpRequest::kCloudApiKind, registry, m_gate, 0, key);
    {
        // Registered before Post, so a completion arriving at once finds its entry.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_pending.find(key);
        // The entry can have been completed while the body was built unlocked. The transfer has
        // not started yet, so it is still ours to delete.
        if (it == m_pending.end()) {
            delete transfer;
            return;
        }
        // The token is kept to name the refused credential later, and running tells the destructor
        // to remove the transfer through the registry.
        it->second.request = request;
        it->second.token = token;
        it->second.running = true;
    }
    if (transfer->Post(request, headers, body) != AsyncHttpRequest::kPosted) {
        // A transfer that did not start is deleted here; take may still find the entry gone, and
        // then it has already been completed.
        delete transfer;
        Pending pending;
        if (take(key, &pending)) fail(pending, IOT_ERR_TRANSFER_NOT_STARTED, "transfer could not be started", "");
    }
}

void ParvexImpl::OnFailure(AsyncHttpRequest* request, const IotException* exception) {
    Pending pending;
    if (!take(request->key(), &pending)) return;
    fail(pending, *exception);
}

void ParvexImpl::OnResponse(AsyncHttpRequest* request, IotResponse* response) {
    Pending pending;
    if (!take(request->key(), &pending)) return;
    completeAnswer(pending, response);
}

void ParvexImpl::completeAnswer(const Pending& pending, IotResponse* response) {
    const std::string& id = pending.request.id;
    if (ZyLogMayHoldCredential(response->data)) {
        ZY_LOGD("cloud id=%s response=%s", id.c_str(), kZyLogMask);
    } else {
        ZY_LOGD("cloud id=%s response=%s", id.c_str(), response->data.c_str());
    }
    const GatewayAnswer read = readGatewayAnswer(response->data);
    // A body without a usable code is a failure even though the transfer succeeded: {"code":"200"}
    // fails because the code is text, while {"code":404} goes on as an answer with code 404.
    if (read.failure != 0) {
        fail(pending, read.failure, read.failureMessage, "");
        return;
    }
    response->code = read.code;
    response->data = read.data;
    if (read.code != 200) {
        response->message = read.message;
        response->localizedMsg = read.localizedMsg;
        // A refusal is reported with the token this request was sent with, since a newer one may
        // be in use by now. The caller still gets the answer; paths containing "vision" are not
        // reported.
        const bool refused = read.code == 401 || read.code == 29003;
        if (refused && pending.request.path.find("vision") == std::string::npos) {
            TavrinImpl::getInstance()->credentialInvalidForToken(pending.token, read.code, read.reportMessage,
                                                                 read.reportLocalized);
        }
    }
    answer(pending, *response);
}

std::string ParvexImpl::sign(const std::string& text) {
    return getSharedPlatformImpl()->sign(text, IPlatform::kSignHmacSha1Base64);
}

std::string ParvexImpl::getAppKey() { return getSharedPlatformImpl()->getAppKey(); }

std::string ParvexImpl::getLanguage() { return IotLanguageManager::getInstance()->getLanguage(); }

int ParvexImpl::getEnv() { return IotCacheManager::getInstance()->getEnv(); }
