#pragma once

#include <map>
#include <memory>
#include <string>

#include <curl/curl.h>

#include "harnet/AsyncHttpRequestManage.h"
#include "parvex/IotRecords.h"

class IAsyncHttpReqCallback;

// One cloud API request as a libcurl transfer on the framework's shared registry. Made on
// the thread that posts it; after a successful Post the registry owns it and completes it
// on the loop thread.
class AsyncHttpRequest final : public IHttpTransfer {
public:
    static constexpr int kCloudApiKind = 17;
    static constexpr long kTotalTimeoutSeconds = 8;
    static constexpr long kConnectTimeoutSeconds = 5;
    // Far above the largest real answer (a page of 100 alarm messages is well under 1 MiB);
    // a transfer that outgrows it is aborted and fails.
    static constexpr size_t kMaxAnswerBytes = 4 * 1024 * 1024;

    // The answer body as it arrives.
    struct Body {
        std::string text;
        bool tooLarge = false;
    };

    AsyncHttpRequest(int kind, AsyncHttpRequestManage* registry, std::shared_ptr<IAsyncHttpReqCallback> callback,
                     long port, std::string key);
    ~AsyncHttpRequest() override;
    AsyncHttpRequest(const AsyncHttpRequest&) = delete;
    AsyncHttpRequest& operator=(const AsyncHttpRequest&) = delete;

    enum PostResult { kPosted = 0, kNoEasyHandle = -1, kNotRegistered = -2 };
    // Sets up the transfer and hands it to the registry. On anything but kPosted the caller
    // still owns this object.
    int Post(const IotRequest& request, const std::map<std::string, std::string>& headers,
             const std::string& body);

    const IotRequest& request() const { return m_request; }
    const std::string& key() const { return m_key; }

    static std::string urlOf(const IotRequest& request);

    CURL* curlHandle() const override { return m_curl; }
    void onTransferDone(CURLcode result) override;

private:
    std::string headerValue(const char* name) const;

    std::shared_ptr<IAsyncHttpReqCallback> m_callback;
    IotRequest m_request;
    long m_port = 0;
    std::string m_key;
    std::string m_id;
    std::string m_responseHeaders;
    Body m_responseBody;
    int m_kind = kCloudApiKind;
    CURL* m_curl = nullptr;
    AsyncHttpRequestManage* m_registry = nullptr;
    curl_slist* m_headerList = nullptr;
    char m_error[CURL_ERROR_SIZE] = {0};
};
