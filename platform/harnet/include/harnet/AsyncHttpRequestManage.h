#pragma once

#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "harnet/HarnetExport.h"

// One transfer as the registry drives it. The registry owns it from a successful
// AddRequest until it has called onTransferDone (then it deletes it), or until
// RemoveRequests took it out (then it deletes it without a completion call).
class IHttpTransfer {
public:
    virtual ~IHttpTransfer() = default;
    virtual CURL* curlHandle() const = 0;
    // Called once on the loop thread when libcurl finished the transfer, with its result.
    virtual void onTransferDone(CURLcode result) = 0;
};

// The process-wide registry of running HTTP transfers: one libcurl multi handle driven by
// one loop thread, which is woken when a transfer is added. Public functions may be called
// from any thread; completions run on the loop thread, never under the registry's mutex.
class HARNET_API AsyncHttpRequestManage final {
public:
    AsyncHttpRequestManage();
    ~AsyncHttpRequestManage();
    AsyncHttpRequestManage(const AsyncHttpRequestManage&) = delete;
    AsyncHttpRequestManage& operator=(const AsyncHttpRequestManage&) = delete;

    // Starts and stops the loop; stopping deletes the transfers still running, uncompleted.
    void init();
    void deInit();
    bool isInited() const;

    // Registers a transfer under `key` (unique among running transfers) and wakes the loop.
    // 0 when registered; -1 when the registry is not initialised or the key is taken: the
    // caller keeps the transfer then.
    int AddRequest(const std::string& key, IHttpTransfer* request);

    // Stops and deletes the transfers of the keys still registered; they get no completion.
    // A completion the loop has already begun is not waited for: it may still be running
    // when this returns, so a caller that frees what the completion reaches must guard that
    // itself (the cloud API client closes its gate first).
    void RemoveRequests(const std::vector<std::string>& keys);

    // The CA bundle that every transfer trusts (deployment setting tls.ca_bundle).
    std::string caBundle() const;

    // Number of transfers running now.
    size_t runningCount() const;

    // True on the loop thread.
    bool onLoopThread() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
