#pragma once

#include <string>

#include "brivel/BrivelExport.h"

// The process-wide platform object: holds the SDK application key and secret in memory
// only (never logged, never persisted) and signs request texts. All operations may be
// called from any thread.
class IPlatform {
public:
    // Sign modes.
    static constexpr int kSignHmacSha1Base64 = 1;  // Base64(HMAC-SHA1(secret, text))

    virtual ~IPlatform() = default;
    virtual void setAppKey(const std::string& appKey) = 0;
    virtual std::string getAppKey() const = 0;  // empty: no key configured
    virtual void setAppSecret(const std::string& appSecret) = 0;
    virtual bool hasAppSecret() const = 0;
    // The signature of `text`; empty when no secret is set or the mode is unknown.
    virtual std::string sign(const std::string& text, int mode) const = 0;
};

// Never null; the object lives until the process ends.
BRIVEL_API IPlatform* getSharedPlatformImpl();
