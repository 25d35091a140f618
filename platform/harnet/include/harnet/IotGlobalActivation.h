#pragma once

#include <memory>
#include <string>

#include "harnet/HarnetExport.h"
#include "harnet/IotRegionInfo.h"

// Region handling: which service region the SDK talks to. The region starts as the
// configured region type's default ("cn") and follows the country code. Endpoints are read
// from the deployment settings at every getRegionInfo, so a reloaded file is seen at once.
// All functions may be called from any thread; the callback runs on the thread that changed
// the region (a worker task of the caller), never under the module's lock.
class HARNET_API IotGlobalActivation final {
public:
    class IIotGlobalActivationCallback {
    public:
        virtual ~IIotGlobalActivationCallback() = default;
        virtual void onRegionChange(const IotRegionInfo& region) = 0;
    };

    static IotGlobalActivation* getInstance();

    void init();
    void setIotGlobalActivationCallback(IIotGlobalActivationCallback* callback);
    IotRegionInfo getRegionInfo() const;
    // Switches to the region of a two-letter country code ("CN", "DE"); false (and no
    // change) for an unknown code. Calls the callback when the region changed.
    bool regionGetByCountryCode(const std::string& countryCode);
    // Switches to a region by name ("cn", "sa", "na", "eu"); false for an unknown name.
    bool setRegion(const std::string& region);

    ~IotGlobalActivation();
    IotGlobalActivation(const IotGlobalActivation&) = delete;
    IotGlobalActivation& operator=(const IotGlobalActivation&) = delete;

private:
    IotGlobalActivation();
    struct State;
    std::unique_ptr<State> m_state;
};
