#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "HttpUtil.h"
#include "IHttpUtilCallback.h"
#include "io/IAsyncHttpReqCallback.h"
#include "parvex/IParvex.h"

class ClientGate;

// The cloud API client behind IParvex: token, signed body and headers, one transfer per
// request, and exactly one completion per posted request. post and newRequestId may be
// called from any thread; see IParvex for the threads of the completions.
class ParvexImpl final : public IParvex, public IHttpUtilCallback, public IAsyncHttpReqCallback {
public:
    ParvexImpl();
    ~ParvexImpl() override;
    ParvexImpl(const ParvexImpl&) = delete;
    ParvexImpl& operator=(const ParvexImpl&) = delete;

    using IParvex::post;
    std::string newRequestId() override;
    void post(IotRequest& request, const IotFailureCallback& onFailure, const IotResponseCallback& onResponse) override;
    void post(IotRequest& request, IParvexCallback* callback) override;

    // IHttpUtilCallback
    std::string sign(const std::string& text) override;
    std::string getAppKey() override;
    std::string getLanguage() override;
    int getEnv() override;

    // IAsyncHttpReqCallback, reached through the gate on the loop thread.
    void OnFailure(AsyncHttpRequest* request, const IotException* exception) override;
    void OnResponse(AsyncHttpRequest* request, IotResponse* response) override;

    // Token delivery, reached through the gate on the account service's thread.
    void onToken(const std::string& key, const std::string& token);
    void onTokenFailure(const std::string& key);

private:
    // One posted request until its completion.
    struct Pending {
        IotRequest request;
        IParvexCallback* object = nullptr;
        IotFailureCallback onFailure;
        IotResponseCallback onResponse;
        std::string token;     // the token it was sent with
        bool running = false;  // handed to the transport
    };

    void enqueue(IotRequest& request, Pending pending);
    void postInter(const std::string& key, const std::string& token);
    bool take(const std::string& key, Pending* out);
    static void fail(const Pending& pending, int code, const std::string& message, const std::string& localized);
    static void fail(const Pending& pending, const IotException& failure);
    static void answer(const Pending& pending, const IotResponse& response);
    void completeAnswer(const Pending& pending, IotResponse* response);

    HttpUtil m_http{this};
    std::shared_ptr<ClientGate> m_gate;
    std::mutex m_mutex;
    std::map<std::string, Pending> m_pending;  // by transfer key, unique per post
};
