/*
 * Holds the current service region and turns it into endpoints looked up in the deployment
 * settings. A country code passes through SennoxCountryManager::regionOf to a region name,
 * setRegion checks that name against kRegions and stores it, and the registered callback then
 * receives a newly built IotRegionInfo. Region and callback share the one mutex in State.
 */
#include "harnet/IotGlobalActivation.h"

#include <mutex>

#include "brivel/ZorbLog.h"
#include "deployment/Deployment.h"
#include "harnet/SennoxCountryManager.h"

namespace {

struct RegionName {
    const char* name;
    const char* id;
};
constexpr RegionName kRegions[] = {{"cn", "1"}, {"sa", "2"}, {"na", "3"}, {"eu", "4"}};

const char* regionIdOf(const std::string& region) {
    for (const RegionName& r : kRegions) {
        if (region == r.name) return r.id;
    }
    return nullptr;
}

// The gateway endpoint is a host as IotRequest::host carries it, without the scheme.
std::string withoutScheme(const std::string& url) {
    size_t pos = url.find("://");
    std::string host = pos == std::string::npos ? url : url.substr(pos + 3);
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host;
}

}  // namespace

// The region must stay a name listed in kRegions: regionIdOf gives null for others, and
// getRegionInfo builds a std::string from its result. Starting at "cn" and writing only through
// setRegion keeps this true.
struct IotGlobalActivation::State {
    mutable std::mutex mutex;
    std::string region = "cn";
    IIotGlobalActivationCallback* callback = nullptr;
};

IotGlobalActivation::IotGlobalActivation() : m_state(new State) {}
IotGlobalActivation::~IotGlobalActivation() = default;

IotGlobalActivation* IotGlobalActivation::getInstance() {
    static IotGlobalActivation* const instance = new IotGlobalActivation();
    return instance;
}

void IotGlobalActivation::init() {
    ZY_LOGD("region handling started, region %s", getRegionInfo().getRegion().c_str());
}

void IotGlobalActivation::setIotGlobalActivationCallback(IIotGlobalActivationCallback* callback) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->callback = callback;
}

IotRegionInfo IotGlobalActivation::getRegionInfo() const {
    std::string region;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        region = m_state->region;
    }
    auto settings = deployment::current();
    const std::string prefix = "cloud.regions." + region + ".";
    return IotRegionInfo(region, regionIdOf(region),
                         withoutScheme(settings->stringOr(prefix + "api_gateway", "")),
                         settings->stringOr(prefix + "account_service", ""),
                         settings->stringOr(prefix + "channel", ""));
}

bool IotGlobalActivation::regionGetByCountryCode(const std::string& countryCode) {
    std::string region = SennoxCountryManager::regionOf(countryCode);
    if (region.empty()) {
        ZY_LOGW("no service region for country code %s", countryCode.c_str());
        return false;
    }
    return setRegion(region);
}

bool IotGlobalActivation::setRegion(const std::string& region) {
    if (regionIdOf(region) == nullptr) return false;
    IIotGlobalActivationCallback* callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Setting the current region again succeeds without a callback.
        if (m_state->region == region) return true;
        m_state->region = region;
        callback = m_state->callback;
    }
    // Called after the mutex is released, because getRegionInfo locks the same non-recursive mutex
    // and would deadlock inside the block above.
    if (callback != nullptr) callback->onRegionChange(getRegionInfo());
    return true;
}
