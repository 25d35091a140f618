#include "IotThingManagerImpl.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "IotThingImpl.h"
#include "brivel/ZorbLog.h"
#include "brivel/ZyJson.h"

namespace {

constexpr const char* kLumtorVersion = "1.0.0-SNAPSHOT";
const char* const kThingTopics[] = {"/thing/status", "/thing/properties", "/thing/events"};

// Guards the making of the manager and its thing list. Held for the whole fan-out of a push,
// so a thing cannot be freed while it is being notified.
std::mutex g_moduleMutex;
IotThingManagerImpl* g_instance = nullptr;

// The pushed device's id: "params"."iotId"; empty when the payload has none.
std::string iotIdOf(const std::string& payload)
{
    std::unique_ptr<cJSON, zyjson::Deleter> root(cJSON_Parse(payload.c_str()));
    const cJSON* params = root ? cJSON_GetObjectItemCaseSensitive(root.get(), "params") : nullptr;
    const cJSON* iotId = params ? cJSON_GetObjectItemCaseSensitive(params, "iotId") : nullptr;
    return cJSON_IsString(iotId) ? iotId->valuestring : "";
}

}  // namespace

IotThingManagerImpl* IotThingManagerImpl::instance()
{
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    if (g_instance == nullptr) g_instance = new IotThingManagerImpl();
    return g_instance;
}

IIotThingManager* getSharedIotTingManager()
{
    return IotThingManagerImpl::instance();
}

IotThingManagerImpl::IotThingManagerImpl()
{
    ZY_LOGD("new");
    getSharedMelcast()->addDownstreamListener(this);
}

IIotThing* IotThingManagerImpl::buildThing(const std::string& iotId)
{
    ZY_LOGD("Lumtor version=%s", kLumtorVersion);
    auto* thing = new IotThingImpl(iotId);
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    m_things.push_back(thing);
    return thing;
}

void IotThingManagerImpl::destroyThing(IIotThing* thing)
{
    IotThingImpl* found = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_moduleMutex);
        auto it = std::find(m_things.begin(), m_things.end(), thing);
        if (it == m_things.end()) return;
        found = *it;
        m_things.erase(std::remove(m_things.begin(), m_things.end(), found), m_things.end());
    }
    // Out of the list under the module mutex, so no fan-out reaches it any more; freed outside
    // it, because freeing waits for the thing's pending requests.
    delete found;
}

bool IotThingManagerImpl::acceptsTopic(const std::string& topic)
{
    return std::any_of(std::begin(kThingTopics), std::end(kThingTopics),
                       [&](const char* known) { return topic == known; });
}

void IotThingManagerImpl::onCommand(const std::string& topic, const std::string& payload)
{
    ZY_LOGD("topic=%s", topic.c_str());
    const std::string iotId = iotIdOf(payload);
    if (iotId.empty()) return;
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    for (IotThingImpl* thing : m_things) {
        if (thing->getIotId() == iotId) thing->notify(topic, payload);
    }
}
