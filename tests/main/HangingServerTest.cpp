// An account server that takes requests and never answers: the login window still opens
// within 11 s, at start and after the forced-logout notice, because the two requests that
// the client waits for end at the transport's 10 s.

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "MainTestSupport.h"
#include "QtWait.h"
#include "UI/Login/UI_MainLogin.h"

using maintest::cloud;

namespace {

constexpr qint64 kLoginWithinMs = 11000;

void hang(const char* path)
{
    Json::Value script = maintest::parseJson(R"({"listener": "account", "action": "hang", "times": 1})");
    script["path"] = path;
    cloud().script(script);
}

TEST(HangingServerTest, theLoginWindowOpensWithinElevenSecondsWhileTheStartUpRequestHangs)
{
    cloud();
    hang("/app/GetUpdateTime");
    QElapsedTimer clock;
    clock.start();
    maintest::Composed composed;
    ASSERT_TRUE(testsupport::waitUntil([&] { return composed.parts().mainLogin->isVisible(); }, 15000));
    EXPECT_LE(clock.elapsed(), kLoginWithinMs);
    EXPECT_GE(clock.elapsed(), 5000) << "the start-up request did not hang";
}

TEST(HangingServerTest, theLoginWindowOpensWithinElevenSecondsAfterTheNoticeWhileTheLogoutHangs)
{
    maintest::Composed composed;
    ASSERT_TRUE(composed.signIn(maintest::kAnn));
    hang("/app/Logout");
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(composed.forceOut());
    ASSERT_TRUE(testsupport::waitUntil([&] { return composed.parts().mainLogin->isVisible(); }, 15000));
    EXPECT_LE(clock.elapsed(), kLoginWithinMs);
    EXPECT_GE(clock.elapsed(), 5000) << "the logout request did not hang";
}

}  // namespace
