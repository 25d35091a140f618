// The bind time-out takes the channel's real 10 s, so it runs as a program of its own.

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "ChannelProbe.h"
#include "CloudSession.h"
#include "TestCloud.h"
#include "brivel/ZyRandom.h"
#include "deployment/Deployment.h"
#include "melcast/IMelcast.h"

using namespace channeltest;

TEST(ChannelTimeoutTest, bindWithoutAReplyFailsAfterTheTimeOut)
{
    std::string error;
    auto cloud = testsupport::TestCloud::start(&error);
    ASSERT_TRUE(cloud) << error;
    cloud->useAsDeployment();
    StateProbe states;
    getSharedMelcast()->addConnectListener(&states);
    getSharedMelcast()->start(deployment::current()->string("cloud.regions.cn.channel"));
    ASSERT_TRUE(states.waitForState(MELCAST_STATE_CONNECTED));
    const std::string token = signInToCloud(*cloud, "silent-user", &error);
    ASSERT_FALSE(token.empty()) << error;

    Json::Value silent;
    silent["silent"] = true;
    // Silenced only after the sign-in, so that the bind is the one step left without an answer.
    cloud->control("/control/channel/behaviour", silent);
    RequestProbe probe;
    const std::string id = ZyRandom::getRandomGUID(32);
    // Taken before the call, so `waited` covers the channel's whole time-out.
    const auto sent = std::chrono::steady_clock::now();
    getSharedMelcast()->bindAccount(id, token, &probe);
    // The 20 s exceed the channel's own 10 s, so a failure recorded here comes from the channel
    // and not from the probe giving up.
    const RequestResult result = probe.waitForResult(id, std::chrono::seconds(20));
    const auto waited = std::chrono::steady_clock::now() - sent;

    ASSERT_EQ(result.requestId, id);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.code, MELCAST_ERR_TIMEOUT);
    // One second below the nominal 10 s leaves room for timer differences, yet still rules out an
    // immediate failure.
    EXPECT_GE(waited, std::chrono::seconds(9));
    EXPECT_EQ(cloud->controlGet("/control/channel/state")["requests"].size(), 1u) << "the request was sent";
    getSharedMelcast()->stop(0);
    // `states` is a local, so the channel must let go of it before the test returns.
    getSharedMelcast()->removeConnectListener(&states);
}
