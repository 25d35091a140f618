#pragma once

// What the reboot programs read from and arrange in the test cloud: the reboots it
// recorded, the gateway requests for one device, a share right changed there, and the
// faults of the reboot call.

#include <cstddef>
#include <string>

#include <json/json.h>

#include "TestCloud.h"

namespace devicemanagetest {

constexpr char kInvokePath[] = "/thing/service/invoke";
constexpr char kPropertiesPath[] = "/thing/properties/get";

inline size_t rebootsOf(const testsupport::TestCloud& cloud, const std::string& id)
{
    size_t n = 0;
    for (const Json::Value& r : cloud.controlGet("/control/events/reboots"))
        n += r["iotId"].asString() == id;
    return n;
}

// The gateway requests of that path for the device.
inline size_t requestsFor(const testsupport::TestCloud& cloud, const char* path, const std::string& id)
{
    size_t n = 0;
    for (const Json::Value& entry : cloud.requests("gateway", path))
        n += testsupport::parseJson(entry["body"].asString())["params"]["iotId"].asString() == id;
    return n;
}

// The scenario's devices, with one of Eve's share rights changed when an id is given.
inline void loadDevices(const testsupport::TestCloud& cloud, const Json::Value& scenario,
                        const std::string& id = std::string(), int devManage = 0)
{
    Json::Value devices;
    devices["devices"] = scenario["devices"];
    for (Json::Value& d : devices["devices"]["acc-eve"])
        if (!id.empty() && d["iotId"].asString() == id)
            d["permissions"]["dev_manage"] = devManage;
    cloud.loadScenario(devices);
}

// The next reboot call is answered with 460, "request parameter error".
inline void refuseNextReboot(const testsupport::TestCloud& cloud)
{
    Json::Value answer;
    answer["path"] = kInvokePath;
    answer["code"] = 460;
    answer["message"] = "request parameter error";
    answer["times"] = 1;
    cloud.control("/control/gateway/answer", answer);
}

// Reboot calls meet a closed connection (after the delay). libcurl tries again on each
// reused connection that dies unanswered, so the script covers twenty; clearScripts ends it.
inline void dropReboots(const testsupport::TestCloud& cloud, int delayMs = 0)
{
    Json::Value drop;
    drop["listener"] = "gateway";
    drop["path"] = kInvokePath;
    drop["action"] = "close";
    if (delayMs > 0)
        drop["delay_ms"] = delayMs;
    drop["times"] = 20;
    cloud.script(drop);
}

inline void clearScripts(const testsupport::TestCloud& cloud)
{
    cloud.control("/control/script/clear", Json::Value(Json::objectValue));
}

}  // namespace devicemanagetest
