/*
 * Turns a JSON body into a signed POST and sorts whatever comes back into one Answer. The
 * endpoint, application key and secret are checked before anything is signed or sent, then the
 * transfer, the HTTP status and the JSON; the first failure writes a code and message and ends the
 * call. Failures found here get negative codes, which is how TavrinImpl tells an unreachable
 * service from a refusal.
 */
#include "AccountServiceClient.h"

#include <chrono>
#include <memory>

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "brivel/IPlatform.h"
#include "brivel/ZorbLog.h"
#include "brivel/ZyJson.h"
#include "brivel/ZyRandom.h"
#include "deployment/Deployment.h"
#include "harnet/IotGlobalActivation.h"
#include "tavrin/TavrinTypes.h"

namespace {

// The total includes connecting: after 5 seconds spent on that, 3 remain for the exchange. Tasks
// queued on the account service's thread wait meanwhile.
constexpr long kTotalTimeoutSeconds = 8;
constexpr long kConnectTimeoutSeconds = 5;
// A session answer is a few hundred bytes; anything near this is not an answer.
constexpr size_t kMaxAnswerBytes = 1024 * 1024;

struct Received {
    std::string text;
    bool tooLarge = false;
};

// Past the limit the sink takes nothing more, which aborts the transfer.
size_t appendTo(char* data, size_t size, size_t count, void* target) {
    auto* received = static_cast<Received*>(target);
    // Tested before appending, so the text never exceeds the limit: exactly 1048576 bytes are
    // kept, one more is refused.
    if (received->text.size() + size * count > kMaxAnswerBytes) {
        received->tooLarge = true;
        return 0;
    }
    received->text.append(data, size * count);
    return size * count;
}

// The answer as one JSON value with nothing after it but blanks; null otherwise.
cJSON* parseWhole(const std::string& text) {
    const char* end = nullptr;
    cJSON* doc = cJSON_ParseWithOpts(text.c_str(), &end, 1);
    // cJSON stops at the first NUL byte, so text behind one would go unnoticed. For "{}", a NUL
    // and "x" the size is 4 but parsing ends at 2, and the answer is rejected.
    if (doc != nullptr && end != text.c_str() + text.size()) {
        cJSON_Delete(doc);
        return nullptr;
    }
    return doc;
}

std::string bodyDigest(const std::string& body) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest);
    // The 32 digest bytes become 44 Base64 characters plus a terminating NUL, 45 bytes in all.
    unsigned char out[64];
    int n = EVP_EncodeBlock(out, digest, sizeof digest);
    return std::string(reinterpret_cast<char*>(out), n > 0 ? static_cast<size_t>(n) : 0);
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void fail(AccountServiceClient::Answer* answer, int code, const std::string& message) {
    answer->code = code;
    answer->message = message;
}

}  // namespace

AccountServiceClient::Answer::~Answer() { cJSON_Delete(data); }

// Expects a fresh Answer, because a pointer already in data would be overwritten without being
// freed.
void AccountServiceClient::post(const std::string& path, const cJSON* body, Answer* answer) {
    const std::string base = IotGlobalActivation::getInstance()->getRegionInfo().getAccountServiceEndpoint();
    if (base.empty()) {
        fail(answer, TAVRIN_ERR_NO_ENDPOINT, "no account-service endpoint");
        return;
    }
    IPlatform* platform = getSharedPlatformImpl();
    const std::string key = platform->getAppKey();
    if (key.empty() || !platform->hasAppSecret()) {
        fail(answer, TAVRIN_ERR_NO_APPKEY, "Appkey not set!");
        return;
    }
    // Serialised once, because the digest and the transfer must cover the same bytes for the
    // signature to match the body.
    const std::string text = zyjson::print(body, false);
    const std::string nonce = ZyRandom::getRandomGUID(32);
    const std::string timestamp = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     std::chrono::system_clock::now().time_since_epoch())
                                                     .count());
    const std::string signature = platform->sign(
        "POST\n" + path + "\n" + timestamp + "\n" + nonce + "\n" + bodyDigest(text), IPlatform::kSignHmacSha1Base64);

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        fail(answer, TAVRIN_ERR_TRANSPORT, "curl_easy_init failed");
        return;
    }
    curl_slist* raw = nullptr;
    // The empty "Expect:" stops curl from announcing the body and waiting for a go-ahead before
    // sending it.
    for (const std::string& line :
         {std::string("content-type: application/json; charset=utf-8"), "x-ca-key: " + key,
          "x-ca-nonce: " + nonce, "x-ca-timestamp: " + timestamp, "x-ca-signature: " + signature,
          std::string("Expect:")}) {
        raw = curl_slist_append(raw, line.c_str());
    }
    // curl keeps only a pointer to this list, so it must live until the transfer is over.
    std::unique_ptr<curl_slist, CurlDeleter> headers(raw);
    Received received;
    char error[CURL_ERROR_SIZE] = {0};
    const std::string url = base + path;
    const std::string ca = deployment::current()->stringOr("tls.ca_bundle", "");
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // The size goes first: COPYPOSTFIELDS copies at once and relies on the size already set.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(text.size()));
    curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, text.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
    // The body carries the refresh token or the authorisation code: TLS or nothing.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    CURLcode rc = curl_easy_perform(h);
    // Comes before the rc check: the sink's abort also makes curl report an error, which would
    // otherwise pass for an unreachable service.
    if (received.tooLarge) {
        ZY_LOGE("account service %s: answer larger than %zu bytes", path.c_str(), kMaxAnswerBytes);
        fail(answer, TAVRIN_ERR_BAD_ANSWER, "account-service answer too large");
        return;
    }
    if (rc != CURLE_OK) {
        ZY_LOGE("account service %s failed: %s %s", path.c_str(), curl_easy_strerror(rc), error);
        fail(answer, TAVRIN_ERR_TRANSPORT, std::string("account service unreachable: ") + curl_easy_strerror(rc));
        return;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        // Whatever the body says: an error status is never a session.
        ZY_LOGE("account service %s: HTTP %ld", path.c_str(), status);
        fail(answer, TAVRIN_ERR_BAD_ANSWER, "account service answered HTTP " + std::to_string(status));
        return;
    }
    std::unique_ptr<cJSON, zyjson::Deleter> doc(parseWhole(received.text));
    // A failed parse leaves doc null, which cJSON's lookup and type test accept, so one check
    // covers that and a missing code.
    const cJSON* code = cJSON_GetObjectItemCaseSensitive(doc.get(), "code");
    if (!cJSON_IsNumber(code)) {
        ZY_LOGE("account service %s: unreadable answer, HTTP %ld", path.c_str(), status);
        fail(answer, TAVRIN_ERR_BAD_ANSWER, "unreadable account-service answer");
        return;
    }
    answer->code = code->valueint;
    answer->message = zyjson::stringMember(doc.get(), "message");
    answer->localizedMsg = zyjson::stringMember(doc.get(), "localizedMsg");
    cJSON* data = cJSON_GetObjectItemCaseSensitive(doc.get(), "data");
    if (answer->code == 200 && cJSON_IsObject(data)) {
        // Detached because doc frees its whole tree on return; the Answer owns it from here. A 200
        // without a data object leaves data null, so the code alone does not prove a session.
        answer->data = cJSON_DetachItemViaPointer(doc.get(), data);
    }
}
