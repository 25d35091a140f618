#pragma once

#include <string>

#include "tavrin/TavrinExport.h"
#include "tavrin/TavrinTypes.h"

// The account service as the sign-in bridge and the SDK start-up use it.
class ITavrin {
public:
    virtual void init(ITavrinInitCallback* callback) = 0;
    // Returns the request id at once; the result comes later on the service's thread through
    // `callback` (which must live until then), with that id.
    virtual std::string loginByAuthCode(const std::string& authCode, ITavrinCallback* callback) = 0;
    // Fills `info` with the current session's values (empty texts when signed out).
    virtual void getTokenInfo(TavrinTokenInfo* info) = 0;

protected:
    ~ITavrin() = default;
};

// Never null; the service lives until the process ends.
TAVRIN_API ITavrin* getSharedTavrin();
