/*
 * Builds the two halves of a signed gateway POST: the JSON body, and headers whose signature
 * covers the path, the date and a fresh nonce. A caller runs buildBody first and hands the result
 * to MakeHttpHeader, which signs the body text only for form posts. Language, key, environment and
 * signature come from the owner, and nothing is kept between calls.
 */
#include "HttpUtil.h"

#include <cstdio>

#include "IHttpUtilCallback.h"
#include "brivel/ZorbLog.h"
#include "brivel/ZyJson.h"
#include "brivel/ZyRandom.h"
#include "harnet/IotCacheManager.h"

namespace {

constexpr const char* kSignatureMethod = "HmacSHA1";
constexpr const char* kSignatureHeaders = "x-ca-key,x-ca-nonce,x-ca-signature-method";

}  // namespace

std::string HttpUtil::buildBody(cJSON* params, const std::string& apiVer, const std::string& id,
                                const std::string& iotToken) const {
    cJSON* root = cJSON_CreateObject();
    cJSON* request = cJSON_CreateObject();
    cJSON_AddStringToObject(request, "language", m_owner ? m_owner->getLanguage().c_str() : "");
    cJSON_AddStringToObject(request, "apiVer", apiVer.c_str());
    if (!iotToken.empty()) cJSON_AddStringToObject(request, "iotToken", iotToken.c_str());
    cJSON_AddItemToObject(root, "request", request);
    // From here root owns params, so the delete below frees the caller's tree too; callers must
    // not use it after this call.
    if (params != nullptr) cJSON_AddItemToObject(root, "params", params);
    cJSON_AddStringToObject(root, "id", id.c_str());
    cJSON_AddStringToObject(root, "version", "1.0");
    std::string body = zyjson::print(root, true);
    cJSON_Delete(root);
    return body;
}

// Formats by hand: strftime's names follow the process locale, the gateway wants English.
std::string HttpUtil::makeDate(std::time_t when) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Zero stands for now, so the epoch itself cannot be formatted; 1 gives "Thu, 01 Jan 1970
    // 00:00:01 GMT", since tm_wday 4 picks Thu and tm_year 70 gains 1900.
    if (when == 0) when = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&when, &utc);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buffer;
}

bool HttpUtil::MakeHttpHeader(const std::string& path, const std::string& body, HeaderMap* headers, bool form) const {
    const std::string contentType = form ? kFormContentType : kContentType;
    const std::string nonce = ZyRandom::getRandomGUID(32);
    const std::string appKey = m_owner ? m_owner->getAppKey() : std::string();
    // A missing owner yields an empty key and so ends here, which is what lets the code below use
    // m_owner unchecked.
    if (appKey.empty() || headers == nullptr) {
        ZY_LOGE("AppKey is invalid.");
        return false;
    }
    const std::string date = makeDate();
    const int env = m_owner->getEnv();
    (*headers)["x-ca-key"] = appKey;
    (*headers)["x-ca-nonce"] = nonce;
    if (form) (*headers)["appKey"] = appKey;
    if (env == IOT_ENV_PRE) {
        (*headers)["x-ca-stage"] = "PRE";
    } else if (env == IOT_ENV_TEST) {
        (*headers)["x-ca-stage"] = "TEST";
    }
    (*headers)["date"] = date;
    (*headers)["x-ca-signature-method"] = kSignatureMethod;
    (*headers)["x-ca-signature-headers"] = kSignatureHeaders;
    (*headers)["accept"] = kAccept;
    (*headers)["content-type"] = contentType;

    // The signed text must repeat the header values sent, byte for byte, and name the x-ca lines
    // in the order of kSignatureHeaders; change one side and the other has to follow.
    std::string toSign;
    toSign.append("POST\n").append(kAccept).append("\n\n").append(contentType).append("\n");
    toSign.append(date).append("\n");
    toSign.append("x-ca-key:").append(appKey).append("\n");
    toSign.append("x-ca-nonce:").append(nonce).append("\n");
    toSign.append("x-ca-signature-method:").append(kSignatureMethod).append("\n");
    toSign.append(path);
    if (form) toSign.append("?").append(body);
    (*headers)["x-ca-signature"] = m_owner->sign(toSign);
    (*headers)["x-ca-version"] = "1";
    return true;
}
