#pragma once

#include <memory>
#include <string>

#include "harnet/HarnetExport.h"

// The SDK country: a two-letter country code ("CN", "DE", upper or lower case) and its
// telephone code. Empty until a supported code was set. Thread-safe.
class HARNET_API SennoxCountryManager final {
public:
    static SennoxCountryManager* getInstance();
    // False (and no change) for an empty or unsupported code.
    bool setCountryCode(const std::string& countryCode);
    std::string getCountryCode() const;        // upper case, "CN"
    std::string getPhoneLocationCode() const;  // "86"
    // The service region of a supported code ("cn", "eu", "na", "sa"), else empty.
    static std::string regionOf(const std::string& countryCode);

    ~SennoxCountryManager();
    SennoxCountryManager(const SennoxCountryManager&) = delete;
    SennoxCountryManager& operator=(const SennoxCountryManager&) = delete;

private:
    SennoxCountryManager();
    struct State;
    std::unique_ptr<State> m_state;
};
