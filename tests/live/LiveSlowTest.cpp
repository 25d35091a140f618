// Losses that take real time-outs: a stream that never answers (the open time-out), and a
// masking request whose answer never comes (the API client's time-out).

#include <gtest/gtest.h>

#include "IotModel.h"
#include "LiveTestSupport.h"

using namespace livetest;

TEST(LiveSlow, aStreamThatNeverAnswersIsRestartedSilently)
{
    cloud().reset();
    TestClock clock;
    BL_LivePlayControl controller(realMedia(clock));
    Signals seen(controller);
    controller.InitLivePlayers();
    // The log may already hold such lines, so the test looks for growth over this count and not
    // for a fixed number.
    const size_t lost = logCount("error: code=8 subCode=1100");
    controller.slot_StartPlay(6, "hang01", 1);
    // Waits up to 20 seconds, as the open time-out passes in real time and the test clock is not
    // advanced.
    ASSERT_TRUE(waitUntil([&] { return seen.reconn.size() >= 1; }, 20000));
    EXPECT_EQ(seen.reconn.first(), (QList<QVariant>{6}));
    EXPECT_GE(logCount("error: code=8 subCode=1100"), lost + 1);
    EXPECT_TRUE(waitUntil([&] { return seen.lastState("hang01") == kZyStateBuffering; }, 5000))
        << "buffering again";
    EXPECT_EQ(seen.error.size(), 0) << "absorbed while restarts remain";
}

TEST(LiveSlow, aMaskingRequestThatTimesOutChangesNothing)
{
    cloud().reset();
    Json::Value device;
    device["iotId"] = "cam11";
    device["owned"] = 1;
    Json::Value devices(Json::arrayValue);
    devices.append(device);
    signIn("live-slow-user", devices);
    TestClock clock;
    BL_LivePlayControl controller(realMedia(clock));
    Signals seen(controller);
    controller.InitLivePlayers();
    // Gives the setting a known value first, so that a change made despite the missing answer
    // would show at the end.
    IotModel::getInstance()->SetOneClickMasking("cam11", 0);
    // Only one request to this path is left hanging.
    scriptGateway("/thing/properties/set", "hang", 0, 1);
    const size_t failures = logCount("OneClickMasking failed, code=");
    controller.slot_OneClickMasking("cam11");
    // The logged failure marks the end of the request; the absence of a masking signal means
    // something only after it.
    EXPECT_TRUE(waitUntil([&] { return logCount("OneClickMasking failed, code=") > failures; }, 20000));
    EXPECT_EQ(seen.masking.size(), 0);
    EXPECT_EQ(IotModel::getInstance()->GetOneClickMasking("cam11"), 0);
}
