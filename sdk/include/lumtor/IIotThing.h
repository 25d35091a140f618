#pragma once

#include <functional>
#include <string>

// The result of one thing request: (success, data as JSON text, code, message, localizedMsg).
// Success is code 200; data is empty whenever the code is not 200.
using ThingResultCallback = std::function<void(bool success, const std::string& data, int code,
                                               const std::string& message,
                                               const std::string& localizedMsg)>;

// Told about the pushes of one thing, on the connection channel's thread. An observer must not
// build or destroy things from inside a call; it defers such work to a thread of its own.
class IThingObserver {
public:
    virtual ~IThingObserver() = default;
    virtual void onThingStatus(const std::string& iotId, const std::string& payload) = 0;
    virtual void onThingEvent(const std::string& iotId, const std::string& payload) = 0;
    virtual void onThingProperties(const std::string& iotId, const std::string& payload) = 0;
};

// The thing-model view of one device. Requests return at once (getTsl answers on the caller's
// thread when the TSL is cached) and call back on the cloud API client's threads.
// Observers: registering one already present changes nothing; after unregisterThingObserver
// returns, that observer is not called again. The thing never deletes an observer.
class IIotThing {
public:
    virtual ~IIotThing() = default;
    virtual std::string getIotId() = 0;
    virtual std::string getProductKey() = 0;  // empty until the TSL arrived
    virtual std::string getDeviceName() = 0;  // empty until the TSL arrived
    virtual void getThingInfo(ThingResultCallback callback) = 0;
    virtual void getProperties(ThingResultCallback callback) = 0;
    virtual void setProperties(const std::string& items, ThingResultCallback callback) = 0;
    virtual void getEvents(ThingResultCallback callback) = 0;
    virtual void getStatus(ThingResultCallback callback) = 0;
    virtual void getTsl(ThingResultCallback callback) = 0;
    virtual void invokeService(const std::string& identifier, const std::string& args,
                               ThingResultCallback callback) = 0;
    virtual void registerThingObserver(IThingObserver* observer) = 0;
    virtual void unregisterThingObserver(IThingObserver* observer) = 0;
};
