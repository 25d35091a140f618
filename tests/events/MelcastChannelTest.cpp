// Device pushes from the test cloud, through its real broker and the real connection
// channel, into the push listener and on to the device-list controller and the model.

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include "BL_IotManage.h"
#include "CloudSession.h"
#include "EventsCloud.h"
#include "IotModel.h"
#include "MelcastMgr.h"

using namespace eventstest;

namespace {

const char kListPath[] = "/uc/listBindingByAccount";

// What reached the GUI thread, in arrival order.
class Arrivals final : public QObject {
public:
    // Every connection names this object as its context, so a signal emitted on the channel's
    // thread is queued to the thread that created the object. m_seen is thus touched on one thread
    // only and needs no lock, but it grows only while that thread processes events.
    explicit Arrivals(MelcastMgr* mgr)
    {
        // The signals share a shape, a device id and two more values, but differ in the types of
        // those values. The generic lambda turns both into text through QVariant, so a status push
        // is noted as "state(good-cam,3,42)".
        auto note = [this](const char* name) {
            return [this, name](QString id, auto a, auto b) {
                m_seen << QString("%1(%2,%3,%4)").arg(name, id, QVariant(a).toString(), QVariant(b).toString());
            };
        };
        connect(mgr, &MelcastMgr::sig_AlertEvent, this, note("alert"));
        connect(mgr, &MelcastMgr::sig_UpdateDeviceState, this, note("state"));
        connect(mgr, &MelcastMgr::sig_BindNotify, this, note("bind"));
        connect(mgr, &MelcastMgr::sig_PTZ_Status, this, note("ptz"));
        connect(mgr, &MelcastMgr::sig_PtzSpeed, this, note("speed"));
        connect(mgr, &MelcastMgr::sig_OneClickMasking, this, note("masking"));
        connect(mgr, &MelcastMgr::sig_RemainConnNum, this, note("remain"));
        connect(mgr, &MelcastMgr::sig_StorageStatus, this, note("storage"));
    }
    const QStringList& seen() const { return m_seen; }
    void clear() { m_seen.clear(); }

private:
    QStringList m_seen;
};

class MelcastChannelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(connectChannel(&error)) << error;
    }

    void SetUp() override
    {
        // No test binds the channel again, so their pushes rely on the single binding made in
        // SetUpTestSuite outliving this reset.
        cloud().reset();
        m_mgr.RegisterListeners();
    }

    static void push(Json::Value body)
    {
        body["account"] = kAccount;
        // The answer lists the clients the push went to. An empty list fails here at once instead
        // of showing up later as a missing arrival. The assertion leaves only this helper; the
        // calling test continues.
        ASSERT_FALSE(cloud().control("/control/events/push", body)["clients"].empty());
    }

    static void pushStatus(const char* id, int status, Json::Int64 time)
    {
        Json::Value body;
        body["kind"] = "status";
        body["iotId"] = id;
        body["status"] = status;
        body["time"] = time;
        push(body);
    }

    // Waits for `n` arrivals, then makes sure no further one follows.
    void expectArrivals(int n)
    {
        // The count covers everything noted since construction or the last clear(), not since the
        // previous call. The second wait is expected to time out, so each successful call takes at
        // least its 600 ms.
        EXPECT_TRUE(waitUntil([&] { return m_arrivals.seen().size() >= n; })) << m_arrivals.seen().join(" ").toStdString();
        EXPECT_FALSE(waitUntil([&] { return m_arrivals.seen().size() > n; }, 600))
            << m_arrivals.seen().join(" ").toStdString();
    }

    MelcastMgr m_mgr;
    // Declared after m_mgr because its initialiser connects to that object, which must already
    // exist.
    Arrivals m_arrivals{&m_mgr};
};

TEST_F(MelcastChannelTest, statusPushesUpdateTheModelInOrderAndReachThePages)
{
    BL_IotManage devices;
    // The controller is connected after m_arrivals, so its slot runs after the arrival has been
    // noted. The extra wait in expectArrivals leaves time for the last status to reach toPages and
    // the model.
    QObject::connect(&m_mgr, &MelcastMgr::sig_UpdateDeviceState, &devices, &BL_IotManage::slot_UpdateDeviceState);
    QStringList toPages;
    QObject relay;
    QObject::connect(&devices, &BL_IotManage::sig_UpdateIotStatus, &relay,
                     [&](QString id, int status, qlonglong time) {
                         toPages << QString("%1,%2,%3").arg(id).arg(status).arg(time);
                     });
    Iot_DeviceInfo info;
    info.sIotId = "push-cam";
    IotModel::getInstance()->AddDevice(info);

    pushStatus("push-cam", 3, 1700000000100);
    pushStatus("push-cam", 1, 1700000000200);
    expectArrivals(2);

    EXPECT_EQ(toPages, QStringList({"push-cam,3,1700000000100", "push-cam,1,1700000000200"}));
    const Iot_DeviceInfo stored = IotModel::getInstance()->GetDeviceInfo("push-cam");
    // Status 3 was pushed first and 1 second, so finding 1 with the later time shows that the
    // pushes were applied in order.
    EXPECT_EQ(stored.nStatus, 1);
    EXPECT_EQ(stored.nStatusTime, 1700000000200);
}

TEST_F(MelcastChannelTest, bindingNoticesStartExactlyOneRefresh)
{
    BL_IotManage devices;
    QObject::connect(&m_mgr, &MelcastMgr::sig_BindNotify, &devices, &BL_IotManage::slot_BindNotify);
    Json::Value scenario;
    Json::Value dev;
    dev["iotId"] = "bound-cam";
    dev["owned"] = 1;
    scenario["devices"][kAccount].append(dev);
    cloud().loadScenario(scenario);

    Json::Value body;
    body["kind"] = "bind";
    body["iotId"] = "bound-cam";
    body["owned"] = 1;
    body["operation"] = "Bind";
    push(body);
    // The same notice is sent again to land during the refresh that the first one started. The
    // listener passes on both, as the arrivals show; keeping it to one list request is the work of
    // the controller.
    push(body);
    expectArrivals(2);
    EXPECT_EQ(m_arrivals.seen(), QStringList({"bind(bound-cam,1,Bind)", "bind(bound-cam,1,Bind)"}));
    EXPECT_TRUE(waitUntil([] { return cloud().requests("gateway", kListPath).size() >= 1; }));
    EXPECT_FALSE(waitUntil([] { return cloud().requests("gateway", kListPath).size() > 1; }, 1000))
        << "a notice during a refresh starts no second one";
}

TEST_F(MelcastChannelTest, liveStateAndAlertPushesArriveWithTheirValues)
{
    Json::Value properties;
    properties["kind"] = "properties";
    properties["iotId"] = "live-cam";
    auto item = [](int value, Json::Int64 time) {
        Json::Value v;
        v["value"] = value;
        v["time"] = time;
        return v;
    };
    // Each item has its own time, from 11 to 15, so a value paired with the wrong item would show.
    // The items are not filled in the order expected below.
    properties["items"]["PtzSpeed"] = item(2, 14);
    properties["items"]["StorageStatus"] = item(1, 15);
    properties["items"]["RemainConnNum"] = item(3, 13);
    properties["items"]["OneClickMasking"] = item(1, 12);
    properties["items"]["Get_PTZ_Status"] = item(4, 11);
    push(properties);
    Json::Value alert;
    alert["kind"] = "alert";
    alert["iotId"] = "live-cam";
    alert["name"] = "Motion";
    // The fraction is cut, so 1700000000300.7 arrives as 1700000000300.
    alert["time"] = 1700000000300.7;
    push(alert);

    // Six values are pushed but five arrive, since StorageStatus raises no signal. Masking,
    // remain, speed is not the alphabetical order of the keys either, so the order comes from the
    // listener and not from the JSON object.
    expectArrivals(5);
    EXPECT_EQ(m_arrivals.seen(), QStringList({"ptz(live-cam,4,11)", "masking(live-cam,1,12)", "remain(live-cam,3,13)",
                                              "speed(live-cam,2,14)", "alert(live-cam,1700000000300,Motion)"}));
}

TEST_F(MelcastChannelTest, malformedPushesAreDroppedAndLaterPushesStillArrive)
{
    // The captured log spans the whole process, so only the growth from here on is compared.
    const size_t loggedBefore = logLinesWith("MelcastMgr dropped a malformed push").size();
    Json::Value raw;
    raw["account"] = kAccount;
    for (const char* bytes : {"not json {", R"({"method":"push","topic":"/thing/status","payload":"x"})"}) {
        raw["payload"] = bytes;
        cloud().control("/control/channel/raw", raw);
    }
    const char* objects[] = {
        R"({"method":7,"params":{"iotId":"bad-cam"}})",
        R"({"method":"thing.status","params":["bad-cam"]})",
        R"({"method":"thing.status","params":{"status":{"value":3,"time":1}}})",
    };
    for (const char* text : objects) {
        Json::Value body;
        body["kind"] = "raw";
        body["topic"] = "/thing/status";
        Json::Reader().parse(text, body["payload"]);
        push(body);
    }
    // Sent last, this valid push shows that the channel still delivers after the bad ones. Its
    // arrival also marks the point at which the log can be counted.
    pushStatus("good-cam", 3, 42);

    expectArrivals(1);
    EXPECT_EQ(m_arrivals.seen(), QStringList({"state(good-cam,3,42)"}));
    // Five bad pushes were sent, but only the three wrapped objects count: a numeric method,
    // params as an array, and a missing iotId. The two raw texts are expected to add no such line.
    EXPECT_EQ(logLinesWith("MelcastMgr dropped a malformed push").size(), loggedBefore + 3);
}

TEST_F(MelcastChannelTest, pushesArriveOnceAfterSeveralSignInsAndNotAfterLogout)
{
    // Two more sign-ins of the same process, each registering the listener again.
    for (int i = 0; i < 2; ++i) {
        std::string error;
        ASSERT_FALSE(channeltest::signInToCloud(cloud(), kAccount, &error).empty()) << error;
        // With the registration in SetUp this makes three, yet one push must still give one
        // arrival.
        m_mgr.RegisterListeners();
    }
    pushStatus("once-cam", 1, 7);
    expectArrivals(1);

    m_mgr.UnregisterListeners();
    // Without this the earlier arrival would satisfy the emptiness check and the later count.
    m_arrivals.clear();
    pushStatus("once-cam", 3, 8);
    EXPECT_FALSE(waitUntil([&] { return !m_arrivals.seen().isEmpty(); }, 1000)) << "a push reached a logged-out client";

    m_mgr.RegisterListeners();
    pushStatus("once-cam", 1, 9);
    expectArrivals(1);
    // The times 7, 8 and 9 tell the pushes apart. Only 9 is here, so the push sent while
    // unregistered was not held back and delivered after registering again.
    EXPECT_EQ(m_arrivals.seen(), QStringList({"state(once-cam,1,9)"}));
}

}  // namespace
