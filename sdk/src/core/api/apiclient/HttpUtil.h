#pragma once

#include <ctime>
#include <map>
#include <string>

#include <cjson/cJSON.h>

class IHttpUtilCallback;

// Turns one cloud API request into its JSON body and its signed API-gateway headers.
// Stateless apart from its owner; may be used from several threads at once.
class HttpUtil {
public:
    using HeaderMap = std::map<std::string, std::string>;  // ordered by name, byte order

    static constexpr const char* kAccept = "application/json; charset=utf-8";
    static constexpr const char* kContentType = "application/octet-stream; charset=utf-8";
    static constexpr const char* kFormContentType = "application/x-www-form-urlencoded; charset=utf-8";

    explicit HttpUtil(IHttpUtilCallback* owner) : m_owner(owner) {}
    virtual ~HttpUtil() = default;
    HttpUtil(const HttpUtil&) = delete;
    HttpUtil& operator=(const HttpUtil&) = delete;

    // The body in cJSON's formatted print. Takes `params` (may be null: no "params" member).
    std::string buildBody(cJSON* params, const std::string& apiVer, const std::string& id,
                          const std::string& iotToken) const;

    // Fills `headers` for a request to `path`; false (map untouched) without an application key.
    bool MakeHttpHeader(const std::string& path, const std::string& body, HeaderMap* headers, bool form) const;

    // "Tue, 22 Dec 2026 19:04:05 GMT" for `when` (now when 0), English names whatever the locale.
    static std::string makeDate(std::time_t when = 0);

private:
    IHttpUtilCallback* m_owner = nullptr;
};
