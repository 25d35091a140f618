// Remote reboot through the test cloud: sent and answered for devices the account may
// manage, refused before sending for a shared device without the management right.

#include <gtest/gtest.h>

#include "BL_DeviceManage.h"
#include "EventsCloud.h"
#include "IotModel.h"

using namespace eventstest;

namespace {

const char kInvokePath[] = "/thing/service/invoke";

// The client and cloud values are kept apart so that a device can look different on the two sides.
// {"stale-owned", 1, 0, 0, 0} is owned for the client but neither owned nor managed in the cloud.
struct Device {
    const char* id;
    int ownedInClient;
    int devManageInClient;
    int ownedInCloud;
    int devManageInCloud;
};

void setUpDevices(const std::vector<Device>& devices)
{
    Json::Value scenario;
    for (const Device& d : devices) {
        Iot_DeviceInfo info;
        info.sIotId = d.id;
        info.nOwned = d.ownedInClient;
        IotModel::getInstance()->AddDevice(info);
        SharePermission_t perm;
        perm.nDevManage = d.devManageInClient;
        IotModel::getInstance()->SetSharePermission(d.id, perm);
        Json::Value dev;
        dev["iotId"] = d.id;
        dev["owned"] = d.ownedInCloud;
        dev["permissions"]["dev_manage"] = d.devManageInCloud;
        scenario["devices"][kAccount].append(dev);
    }
    // The model takes the devices one by one inside the loop, while the cloud gets the collected
    // list in a single scenario, so this call has to follow the loop.
    cloud().loadScenario(scenario);
}

// Counts the reboots the cloud recorded for the device, not the requests it received, so a call
// the cloud refused adds nothing. Each comparison yields 0 or 1, which is added up.
size_t rebootsOf(const std::string& id)
{
    size_t n = 0;
    for (const Json::Value& r : cloud().controlGet("/control/events/reboots"))
        n += r["iotId"].asString() == id;
    return n;
}

TEST(DeviceManageCloud, rebootIsSentWhereTheAccountMayManageAndRefusedBeforeSendingOtherwise)
{
    cloud().reset();
    setUpDevices({{"own-cam", 1, 0, 1, 0},
                  {"shared-cam", 0, 0, 0, 0},
                  {"shared-managed", 0, 1, 0, 1},
                  {"stale-owned", 1, 0, 0, 0}});
    BL_DeviceManage controller;

    struct Row {
        const char* shows;
        const char* id;
        bool sent;
        size_t reboots;
        const char* logged;
    };
    const Row rows[] = {
        {"own device: sent and answered", "own-cam", true, 1, "Reboot resp: {}"},
        {"shared with the management right: sent and answered", "shared-managed", true, 1, "Reboot resp: {}"},
        {"shared without the right: refused here, nothing sent", "shared-cam", false, 0,
         "Reboot refused: the device shared-cam is shared without the device-management right"},
        {"the cloud knows better than a stale model: its refusal is logged and reported", "stale-owned", true, 0,
         "Reboot failed, code=403 message=no permission to manage this shared device"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Two rows wait for the same text, "Reboot resp: {}". Without this starting count the
        // second of them would be satisfied by the line the first one left.
        const size_t loggedBefore = logLinesWith(row.logged).size();
        const size_t sentBefore = gatewayRequests(kInvokePath).size();
        // The return value says whether a request went out, not whether the cloud agreed:
        // "stale-owned" returns true and still ends with 0 reboots.
        EXPECT_EQ(controller.slot_RebootDevice(row.id), row.sent);
        EXPECT_TRUE(waitUntil([&] { return logLinesWith(row.logged).size() > loggedBefore; })) << row.logged;
        const Json::Value sent = gatewayRequests(kInvokePath);
        // Has to stop the test on a mismatch, because sentBefore is used below as the index of the
        // new request.
        ASSERT_EQ(sent.size(), sentBefore + (row.sent ? 1 : 0));
        EXPECT_EQ(rebootsOf(row.id), row.reboots);
        if (!row.sent)
            continue;
        const Json::Value& body = sent[Json::ArrayIndex(sentBefore)]["body"];
        EXPECT_EQ(body["request"]["apiVer"].asString(), "1.0.5");
        const Json::Value& params = body["params"];
        // JsonCpp returns member names sorted, hence the alphabetical list. Comparing the whole
        // list also catches an additional parameter.
        EXPECT_EQ(params.getMemberNames(), (std::vector<std::string>{"args", "identifier", "iotId"}));
        EXPECT_EQ(params["iotId"].asString(), row.id);
        EXPECT_EQ(params["identifier"].asString(), "Reboot");
        // empty() is true for a JSON null as well, so isObject() is needed to tell {} from a
        // missing value.
        EXPECT_TRUE(params["args"].isObject() && params["args"].empty());
    }
    EXPECT_TRUE(cloud().controlGet("/control/gateway/rejections").empty());
}

TEST(DeviceManageCloud, twoRebootsOfOneDeviceAreTwoIndependentCalls)
{
    cloud().reset();
    setUpDevices({{"twice-cam", 1, 0, 1, 0}});
    BL_DeviceManage controller;
    const size_t answeredBefore = logLinesWith("Reboot resp: {}").size();
    EXPECT_TRUE(controller.slot_RebootDevice("twice-cam"));
    // Called without waiting for the first answer, so a call that is still pending must not
    // swallow or replace the next one.
    EXPECT_TRUE(controller.slot_RebootDevice("twice-cam"));
    EXPECT_TRUE(waitUntil([] { return rebootsOf("twice-cam") == 2; }));
    EXPECT_TRUE(waitUntil([&] { return logLinesWith("Reboot resp: {}").size() == answeredBefore + 2; }));
    // An absolute number, unlike the log count above, so it relies on the request record being
    // empty after cloud().reset().
    EXPECT_EQ(gatewayRequests(kInvokePath).size(), 2u);
}

}  // namespace
