/*
 * Starts the SDK and keeps the message channel connected and bound to the signed-in account. init
 * pushes initTask, which hands out the configuration, registers for region and account
 * notifications and then queues the first channel start. From there notifications drive the work:
 * a new region, or a refreshed token without a connection, restarts the channel, a connection
 * binds the account, and a logout unbinds it. The tasks run on the shared worker pool, so they
 * look up state, endpoint and token when they run, not when they were pushed.
 */
#include "SennoxImpl.h"

#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>

#include "brivel/IPlatform.h"
#include "brivel/ZorbLog.h"
#include "brivel/ZyRandom.h"
#include "harnet/IotAsyncManager.h"
#include "harnet/IotCacheManager.h"
#include "harnet/IotLanguageManager.h"
#include "harnet/SennoxCountryManager.h"
#include "harnet/ThreadPool.h"
#include "tavrin/TavrinImpl.h"

namespace {

constexpr const char* kCountryCodeKey = "country_code";
constexpr int kRequestIdLength = 32;

std::mutex g_moduleMutex;
SennoxImpl* g_instance = nullptr;

IMelcast* channel() { return getSharedMelcast(); }

}  // namespace

SennoxImpl* SennoxImpl::instance()
{
    // Held across the check and the creation, so two first callers cannot build two objects and
    // register two listeners.
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    if (g_instance == nullptr) g_instance = new SennoxImpl();
    return g_instance;
}

ISennox* getSharedSennox()
{
    return SennoxImpl::instance();
}

SennoxImpl::SennoxImpl()
{
    ZY_LOGD("new");
    channel()->addConnectListener(this);
}

SennoxImpl::~SennoxImpl()
{
    IotAsyncManager::getInstance()->deInit();
    ZY_LOGD("deleted");
}

// The task is copied into the pool's lambda, so whatever it captures must be copyable and has to
// stay valid until it runs.
template <typename F>
void SennoxImpl::pushTask(F task)
{
    // The future is dropped on purpose: nothing waits for a task.
    IotAsyncManager::getInstance()->getWorker()->push([task](int) { task(); });
}

// ---- start-up ---------------------------------------------------------------------------

void SennoxImpl::init(SennoxInitConfig config)
{
    ZY_LOGD("init appkey=%s, regionType=%d, env=%d, debug=%x", kZyLogMask, config.regionType, config.env,
            config.debug);
    if (config.debug) SetZyLogLevel(ZY_LOG_DEBUG);
    // The account service takes nothing up before the start-up has run: a sign-in asked
    // for right away would find no application key yet.
    auto started = std::make_shared<std::promise<void>>();
    // The hold is in place before the task is pushed; the promise is shared because it cannot be
    // copied into a task.
    TavrinImpl::getInstance()->holdUntil(started->get_future().share());
    pushTask([this, config, started] {
        // initTask returns early on a repeated init, and the promise is still set, so that call's
        // hold ends as well.
        initTask(config);
        started->set_value();
    });
}

void SennoxImpl::initTask(const SennoxInitConfig& config)
{
    // Two init tasks may run on two pool threads at once: only one may set up.
    if (m_inited.test_and_set()) {
        ZY_LOGW("Sennox has been inited.");
        return;
    }
    IotAsyncManager::getInstance()->init();

    IotSmartInitConfig cacheConfig;
    cacheConfig.regionType = config.regionType;
    cacheConfig.debug = config.debug;
    cacheConfig.env = config.env;
    cacheConfig.appKey = config.appKey;
    cacheConfig.appSecret = config.appSecret;
    IotCacheManager::getInstance()->setSmartInitConfig(cacheConfig);

    IotGlobalActivation::getInstance()->init();
    IotGlobalActivation::getInstance()->setIotGlobalActivationCallback(this);

    getSharedPlatformImpl()->setAppKey(config.appKey);
    getSharedPlatformImpl()->setAppSecret(config.appSecret);

    // A stored code the country manager no longer supports is ignored.
    SennoxCountryManager::getInstance()->setCountryCode(
        IotCacheManager::getInstance()->readFormPlatformCache(kCountryCodeKey));

    TavrinImpl::getInstance()->addObserver(this);
    // Queued instead of called, so the start-up promise does not wait for the channel to start.
    pushTask([this] { startChannelTask(); });
}

// ---- worker tasks -----------------------------------------------------------------------

void SennoxImpl::startChannelTask()
{
    // Stopping first makes this a restart, which is how a changed endpoint takes effect.
    channel()->stop(0);
    channel()->start(IotGlobalActivation::getInstance()->getRegionInfo().getMqttEndpoint());
}

void SennoxImpl::bindTask()
{
    // The connection may have dropped since the task was pushed. Nothing is lost by leaving: the
    // next connect pushes another bind.
    if (channel()->getConnectState() != MELCAST_STATE_CONNECTED) return;
    TavrinTokenInfo info;
    static_cast<ITavrin*>(TavrinImpl::getInstance())->getTokenInfo(&info);
    channel()->bindAccount(ZyRandom::getRandomGUID(kRequestIdLength), info.iotToken, this);
}

void SennoxImpl::unbindTask()
{
    if (channel()->getConnectState() != MELCAST_STATE_CONNECTED) return;
    channel()->unbindAccount(ZyRandom::getRandomGUID(kRequestIdLength), this);
}

void SennoxImpl::countryTask(const std::string& countryCode, ISennoxCountryCallback* callback)
{
    // Stored under the key initTask reads, so the choice is found again at the next start. The
    // callback comes last, on the worker thread.
    IotCacheManager::getInstance()->writeToPlatformCache(kCountryCodeKey, countryCode);
    IotGlobalActivation::getInstance()->regionGetByCountryCode(countryCode);
    if (callback != nullptr) callback->onCountryCodeApplied();
}

// ---- notifications ------------------------------------------------------------------------

void SennoxImpl::onConnectStateChange(int state)
{
    if (state == MELCAST_STATE_CONNECTED) pushTask([this] { bindTask(); });
}

void SennoxImpl::onIotTokenRefreshed()
{
    ZY_LOGD("IotTokenRefreshed %d.", channel()->getConnectState());
    switch (channel()->getConnectState()) {
    case MELCAST_STATE_CONNECTED:
        pushTask([this] { bindTask(); });
        break;
    case MELCAST_STATE_DISCONNECTED:
    case MELCAST_STATE_CONNECT_FAILED:
        pushTask([this] { startChannelTask(); });
        break;
    // No task is needed: reaching CONNECTED pushes bindTask, which reads the refreshed token then.
    case MELCAST_STATE_CONNECTING:
        ZY_LOGD("wait for connect channel connecting result.");
        break;
    default:
        break;
    }
}

void SennoxImpl::onTavrinLogout()
{
    ZY_LOGD("Tavrin has logout.");
    pushTask([this] { unbindTask(); });
}

void SennoxImpl::onRegionChange(const IotRegionInfo& region)
{
    ZY_LOGI("region changed to %s", region.toJsonString().c_str());
    pushTask([this] { startChannelTask(); });
}

void SennoxImpl::onRequestSuccess(const std::string&)
{
    ZY_LOGI("connect channel bind/unbind account success.");
}

void SennoxImpl::onRequestFailure(const std::string&, int code, const std::string& message)
{
    ZY_LOGE("connect channel bind/unbind account failed %d %s.", code, message.c_str());
}

// ---- accessors ------------------------------------------------------------------------------

void SennoxImpl::setLanguage(const std::string& language)
{
    ZY_LOGI("set language %s", language.c_str());
    IotLanguageManager::getInstance()->setLanguage(language);
}

std::string SennoxImpl::getLanguage()
{
    return IotLanguageManager::getInstance()->getLanguage();
}

std::string SennoxImpl::getPhoneLocationCode()
{
    return SennoxCountryManager::getInstance()->getPhoneLocationCode();
}

void SennoxImpl::setCountryCode(const std::string& countryCode, ISennoxCountryCallback* callback)
{
    ZY_LOGI("set country code=%s", countryCode.c_str());
    // A refused code is neither stored nor passed on to the callback.
    if (!SennoxCountryManager::getInstance()->setCountryCode(countryCode)) {
        ZY_LOGE("set country code=%s is not support.", countryCode.c_str());
        return;
    }
    // The callback travels as a bare pointer and has to outlive the queued task.
    pushTask([this, countryCode, callback] { countryTask(countryCode, callback); });
}

std::string SennoxImpl::getCountryCode()
{
    return SennoxCountryManager::getInstance()->getCountryCode();
}

int SennoxImpl::getRegionId()
{
    const std::string id = IotGlobalActivation::getInstance()->getRegionInfo().getRegionId();
    // Nine digits are at most 999999999, which fits an int, so atoi cannot overflow. "12" gives
    // 12; "", "-1", "cn1" and "1234567890" give 0.
    if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::atoi(id.c_str());
}
