#pragma once

#include <string>

#include "sennox/SennoxExport.h"

// The SDK start-up configuration, passed by value.
struct SennoxInitConfig {
    int regionType = 1;
    bool debug = false;  // true: the SDK log writes every level
    int env = 0;         // 1 pre-release stage, 2 test stage, anything else production
    std::string appKey;
    std::string appSecret;  // handed only to the platform object and the framework cache
};

// Told when the region lookup of a new country code has run.
class ISennoxCountryCallback {
public:
    virtual ~ISennoxCountryCallback() = default;
    virtual void onCountryCodeApplied() = 0;
};

// The SDK start-up library: starts the cloud SDK once and then keeps the device connection
// channel bound to the signed-in account. Every operation may be called from any thread and
// returns at once; the work runs on the SDK worker pool.
class ISennox {
public:
    virtual ~ISennox() = default;
    virtual void init(SennoxInitConfig config) = 0;
    virtual void setLanguage(const std::string& language) = 0;
    virtual std::string getLanguage() = 0;
    virtual std::string getPhoneLocationCode() = 0;
    // An unsupported code is logged and changes nothing. `callback` may be null.
    virtual void setCountryCode(const std::string& countryCode, ISennoxCountryCallback* callback) = 0;
    virtual std::string getCountryCode() = 0;
    // The current region's id; 0 when the region has no decimal id.
    virtual int getRegionId() = 0;
};

extern "C" {
// Never null; the object lives until the process ends.
SENNOX_API ISennox* getSharedSennox();
}
