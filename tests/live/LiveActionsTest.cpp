// What reaches the camera through the cloud (PTZ, one-key alarm, speed, masking), the
// live-state pushes relayed to the page, the sound of the windows and talk with the device,
// with the program signed in to the test cloud.

#include <gtest/gtest.h>

#include "IotModel.h"
#include "LiveTestSupport.h"
#include "zymedia/ZyMedia.h"

using namespace livetest;

namespace {

const char kAccount[] = "live-user";

// The devices the account owns at the cloud. An id that is not here, such as "stranger", is
// refused with code 403 in the masking test.
Json::Value accountDevices()
{
    Json::Value devices(Json::arrayValue);
    for (const char* id : {"cam01", "cam02", "cam03", "cam04", "cam05", "cam06", "nvr01", "nvr01-ch1"}) {
        Json::Value device;
        device["iotId"] = id;
        device["owned"] = 1;
        devices.append(device);
    }
    return devices;
}

// Members in name order, no spaces.
std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

// Asks the cloud anew each time. Calls are in order of arrival, so the size before an action is
// the index of the call it causes.
Json::Value actionCalls()
{
    return cloud().controlGet("/control/live_actions")["calls"];
}

// Each test gets a freshly reset cloud, a signed-in account and a controller of its own. The
// IotModel is one object for the process, so a test sets the model values it depends on before it
// acts.
class LiveActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, as it would otherwise undo the sign-in and the media scenario. It
        // also clears the calls of the test before: the talk test takes call 0 for its own.
        cloud().reset();
        signIn(kAccount, accountDevices());
        Json::Value media;
        media["media"]["devices"]["nvr01-ch1"] = "pattern";
        cloud().loadScenario(media);
        // The account's cameras and a recorder with one channel, as the device list brings them.
        for (const char* id : {"cam01", "cam02", "cam03", "cam04", "cam05", "cam06"}) {
            Iot_DeviceInfo camera;
            camera.sIotId = id;
            camera.sCategoryKey = "Camera";
            IotModel::getInstance()->AddDevice(camera);
        }
        Iot_DeviceInfo recorder;
        recorder.sIotId = "nvr01";
        recorder.sCategoryKey = "NVR";
        Iot_DeviceInfo channel;
        channel.sIotId = "nvr01-ch1";
        // The link to the parent is what lets an alarm on the channel go out under the recorder's
        // id.
        channel.sParentIotId = "nvr01";
        channel.nChannelNum = 1;
        recorder.vecSubDev.append(channel);
        IotModel::getInstance()->AddDevice(recorder);
        // The players have to exist before a test starts a window.
        controller.InitLivePlayers();
    }

    // Returns when the device is reported as playing, so actions that need a playing window can
    // follow at once.
    void play(int window, const QString& device)
    {
        controller.slot_StartPlay(window, device, 1);
        ASSERT_TRUE(seen.waitState(device, kZyStatePlaying)) << device.toStdString();
    }

    // The order of these members matters: the controller is built on the clock and the signal
    // record on the controller, and they are destroyed the other way round.
    TestClock clock;
    BL_LivePlayControl controller{realMedia(clock)};
    Signals seen{controller};
};

}  // namespace

// The rows use three kinds of device: cam01 and the recorder's channel play, cam02 has played and
// is stopped, and cam03 had no window in this test.
TEST_F(LiveActions, eachActionSendsItsRequestOnlyForADeviceThatPlays)
{
    play(0, "cam01");
    play(1, "nvr01-ch1");
    play(2, "cam02");
    controller.slot_StopPlay(2);
    // Without this wait the rows for a stopped window could still meet a playing one.
    ASSERT_TRUE(seen.waitState("cam02", kZyStateIdle));

    struct Row {
        const char* shows;
        std::function<void()> act;
        const char* expected;  // the call the cloud accepted, compact; empty: none
    };
    // A stopped window still lets the speed through, as the cam02 rows show, but not PTZ,
    // calibration or alarm. PTZ stop gets -1 as its action and sends no arguments at all.
    const Row rows[] = {
        {"PTZ move", [&] { controller.slot_PTZControl(true, "cam01", 2, 1); },
         R"({"args":{"ActionType":2,"Speed":1},"identifier":"StartPTZAction","iotId":"cam01"})"},
        {"PTZ stop", [&] { controller.slot_PTZControl(false, "cam01", -1, 1); },
         R"({"args":{},"identifier":"StopPTZAction","iotId":"cam01"})"},
        {"PTZ calibration", [&] { controller.slot_PTZCalibrate("cam01"); },
         R"({"args":{},"identifier":"PTZCalibrate","iotId":"cam01"})"},
        {"alarm of a camera: its own id", [&] { controller.slot_OneKeyAlarm("cam01", 1); },
         R"({"args":{"operate":1},"identifier":"oneKeyAlarm","iotId":"cam01"})"},
        {"alarm of a recorder's channel: the recorder's id", [&] { controller.slot_OneKeyAlarm("nvr01-ch1", 1); },
         R"({"args":{"operate":1},"identifier":"oneKeyAlarm","iotId":"nvr01"})"},
        {"speed of a stopped window's device", [&] { controller.slot_SetPtzSpeed("cam02", 2); },
         R"({"iotId":"cam02","items":{"PtzSpeed":2}})"},
        {"speed of a device never shown", [&] { controller.slot_SetPtzSpeed("cam03", 2); }, ""},
        {"PTZ of a stopped window", [&] { controller.slot_PTZControl(true, "cam02", 0, 0); }, ""},
        {"calibration of a stopped window", [&] { controller.slot_PTZCalibrate("cam02"); }, ""},
        {"alarm of a stopped window", [&] { controller.slot_OneKeyAlarm("cam02", 1); }, ""},
    };
    // Taken before the rows, so that only the stop sent by this test is counted.
    const size_t stopLines = logCount("stopPTZAction");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const Json::ArrayIndex before = actionCalls().size();
        row.act();
        if (*row.expected) {
            ASSERT_TRUE(waitUntil([&] { return actionCalls().size() == before + 1; }));
            const Json::Value call = actionCalls()[before];
            // Only the fields that tell the actions apart are copied; whatever else the cloud
            // recorded would upset the text comparison. A service call has args and an identifier,
            // a property set has items.
            Json::Value sent;
            sent["iotId"] = call["iotId"];
            if (call.isMember("args")) {
                sent["args"] = call["args"];
                sent["identifier"] = call["identifier"];
            } else {
                sent["items"] = call["items"];
            }
            EXPECT_EQ(compact(sent), row.expected);
        } else {
            // There is no event to wait for when nothing should be sent, so a fixed pause gives a
            // stray call time to arrive.
            settle(300);
            EXPECT_EQ(actionCalls().size(), before);
        }
    }
    EXPECT_GE(logCount("stopPTZAction"), stopLines + 1);
    // Looks at every gateway request the cloud recorded, not just those of the rows.
    for (const Json::Value& request : cloud().requests("gateway")) {
        Json::Value body;
        ASSERT_TRUE(Json::Reader().parse(request["body"].asString(), body));
        EXPECT_EQ(body["request"]["apiVer"].asString(), "1.0.5") << request["path"].asString();
    }
    EXPECT_TRUE(cloud().controlGet("/control/gateway/rejections").empty());
    // The answer is logged after the cloud has recorded the call, so the line may still be on its
    // way here.
    EXPECT_TRUE(waitUntil([] { return logCount("PTZCalibrate resp: {}") >= 1; }));
}

// A press sends the opposite of the value in the model, and the model changes only when the answer
// comes. Two quick presses on cam03 therefore both read 0 and both send 1. Had each answer toggled
// the model instead of storing the value sent, cam03 would end at 0.
TEST_F(LiveActions, maskingAnswersOnTheWayTogetherEachSetTheirOwnDeviceToTheValueSent)
{
    IotModel::getInstance()->SetOneClickMasking("cam03", 0);
    IotModel::getInstance()->SetOneClickMasking("cam04", 0);
    // Set up before the presses, so that all three requests are out before the first answer is in.
    scriptGateway("/thing/properties/set", "pass", 300, 3);
    controller.slot_OneClickMasking("cam03");
    controller.slot_OneClickMasking("cam03");
    controller.slot_OneClickMasking("cam04");
    ASSERT_TRUE(waitUntil([&] { return seen.masking.size() == 3; }));
    EXPECT_EQ(seen.countFor(seen.masking, "cam03"), 2);
    EXPECT_EQ(seen.countFor(seen.masking, "cam04"), 1);
    // The device id is cut off because the answers may come in any order. What remains is the
    // value 1 and a 0 where a push has its own number.
    for (const QList<QVariant>& report : seen.masking)
        EXPECT_EQ(report.mid(1), (QList<QVariant>{1, 0LL}));
    EXPECT_EQ(IotModel::getInstance()->GetOneClickMasking("cam03"), 1) << "the value both requests sent";
    EXPECT_EQ(IotModel::getInstance()->GetOneClickMasking("cam04"), 1);
    const Json::Value properties = cloud().controlGet("/control/live_actions")["properties"];
    EXPECT_EQ(properties["cam03"]["OneClickMasking"].asInt(), 1);

    // The model now holds 1, so this press sends 0.
    controller.slot_OneClickMasking("cam03");
    ASSERT_TRUE(waitUntil([&] { return seen.masking.size() == 4; }));
    EXPECT_EQ(seen.masking.last(), (QList<QVariant>{"cam03", 0, 0LL}));
    EXPECT_EQ(IotModel::getInstance()->GetOneClickMasking("cam03"), 0);
}

TEST_F(LiveActions, aRefusedMaskingOrAnAnswerAfterTheSetEndedChangesNothing)
{
    IotModel::getInstance()->SetOneClickMasking("stranger", 0);
    controller.slot_OneClickMasking("stranger");
    // The refusal is waited for in the log, since no signal is expected; only then does the
    // unchanged model prove something.
    EXPECT_TRUE(waitUntil([] { return logCount("OneClickMasking failed, code=403") >= 1; }));
    EXPECT_EQ(IotModel::getInstance()->GetOneClickMasking("stranger"), 0);

    IotModel::getInstance()->SetOneClickMasking("cam05", 0);
    scriptGateway("/thing/properties/set", "pass", 300, 2);
    // The count before the two requests, so that both answers can be told from earlier ones.
    const size_t answered = logCount("OneClickMasking resp: {}");
    controller.slot_OneClickMasking("cam05");
    // Ends the set of players while the request is under way; its answer finds the controller
    // alive but the set gone.
    controller.slot_DestroyLivePlayers();
    {
        // A controller that is gone before its answer comes.
        BL_LivePlayControl gone(realMedia(clock));
        // The controller is destroyed at the closing brace, right after sending.
        gone.slot_OneClickMasking("cam05");
    }
    // Both answers must have arrived before the checks below mean anything. The pause after it
    // leaves time for a late signal or model change.
    EXPECT_TRUE(waitUntil([&] { return logCount("OneClickMasking resp: {}") >= answered + 2; }));
    settle(200);
    EXPECT_EQ(seen.masking.size(), 0);
    EXPECT_EQ(IotModel::getInstance()->GetOneClickMasking("cam05"), 0);
}

// The slots are called directly and have stored and relayed the values by the time they return, so
// nothing is waited for.
TEST_F(LiveActions, pushesAreStoredAndRelayedAndAnUnchangedMaskingIsNot)
{
    controller.slot_PTZ_Status("cam06", 3, 77);
    controller.slot_PtzSpeed_Status("cam06", 2, 78);
    controller.slot_RemainConnNum("cam06", 4, 79);
    const DeviceLiveState_t state = IotModel::getInstance()->GetLiveState("cam06");
    EXPECT_EQ(state.nPtzStatus, 3);
    EXPECT_EQ(state.nPtzSpeed, 2);
    EXPECT_EQ(state.nRemainConnNum, 4);
    EXPECT_EQ(seen.ptzStatus.last(), (QList<QVariant>{"cam06", 3, 77LL}));
    EXPECT_EQ(seen.ptzSpeed.last(), (QList<QVariant>{"cam06", 2, 78LL}));
    EXPECT_EQ(seen.remainConn.last(), (QList<QVariant>{"cam06", 4, 79LL}));

    // Starts from 0, so that the push of 1 is a change.
    IotModel::getInstance()->SetOneClickMasking("cam06", 0);
    controller.slot_OneClickMaskingStatus("cam06", 1, 80);
    EXPECT_EQ(seen.masking.last(), (QList<QVariant>{"cam06", 1, 80LL}));
    EXPECT_EQ(IotModel::getInstance()->GetOneClickMasking("cam06"), 1);
    // Same value, new number 81: the comparison is on the value alone, so the count of reports
    // stays at 1.
    controller.slot_OneClickMaskingStatus("cam06", 1, 81);
    EXPECT_EQ(seen.masking.size(), 1) << "the value the model holds: nothing";
}

// The rows build on each other and must keep their order. slot_LiveMute flips the state, so cam01
// goes on, off and on again; slot_LiveMutePure sets the state it is given. When cam02 takes over
// the sound, only cam02 is reported, which is why that row expects a single report.
TEST_F(LiveActions, oneWindowIsAudibleAtATime)
{
    play(0, "cam01");
    play(1, "cam02");
    struct Row {
        const char* shows;
        // A reported pair is the device and whether it is muted: false means it can be heard.
        std::function<void()> act;
        QList<QVariant> reported;  // empty: nothing
    };
    const Row rows[] = {
        {"sound on", [&] { controller.slot_LiveMute("cam01"); }, {"cam01", false}},
        {"sound off again", [&] { controller.slot_LiveMute("cam01"); }, {"cam01", true}},
        {"on once more", [&] { controller.slot_LiveMute("cam01"); }, {"cam01", false}},
        {"another window: the first goes silent without a word", [&] { controller.slot_LiveMute("cam02"); },
         {"cam02", false}},
        {"set on", [&] { controller.slot_LiveMutePure("cam01", false); }, {"cam01", false}},
        {"set off", [&] { controller.slot_LiveMutePure("cam01", true); }, {"cam01", true}},
        {"a device without a window", [&] { controller.slot_LiveMute("cam06"); }, {}},
        {"a stopped window is muted", [&] { controller.slot_StopPlay(1); }, {"cam02", true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const int before = seen.mute.size();
        row.act();
        if (row.reported.isEmpty()) {
            settle(100);
            EXPECT_EQ(seen.mute.size(), before);
        } else {
            // Waits for the first report, then checks that exactly one came, so a second one for
            // the window that went silent would be noticed.
            ASSERT_TRUE(waitUntil([&] { return seen.mute.size() > before; }));
            EXPECT_EQ(seen.mute.size(), before + 1);
            EXPECT_EQ(seen.mute.last(), row.reported);
        }
    }
}

// One press starts the talk and a second on the same device ends it; a press on another device
// moves it there.
TEST_F(LiveActions, talkCancelsTheAlarmReachesTheSinkAndEndsWhenAnotherWindowTalks)
{
    play(3, "cam03");
    play(4, "cam04");
    controller.slot_LiveInterCom("cam03");
    // The flag, the refreshed bar and the sound of the window are in place when the slot returns,
    // before the talk connection is ready.
    EXPECT_TRUE(IotModel::getInstance()->GetPropertyById("cam03").bInterCom);
    EXPECT_EQ(seen.refreshBar.last(), (QList<QVariant>{"cam03"}));
    EXPECT_EQ(seen.mute.last(), (QList<QVariant>{"cam03", false}));
    // Two reports are needed: the recorder has started, then the device is ready for talk. The
    // loop below keeps those of cam03 and checks their order.
    ASSERT_TRUE(waitUntil([&] { return seen.countFor(seen.intercom, "cam03") >= 2; }));
    QList<int> statuses;
    for (const QList<QVariant>& report : seen.intercom)
        if (report.at(0) == "cam03")
            statuses << report.at(1).toInt();
    EXPECT_EQ(statuses, (QList<int>{kIntercomRecorderStarted, kIntercomTalkReady}));
    ASSERT_TRUE(waitUntil([] { return talkBytes("cam03") > 0; }));
    ASSERT_TRUE(waitUntil([] { return !actionCalls().empty(); }));
    EXPECT_EQ(actionCalls()[0]["identifier"].asString(), "oneKeyAlarm");
    EXPECT_EQ(actionCalls()[0]["args"]["operate"].asInt(), 0) << "talk cancels the device's alarm";

    // The end of cam03's talk and the start of cam04's may be reported in either order, so the
    // test looks for both instead of at the last one.
    controller.slot_LiveInterCom("cam04");
    ASSERT_TRUE(waitUntil([&] {
        return seen.intercom.contains(QList<QVariant>{"cam03", kIntercomIdle})
               && seen.intercom.contains(QList<QVariant>{"cam04", kIntercomTalkReady});
    }));
    ASSERT_TRUE(waitUntil([] { return talkBytes("cam04") > 0; }));

    // The flag and the mute change within the call; the idle report comes later and is waited for.
    controller.slot_LiveInterCom("cam04");
    EXPECT_FALSE(IotModel::getInstance()->GetPropertyById("cam04").bInterCom);
    EXPECT_EQ(seen.mute.last(), (QList<QVariant>{"cam04", true}));
    EXPECT_TRUE(waitUntil([&] { return seen.intercom.last() == QList<QVariant>{"cam04", kIntercomIdle}; }));
    EXPECT_EQ(seen.intercomError.size(), 0);
}

TEST_F(LiveActions, aTalkThatCannotStartDoesNotShowAsTalking)
{
    play(5, "cam05");
    // No talk address in the media configuration.
    ZyMediaConfig config;
    // Only the live template is filled in. The window is already playing, so the change affects
    // just the talk that is started next.
    config.liveTemplate = "unused";
    zyMediaConfigure(config);
    const int refreshes = seen.refreshBar.size();
    controller.slot_LiveInterCom("cam05");
    // The configuration is put back before the first ASSERT, because a failed one leaves the test
    // at once and would pass the reduced configuration on to later tests.
    testsupport::configureMedia(cloud());
    // The error is reported inside the call, so there is no wait.
    ASSERT_EQ(seen.intercomError.size(), 1);
    EXPECT_EQ(seen.intercomError.last(),
              (QList<QVariant>{"cam05", kZyNotConfigured, QStringLiteral("start LiveInterCom fail.")}));
    EXPECT_FALSE(IotModel::getInstance()->GetPropertyById("cam05").bInterCom);
    EXPECT_EQ(seen.refreshBar.size(), refreshes + 2) << "set, then cleared again";
}
