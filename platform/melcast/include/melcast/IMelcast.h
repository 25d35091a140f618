#pragma once

#include <string>

#include "melcast/MelcastExport.h"

// Connection states as getConnectState and onConnectStateChange give them.
enum MelcastConnectState {
    MELCAST_STATE_CONNECTED = 0,
    MELCAST_STATE_DISCONNECTED = 1,  // never started, or stopped
    MELCAST_STATE_CONNECTING = 2,
    MELCAST_STATE_CONNECT_FAILED = 3,  // the last attempt failed or the connection was lost; retrying
};

// Failure codes of onRequestFailure made by the channel itself; the cloud's own refusals pass
// their codes through unchanged.
enum MelcastErrorCode {
    MELCAST_ERR_NOT_CONNECTED = -1,
    MELCAST_ERR_EMPTY_TOKEN = -2,
    MELCAST_ERR_TIMEOUT = -3,
    MELCAST_ERR_PUBLISH = -4,
};

class IChannelConnectListener {
public:
    virtual void onConnectStateChange(int state) = 0;

protected:
    ~IChannelConnectListener() = default;
};

class IMobileDownstreamListener {
public:
    // `payload` is the push as compact JSON text.
    virtual void onCommand(const std::string& topic, const std::string& payload) = 0;
    virtual bool acceptsTopic(const std::string& topic) = 0;

protected:
    ~IMobileDownstreamListener() = default;
};

class IChannelRequestListener {
public:
    virtual void onRequestSuccess(const std::string& requestId) = 0;
    virtual void onRequestFailure(const std::string& requestId, int code, const std::string& message) = 0;

protected:
    ~IChannelRequestListener() = default;
};

// The device connection channel: one MQTT connection over TLS per process that carries device
// pushes and is bound to the signed-in account.
//
// Every function may be called from any thread and returns at once, except stop, which returns
// once the connection is closed (called from a listener, it returns at once and the channel
// stops right after). All listener calls run on the channel's own thread, one at a
// time. After a remove returns, that listener is never called again (a listener removing itself
// from inside its own call is the one caller that does not wait); adding a listener already
// present changes nothing.
class IMelcast {
public:
    // Connects to "mqtts://host:port", trusting the CA bundle of the deployment settings, and
    // reconnects by itself with a growing delay until stopped.
    virtual void start(const std::string& endpoint) = 0;
    virtual void stop(int reserved) = 0;
    virtual int getConnectState() = 0;
    // One later onRequestSuccess or onRequestFailure with `requestId` on `listener`, which must
    // live until then.
    virtual void bindAccount(const std::string& requestId, const std::string& token,
                             IChannelRequestListener* listener) = 0;
    virtual void unbindAccount(const std::string& requestId, IChannelRequestListener* listener) = 0;
    virtual void addConnectListener(IChannelConnectListener* listener) = 0;
    virtual void removeConnectListener(IChannelConnectListener* listener) = 0;
    virtual void addDownstreamListener(IMobileDownstreamListener* listener) = 0;
    virtual void removeDownstreamListener(IMobileDownstreamListener* listener) = 0;

protected:
    ~IMelcast() = default;
};

// Never null; the channel lives until the process ends.
MELCAST_API IMelcast* getSharedMelcast();
