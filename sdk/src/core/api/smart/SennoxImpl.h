#pragma once

#include <atomic>
#include <string>

#include "harnet/IotGlobalActivation.h"
#include "melcast/IMelcast.h"
#include "sennox/ISennox.h"
#include "tavrin/TavrinTypes.h"

// The process-wide SDK start-up object. Its notifications arrive on the channel's, the account
// service's and the framework's threads; each only logs and pushes a task on the SDK worker
// pool, so no lock is held across the outside libraries.
class SennoxImpl final : public ISennox,
                         public IotGlobalActivation::IIotGlobalActivationCallback,
                         public IChannelConnectListener,
                         public IChannelRequestListener,
                         public ITavrinObserver {
public:
    static SennoxImpl* instance();

    void init(SennoxInitConfig config) override;
    void setLanguage(const std::string& language) override;
    std::string getLanguage() override;
    std::string getPhoneLocationCode() override;
    void setCountryCode(const std::string& countryCode, ISennoxCountryCallback* callback) override;
    std::string getCountryCode() override;
    int getRegionId() override;

    void onRegionChange(const IotRegionInfo& region) override;
    void onConnectStateChange(int state) override;
    void onRequestSuccess(const std::string& requestId) override;
    void onRequestFailure(const std::string& requestId, int code, const std::string& message) override;
    void onTavrinLogout() override;
    void onIotTokenRefreshed() override;

    SennoxImpl(const SennoxImpl&) = delete;
    SennoxImpl& operator=(const SennoxImpl&) = delete;

private:
    SennoxImpl();
    ~SennoxImpl() override;

    // Worker tasks.
    void initTask(const SennoxInitConfig& config);
    void startChannelTask();
    void bindTask();
    void unbindTask();
    void countryTask(const std::string& countryCode, ISennoxCountryCallback* callback);

    template <typename F>
    void pushTask(F task);

    std::atomic_flag m_inited = ATOMIC_FLAG_INIT;
};
