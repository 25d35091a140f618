#pragma once

#include <string>

// What HttpUtil needs of its owner: the signature, the application key, the SDK language and
// the environment (IotEnv). Called on the thread that builds the request.
class IHttpUtilCallback {
public:
    virtual std::string sign(const std::string& text) = 0;
    virtual std::string getAppKey() = 0;  // empty: no key configured
    virtual std::string getLanguage() = 0;
    virtual int getEnv() = 0;

protected:
    ~IHttpUtilCallback() = default;
};
