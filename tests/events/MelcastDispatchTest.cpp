// What the push listener makes of each push it is handed, called on a thread of its own
// as the channel calls it.

#include <thread>

#include <gtest/gtest.h>

#include "EventsTestSupport.h"
#include "MelcastMgr.h"

namespace {

// One emitted signal: its name and its arguments in declaration order.
struct Emitted {
    QString signal;
    QVariantList args;
};

// Every signal the listener emits for one payload, in emission order.
class Recorder {
public:
    explicit Recorder(MelcastMgr* mgr)
    {
        watch(mgr, "sig_AlertEvent", &MelcastMgr::sig_AlertEvent);
        watch(mgr, "sig_UpdateDeviceState", &MelcastMgr::sig_UpdateDeviceState);
        watch(mgr, "sig_BindNotify", &MelcastMgr::sig_BindNotify);
        watch(mgr, "sig_PTZ_Status", &MelcastMgr::sig_PTZ_Status);
        watch(mgr, "sig_PtzSpeed", &MelcastMgr::sig_PtzSpeed);
        watch(mgr, "sig_OneClickMasking", &MelcastMgr::sig_OneClickMasking);
        watch(mgr, "sig_RemainConnNum", &MelcastMgr::sig_RemainConnNum);
        watch(mgr, "sig_StorageStatus", &MelcastMgr::sig_StorageStatus);
    }
    // Filled on the thread that calls the listener. Read it only after that thread has been
    // joined, as no lock guards it.
    std::vector<Emitted> emitted;

private:
    // The parameter types are deduced from the signal, so one template serves signals with
    // different argument types.
    template <typename... Args>
    void watch(MelcastMgr* mgr, const char* name, void (MelcastMgr::*signal)(Args...))
    {
        // The direct connection runs the lambda on the emitting thread, inside the emit. The
        // automatic kind would queue the call to mgr's thread, where dispatch runs no event loop,
        // and nothing would be recorded. The connection lasts as long as mgr, so mgr must not emit
        // once the Recorder is gone.
        QObject::connect(mgr, signal, mgr, [this, name](Args... args) {
            emitted.push_back({name, QVariantList{QVariant::fromValue(args)...}});
        }, Qt::DirectConnection);
    }
};

std::vector<Emitted> dispatch(const std::string& payload, const std::string& topic = "/thing/status")
{
    eventstest::ensureApp();
    MelcastMgr mgr;
    Recorder recorder(&mgr);
    std::thread channel([&] { mgr.onCommand(topic, payload); });
    // The join both ends the emitting and makes its writes visible here, so the list is complete
    // when it is returned.
    channel.join();
    return recorder.emitted;
}

// Signals are joined by spaces in emission order, such as "sig_PTZ_Status(d4,5,6)
// sig_OneClickMasking(d4,1,7)". No emission gives an empty text, which is what the rows for
// ignored and dropped pushes expect.
std::string describe(const std::vector<Emitted>& emitted)
{
    QStringList out;
    for (const Emitted& e : emitted) {
        QStringList args;
        for (const QVariant& a : e.args)
            args << a.toString();
        out << e.signal + "(" + args.join(",") + ")";
    }
    return out.join(" ").toStdString();
}

TEST(MelcastDispatch, eachPushKindBecomesItsSignal)
{
    struct Row {
        const char* shows;
        const char* payload;
        const char* expected;
    };
    // The signed 64-bit range ends just above 9.22e18, so 1e19 is already too large while 9.1e18
    // fits. Doubles of that size are 1024 apart, and 9.1e18 is a multiple of 1024, so the expected
    // digits are exact.
    const Row rows[] = {
        {"status push", R"({"method":"thing.status","params":{"iotId":"d1","status":{"value":3,"time":1700000000123}}})",
         "sig_UpdateDeviceState(d1,3,1700000000123)"},
        {"status push without status: 0 and 0", R"({"method":"thing.status","params":{"iotId":"d1"}})",
         "sig_UpdateDeviceState(d1,0,0)"},
        {"a time with a fraction is cut toward zero",
         R"({"method":"thing.status","params":{"iotId":"d1","status":{"value":1,"time":123.9}}})",
         "sig_UpdateDeviceState(d1,1,123)"},
        {"alert event", R"({"method":"thing.events","params":{"iotId":"d2","type":"alert","name":"Motion","time":55}})",
         "sig_AlertEvent(d2,55,Motion)"},
        {"event of another type", R"({"method":"thing.events","params":{"iotId":"d2","type":"info","name":"x","time":1}})",
         ""},
        {"binding notice passes owned and operation unchanged",
         R"({"method":"_thing.event.notify","params":{"identifier":"awss.BindNotify","value":{"iotId":"d3","owned":0,"operation":"Unbind"}}})",
         "sig_BindNotify(d3,0,Unbind)"},
        {"notice with another identifier",
         R"({"method":"_thing.event.notify","params":{"identifier":"other","value":{"iotId":"d3"}}})", ""},
        {"binding notice without value", R"({"method":"_thing.event.notify","params":{"identifier":"awss.BindNotify"}})",
         ""},
        {"properties in the fixed order, storage status not passed on",
         R"({"method":"thing.properties","params":{"iotId":"d4","items":{"PtzSpeed":{"value":2,"time":9},"StorageStatus":{"value":1,"time":9},"RemainConnNum":{"value":4,"time":8},"OneClickMasking":{"value":1,"time":7},"Get_PTZ_Status":{"value":5,"time":6}}}})",
         "sig_PTZ_Status(d4,5,6) sig_OneClickMasking(d4,1,7) sig_RemainConnNum(d4,4,8) sig_PtzSpeed(d4,2,9)"},
        {"properties without items", R"({"method":"thing.properties","params":{"iotId":"d4"}})", ""},
        {"unknown method", R"({"method":"thing.other","params":{"iotId":"d5"}})", ""},
        {"method is case-sensitive", R"({"method":"Thing.Status","params":{"iotId":"d5"}})", ""},
        // Malformed: dropped (with a log line).
        {"not JSON", "status=online", ""},
        {"JSON array", R"([{"method":"thing.status"}])", ""},
        {"method not a text", R"({"method":7,"params":{"iotId":"d6"}})", ""},
        {"params not an object", R"({"method":"thing.status","params":"d6"})", ""},
        {"status push without a device id", R"({"method":"thing.status","params":{"status":{"value":1}}})", ""},
        {"device id not a text", R"({"method":"thing.status","params":{"iotId":12,"status":{"value":1}}})", ""},
        {"binding notice without a device id",
         R"({"method":"_thing.event.notify","params":{"identifier":"awss.BindNotify","value":{"owned":1}}})", ""},
        // Times beyond the 64-bit range: the push is dropped, never converted.
        {"status time 1e300", R"({"method":"thing.status","params":{"iotId":"d7","status":{"value":1,"time":1e300}}})",
         ""},
        {"status time -1e300", R"({"method":"thing.status","params":{"iotId":"d7","status":{"value":1,"time":-1e300}}})",
         ""},
        {"alert time 1e19", R"({"method":"thing.events","params":{"iotId":"d7","type":"alert","name":"x","time":1e19}})",
         ""},
        {"one property item with a time out of range drops only that item",
         R"({"method":"thing.properties","params":{"iotId":"d7","items":{"PtzSpeed":{"value":2,"time":1e300},"Get_PTZ_Status":{"value":1,"time":4}}}})",
         "sig_PTZ_Status(d7,1,4)"},
        {"a time near the range's end still reads",
         R"({"method":"thing.status","params":{"iotId":"d7","status":{"value":3,"time":9.1e18}}})",
         "sig_UpdateDeviceState(d7,3,9100000000000000000)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Every payload goes out under the default topic, including events, properties and binding
        // notices. The signal is therefore chosen by the method inside the payload, not by the
        // topic.
        EXPECT_EQ(describe(dispatch(row.payload)), row.expected);
    }
}

TEST(MelcastDispatch, topicsWithAThingSegmentAnywhereAreAccepted)
{
    eventstest::ensureApp();
    MelcastMgr mgr;
    // Each accepted topic contains "/thing/" or "/_thing/" with a slash on both sides.
    // "/sys/thing" lacks the closing slash, and in "/thingstatus" the segment runs on, so both are
    // refused.
    const std::pair<const char*, bool> rows[] = {
        {"/thing/status", true},
        {"/_thing/event/notify", true},
        {"/sys/pk/dn/thing/properties", true},
        {"prefix/_thing/x", true},
        {"/thingstatus", false},
        {"/sys/thing", false},
        {"/_thing", false},
        {"", false},
    };
    for (const auto& [topic, accepted] : rows)
        EXPECT_EQ(mgr.acceptsTopic(topic), accepted) << topic;
}

TEST(MelcastDispatch, connectionStateIsKeptFromTheChannelsReports)
{
    eventstest::ensureApp();
    MelcastMgr mgr;
    // A new listener holds 1 until the channel reports something.
    EXPECT_EQ(mgr.ConnectState(), 1);
    // The report comes from another thread, as it would from the channel, and the state is read
    // only after the join.
    std::thread channel([&] { mgr.onConnectStateChange(0); });
    channel.join();
    EXPECT_EQ(mgr.ConnectState(), 0);
}

TEST(MelcastDispatch, listenerAnswersForBothChannelInterfaces)
{
    eventstest::ensureApp();
    MelcastMgr mgr;
    // The lookup by name returns a void pointer, so the compiler cannot correct a wrong base. With
    // several base classes an interface may sit at another address than mgr itself, and the
    // static_cast supplies the address that callers need.
    EXPECT_EQ(mgr.qt_metacast("IChannelConnectListener"), static_cast<IChannelConnectListener*>(&mgr));
    EXPECT_EQ(mgr.qt_metacast("IMobileDownstreamListener"), static_cast<IMobileDownstreamListener*>(&mgr));
}

}  // namespace
