/*
 * Turns one cloud request into a configured libcurl easy handle and reports its outcome through
 * the callback. Post fills the handle and gives it to the registry as its last step; libcurl then
 * feeds headers and body into this object's buffers, and onTransferDone sorts the result into
 * failure or response. The buffers, the error text and the header list are passed to libcurl by
 * pointer, so the object has to stay alive and in place until the transfer has ended.
 */
#include "AsyncHttpRequest.h"

#include <cstring>
#include <utility>

#include <strings.h>

#include "IAsyncHttpReqCallback.h"
#include "brivel/ZorbLog.h"

namespace {

// Returning the full byte count tells libcurl to go on; any other count would abort the transfer.
size_t appendTo(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The body sink: past the limit it takes nothing more, which aborts the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<AsyncHttpRequest::Body*>(target);
    // Tested before appending, so the text never exceeds the limit: 4194304 bytes in total are
    // accepted, one more is refused. The flag is kept because libcurl itself reports just a write
    // error.
    if (body->text.size() + size * count > AsyncHttpRequest::kMaxAnswerBytes) {
        body->tooLarge = true;
        return 0;
    }
    body->text.append(data, size * count);
    return size * count;
}

}  // namespace

AsyncHttpRequest::AsyncHttpRequest(int kind, AsyncHttpRequestManage* registry,
                                   std::shared_ptr<IAsyncHttpReqCallback> callback, long port, std::string key)
    : m_callback(std::move(callback)), m_port(port), m_key(std::move(key)), m_kind(kind), m_registry(registry) {}

AsyncHttpRequest::~AsyncHttpRequest() {
    // The handle goes first: libcurl does not copy the header list, so the list must outlive the
    // handle that points to it.
    if (m_curl != nullptr) curl_easy_cleanup(m_curl);
    if (m_headerList != nullptr) curl_slist_free_all(m_headerList);
}

std::string AsyncHttpRequest::urlOf(const IotRequest& request) {
    // A non-zero protocol gives an http URL, which the https-only setting in Post makes libcurl
    // refuse.
    return (request.protocol != 0 ? "http://" : "https://") + request.host + request.path;
}

int AsyncHttpRequest::Post(const IotRequest& request, const std::map<std::string, std::string>& headers,
                           const std::string& body) {
    const std::string url = urlOf(request);
    m_id = request.id;
    m_request = request;
    ZY_LOGD("port=%ld, AsyncHttpRequest Post, url=%s, id=%s, body len=%d", m_port, url.c_str(), m_id.c_str(),
            static_cast<int>(body.size()));
    m_curl = curl_easy_init();
    if (m_curl == nullptr) {
        ZY_LOGE("port=%ld, AsyncHttpRequest curl_easy_init error\n", m_port);
        return kNoEasyHandle;
    }
    curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string ca = m_registry ? m_registry->caBundle() : std::string();
    // With no bundle path, libcurl keeps its built-in default for the CA certificates.
    if (!ca.empty()) curl_easy_setopt(m_curl, CURLOPT_CAINFO, ca.c_str());
    // The body carries the account token: it goes out over TLS or not at all.
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "https");
    // Keeps libcurl from using signals for timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // An empty body is an empty POST: without post fields libcurl would read standard input.
    curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    // Needs the size set beforehand: libcurl copies that many bytes, so a body with zero bytes
    // stays whole and the caller's string may go away after Post returns.
    curl_easy_setopt(m_curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
    for (const auto& header : headers) {
        m_headerList = curl_slist_append(m_headerList, (header.first + ": " + header.second).c_str());
    }
    if (m_headerList != nullptr) {
        // Not a header of the request: stops libcurl from adding "Expect: 100-continue".
        m_headerList = curl_slist_append(m_headerList, "Expect:");
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headerList);
    }
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_responseBody);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, appendTo);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_responseHeaders);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
    // Must stay last: once registered, the loop thread may complete and free this object at any
    // moment, so no member is touched afterwards.
    if (m_registry == nullptr || m_registry->AddRequest(m_key, this) != 0) return kNotRegistered;
    return kPosted;
}

// Matches names without regard to case and needs the colon right after the name, so a longer
// header with the same beginning is skipped. For "X-Ca-Error-Message: Bad sign\r" the colon is at
// index 18 and the result is "Bad sign". An absent header gives an empty string.
std::string AsyncHttpRequest::headerValue(const char* name) const {
    const size_t nameLength = strlen(name);
    size_t start = 0;
    std::string value;
    while (start < m_responseHeaders.size()) {
        size_t end = m_responseHeaders.find('\n', start);
        if (end == std::string::npos) end = m_responseHeaders.size();
        const std::string line = m_responseHeaders.substr(start, end - start);
        if (line.size() > nameLength && line[nameLength] == ':' &&
            strncasecmp(line.c_str(), name, nameLength) == 0) {
            value = line.substr(nameLength + 1);
            while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
            while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        }
        start = end + 1;
    }
    return value;  // the last one wins: header text holds every response of a redirect chain
}

void AsyncHttpRequest::onTransferDone(CURLcode result) {
    if (!m_callback) return;
    // Comes before the result check, because the refused body also arrives as CURLE_WRITE_ERROR
    // and would otherwise be reported as a plain transfer failure with code -23.
    if (m_responseBody.tooLarge) {
        IotException failure;
        failure.code = IOT_ERR_RESPONSE_TOO_LARGE;
        failure.message = "answer larger than " + std::to_string(kMaxAnswerBytes) + " bytes";
        ZY_LOGW("id=%s %s", m_id.c_str(), failure.message.c_str());
        m_callback->OnFailure(this, &failure);
        return;
    }
    if (result != CURLE_OK) {
        IotException failure;
        // Negated to keep libcurl errors apart from HTTP statuses, which are positive: a timeout
        // (28) becomes -28, while a refused request stays 403.
        failure.code = -static_cast<int>(result);
        failure.message = std::string("transfer failed: ") + curl_easy_strerror(result);
        // The buffer starts zeroed, so it adds detail only when libcurl wrote some.
        if (m_error[0] != '\0') failure.message += std::string(" (") + m_error + ")";
        ZY_LOGW("id=%s %s", m_id.c_str(), failure.message.c_str());
        m_callback->OnFailure(this, &failure);
        return;
    }
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    // libcurl counts an HTTP error as a successful transfer unless told otherwise, so the status
    // has to be checked here.
    if (status >= 400) {
        // An HTTP error is a failure of the transfer; the gateway says why in a header.
        IotException failure;
        failure.code = static_cast<int>(status);
        failure.message = "HTTP status " + std::to_string(status);
        const std::string reason = headerValue("X-Ca-Error-Message");
        if (!reason.empty()) failure.message += ": " + reason;
        ZY_LOGW("id=%s %s", m_id.c_str(), failure.message.c_str());
        m_callback->OnFailure(this, &failure);
        return;
    }
    // Lives on this stack frame, so the callee can use it only until OnResponse returns.
    IotResponse response;
    response.httpStatus = static_cast<int>(status);
    response.code = static_cast<int>(status);
    response.data = std::move(m_responseBody.text);
    m_callback->OnResponse(this, &response);
}
