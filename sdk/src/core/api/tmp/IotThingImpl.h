#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "LumtorApi.h"
#include "lumtor/IIotThing.h"

class IParvex;

// One device's thing object with its own cloud API client. Requests may be issued from any
// thread; notify runs on the connection channel's thread, called by the manager.
class IotThingImpl final : public IIotThing {
public:
    explicit IotThingImpl(const std::string& iotId);
    ~IotThingImpl() override;
    IotThingImpl(const IotThingImpl&) = delete;
    IotThingImpl& operator=(const IotThingImpl&) = delete;

    std::string getIotId() override;
    std::string getProductKey() override;
    std::string getDeviceName() override;
    void getThingInfo(ThingResultCallback callback) override;
    void getProperties(ThingResultCallback callback) override;
    void setProperties(const std::string& items, ThingResultCallback callback) override;
    void getEvents(ThingResultCallback callback) override;
    void getStatus(ThingResultCallback callback) override;
    void getTsl(ThingResultCallback callback) override;
    void invokeService(const std::string& identifier, const std::string& args,
                       ThingResultCallback callback) override;
    void registerThingObserver(IThingObserver* observer) override;
    void unregisterThingObserver(IThingObserver* observer) override;

    // Passes one push of this device to the observers.
    void notify(const std::string& topic, const std::string& payload);

private:
    // Extra members are added after "iotId", in order, when their text parses as JSON.
    struct Member {
        const char* name;
        std::string json;
    };
    void request(const LumtorApi::Entry& api, const std::vector<Member>& members, ThingResultCallback callback,
                 ThingResultCallback onAnswer = nullptr);
    void storeTsl(const std::string& tsl);
    bool isObserver(IThingObserver* observer);

    std::mutex m_mutex;  // guards the observer list and the TSL fields
    const std::string m_iotId;
    IParvex* m_client = nullptr;
    const LumtorApi m_api;
    std::string m_productKey;
    std::string m_deviceName;
    std::string m_tsl;
    std::vector<IThingObserver*> m_observers;
    // Held on the channel thread around observer calls, so an unregister on another thread can
    // wait for a call already running.
    std::recursive_mutex m_dispatchMutex;
};
