#pragma once

#include <string>

// The account's token information.
struct TavrinTokenInfo {
    std::string identityId;
    std::string iotToken;      // the account token sent with every cloud API request
    std::string refreshToken;
};

struct ZyUserInfo {
    std::string phone;
    std::string loginId;
    std::string loginName;
    std::string identityId;
};

// Failure codes of the account service's callbacks (the service's own answers pass their
// codes through unchanged).
enum TavrinErrorCode {
    TAVRIN_ERR_NO_APPKEY = -10,    // no application key or secret in the platform object
    TAVRIN_ERR_EMPTY_CODE = -11,   // empty authorisation code
    TAVRIN_ERR_TRANSPORT = -12,    // the account service could not be reached
    TAVRIN_ERR_BAD_ANSWER = -13,   // the answer was not understood
    TAVRIN_ERR_NO_ENDPOINT = -14,  // no account-service endpoint for the region
};

class ITavrinInitCallback {
public:
    virtual void onInitSuccess() = 0;
    virtual void onInitNotice(int code, const std::string& message) = 0;
    virtual void onInitFailure(int code, const std::string& message, const std::string& localizedMessage) = 0;
};

class ITavrinCallback {
public:
    virtual void onSuccess(const std::string& requestId) = 0;
    virtual void onFailure(const std::string& requestId, int code, const std::string& err,
                           const std::string& localizedMessage) = 0;
};

class ITavrinUserInfoCallback {
public:
    virtual void onSuccess(const std::string& requestId, const ZyUserInfo& userInfo) = 0;
    virtual void onFailure(const std::string& requestId, int code, const std::string& err,
                           const std::string& localizedMessage) = 0;
};

// One token request. The service calls exactly one of the two, once, and then deletes it.
class IIoTTokenGetCallback {
public:
    virtual ~IIoTTokenGetCallback() = default;
    virtual void onSuccess(const std::string& iotToken) = 0;
    virtual void onFailure() = 0;
};

class ITavrinObserver {
public:
    virtual ~ITavrinObserver() = default;
    virtual void onTavrinLogout() = 0;
    virtual void onIotTokenRefreshed() = 0;
};
