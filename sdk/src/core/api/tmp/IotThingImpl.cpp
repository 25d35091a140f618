/*
 * Represents one thing in the cloud: it sends that thing's API calls and passes its pushed
 * messages to observers. The cloud calls end in request, which builds the JSON parameters, posts
 * them through the client and turns both kinds of completion into one callback. The thing's
 * description is fetched at construction and cached with the product key and device name it
 * contains. m_mutex guards the cached fields and the observer list, m_dispatchMutex is held for a
 * whole push, and where both are needed the dispatch lock comes first.
 */
#include "IotThingImpl.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "brivel/ZorbLog.h"
#include "brivel/ZyJson.h"
#include "parvex/IParvex.h"

namespace {

constexpr int kSuccess = 200;
const char* const kStatusTopic = "/thing/status";
const char* const kEventsTopic = "/thing/events";
const char* const kPropertiesTopic = "/thing/properties";

using Json = std::unique_ptr<cJSON, zyjson::Deleter>;

}  // namespace

IotThingImpl::IotThingImpl(const std::string& iotId)
    : m_iotId(iotId)
{
    ZY_LOGD("new");
    // The client has to exist before getTsl, which posts through it.
    m_client = createParvex();
    getTsl([](bool success, const std::string&, int, const std::string&, const std::string&) {
        if (success)
            ZY_LOGI("tsl loaded.");
        else
            ZY_LOGW("tsl load failed.");
    });
}

IotThingImpl::~IotThingImpl()
{
    // Completions still pending run (as failures) inside destroyParvex, before the fields go.
    destroyParvex(&m_client);
    ZY_LOGD("deleted");
}

std::string IotThingImpl::getIotId()
{
    return m_iotId;
}

// Empty until a description with a product key has been stored.
std::string IotThingImpl::getProductKey()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_productKey;
}

std::string IotThingImpl::getDeviceName()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deviceName;
}

void IotThingImpl::getThingInfo(ThingResultCallback callback)
{
    request(m_api.thingInfo, {}, std::move(callback));
}

void IotThingImpl::getProperties(ThingResultCallback callback)
{
    request(m_api.properties, {}, std::move(callback));
}

void IotThingImpl::setProperties(const std::string& items, ThingResultCallback callback)
{
    request(m_api.setProperties, {{"items", items}}, std::move(callback));
}

void IotThingImpl::getEvents(ThingResultCallback callback)
{
    request(m_api.events, {}, std::move(callback));
}

void IotThingImpl::getStatus(ThingResultCallback callback)
{
    request(m_api.status, {}, std::move(callback));
}

void IotThingImpl::getTsl(ThingResultCallback callback)
{
    std::string cached;
    {
        // Copied out so that the callback runs unlocked and may call getters that take this mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        cached = m_tsl;
    }
    if (!cached.empty()) {
        // A cached answer is delivered here, on the caller's thread, before getTsl returns.
        if (callback) callback(true, cached, kSuccess, "", "");
        return;
    }
    request(m_api.tsl, {}, std::move(callback), [this](bool success, const std::string& data, int, const std::string&,
                                                       const std::string&) {
        if (success) storeTsl(data);
    });
}

void IotThingImpl::invokeService(const std::string& identifier, const std::string& args,
                                 ThingResultCallback callback)
{
    // request parses member text as JSON, so the identifier is turned into a quoted string first:
    // reboot becomes "reboot" with its quotes. Bare, it would fail to parse and be left out.
    Json text(cJSON_CreateString(identifier.c_str()));
    request(m_api.invokeService, {{"identifier", zyjson::print(text.get(), false)}, {"args", args}},
            std::move(callback));
}

// With thing id T and items {"a":1}, setProperties posts {"iotId":"T","items":{"a":1}} as
// json_param.
void IotThingImpl::request(const LumtorApi::Entry& api, const std::vector<Member>& members,
                           ThingResultCallback callback, ThingResultCallback onAnswer)
{
    Json params(cJSON_CreateObject());
    cJSON_AddStringToObject(params.get(), "iotId", m_iotId.c_str());
    for (const Member& member : members) {
        // Text that is not JSON is left out rather than sent as something the caller never meant.
        cJSON* value = cJSON_Parse(member.json.c_str());
        if (value != nullptr) cJSON_AddItemToObject(params.get(), member.name, value);
    }
    IotRequest request;
    request.protocol = 0;
    request.reserved = 0;
    request.id = m_client->newRequestId();
    request.path = api.path;
    request.apiVer = api.apiVer;
    request.json_param = zyjson::print(params.get(), false);

    // One callback serves both completion functions, and shared ownership keeps it alive in
    // whichever one runs.
    auto done = std::make_shared<ThingResultCallback>(std::move(callback));
    auto answered = std::make_shared<ThingResultCallback>(std::move(onAnswer));
    m_client->post(
        request,
        [done](const IotRequest*, const IotException* failure) {
            // No usable answer came; onAnswer is not called, so nothing gets cached.
            if (*done) (*done)(false, "", failure->code, failure->message, failure->localizedMsg);
        },
        [done, answered](const IotRequest*, const IotResponse* answer) {
            const bool success = answer->code == kSuccess;
            const std::string data = success ? answer->data : std::string();
            // onAnswer runs first: after a successful getTsl the caller's callback already finds
            // the product key and device name stored.
            if (*answered) (*answered)(success, data, answer->code, answer->message, answer->localizedMsg);
            if (*done) (*done)(success, data, answer->code, answer->message, answer->localizedMsg);
        });
}

void IotThingImpl::storeTsl(const std::string& tsl)
{
    Json root(cJSON_Parse(tsl.c_str()));
    const cJSON* profile = root ? cJSON_GetObjectItemCaseSensitive(root.get(), "profile") : nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The text is cached even when it has no usable profile; the two names then keep their earlier
    // values.
    m_tsl = tsl;
    if (!cJSON_IsObject(profile)) return;
    const cJSON* productKey = cJSON_GetObjectItemCaseSensitive(profile, "productKey");
    const cJSON* deviceName = cJSON_GetObjectItemCaseSensitive(profile, "deviceName");
    if (cJSON_IsString(productKey)) m_productKey = productKey->valuestring;
    if (cJSON_IsString(deviceName)) m_deviceName = deviceName->valuestring;
}

void IotThingImpl::registerThingObserver(IThingObserver* observer)
{
    ZY_LOGD("register observer %p", static_cast<void*>(observer));
    if (observer == nullptr) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second registration would double every push to the observer.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void IotThingImpl::unregisterThingObserver(IThingObserver* observer)
{
    ZY_LOGD("unregister observer %p", static_cast<void*>(observer));
    {
        // Removal comes before the wait below, so a push that starts in between no longer finds
        // the observer. This lock must be released by then: notify takes the dispatch lock first
        // and m_mutex second, and holding them the other way round could deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    }
    // A call to it that began before may still run on the channel thread; once the dispatch
    // lock is ours it has returned. From inside a call (the channel thread) the lock is ours.
    std::lock_guard<std::recursive_mutex> wait(m_dispatchMutex);
}

// Takes m_mutex itself, so callers must not hold it.
bool IotThingImpl::isObserver(IThingObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

void IotThingImpl::notify(const std::string& topic, const std::string& payload)
{
    // Threads deliver their pushes one at a time; the lock is recursive so that an observer may
    // unregister from inside its call.
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatchMutex);
    std::vector<IThingObserver*> observers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The copy keeps the loop valid while observers register or unregister; one added during a
        // push first hears the next one.
        observers = m_observers;
    }
    for (IThingObserver* observer : observers) {
        // The thing mutex is not held while an observer runs, so it may unregister itself or
        // others; one removed by an earlier call of this same push is skipped.
        if (!isObserver(observer)) continue;
        if (topic == kStatusTopic)
            observer->onThingStatus(m_iotId, payload);
        else if (topic == kEventsTopic)
            observer->onThingEvent(m_iotId, payload);
        else if (topic == kPropertiesTopic)
            observer->onThingProperties(m_iotId, payload);
        else
            ZY_LOGW("ignore topic=%s to notify on observers.", topic.c_str());
    }
}
