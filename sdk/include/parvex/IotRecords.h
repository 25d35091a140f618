#pragma once

#include <functional>
#include <string>

// One cloud API request, copied by value.
struct IotRequest {
    int protocol = 0;        // 0: "https://", anything else "http://"
    int reserved = 0;        // copied, read by nothing
    std::string host;        // without scheme; empty: the current region's API gateway
    std::string path;        // "/thing/service/invoke"
    std::string apiVer;      // "1.0.5"
    std::string json_param;  // the API's parameters as JSON text (an object)
    std::string id;          // 32 random characters; empty: post makes one
};

// The answer to one request.
struct IotResponse {
    int httpStatus = 0;        // the HTTP status line's code, set by the transport
    int code = 0;              // the answer's "code"; 200 is success
    std::string message;       // set only when code is not 200
    std::string localizedMsg;  // set only when code is not 200
    std::string data;          // "data" as compact JSON when code is 200, else empty
};

// A request that produced no usable answer.
struct IotException {
    int code = 0;
    std::string message;
    std::string localizedMsg;
};

// Codes of IotException made by the client and its transport. Codes 400, 401 and 500 are
// the client's own; a libcurl failure is its negated CURLcode (-28 for a time-out, -60 for
// an untrusted certificate, -7 for a refused connection); an HTTP status of 400 or more
// without a usable answer is that status.
enum IotExceptionCode {
    IOT_ERR_APPKEY_NOT_SET = 400,
    IOT_ERR_NO_TOKEN = 401,
    IOT_ERR_RESPONSE_EMPTY = 500,
    IOT_ERR_TRANSFER_NOT_STARTED = -1000,  // the transfer could not be started
    IOT_ERR_CLIENT_DESTROYED = -1001,      // destroyParvex ran while the request was pending
    IOT_ERR_RESPONSE_NO_CODE = -1002,      // the answer has no "code" that is a whole number
    IOT_ERR_PLAIN_HTTP = -1003,            // a request asked for plain http; it carries the token
    IOT_ERR_RESPONSE_TOO_LARGE = -1004,    // the answer outgrew the transport's limit
};

// Completion functions. The records belong to the client and are valid only during the call.
using IotFailureCallback = std::function<void(const IotRequest*, const IotException*)>;
using IotResponseCallback = std::function<void(const IotRequest*, const IotResponse*)>;

// Completion object of the second post variant; it belongs to the caller and must live until
// its completion has run. The client never deletes it.
class IParvexCallback {
public:
    virtual ~IParvexCallback() = default;
    virtual void onFailure(const IotRequest* request, const IotException* exception) = 0;
    virtual void onResponse(const IotRequest* request, const IotResponse* response) = 0;
};
