// An account server that takes requests and never answers: the login window still opens
// within 11 s, at start and after the forced-logout notice, because the two requests that
// the client waits for end at the transport's 10 s.

#include <QElapsedTimer>
#include <QThreadPool>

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

// From the making of the composition until its login window shows.
qint64 msToLoginWindow()
{
    QElapsedTimer clock;
    clock.start();
    maintest::Composed composed;
    if (!testsupport::waitUntil([&] { return composed.parts().mainLogin->isVisible(); }, 30000))
        return -1;
    return clock.elapsed();
}

TEST(HangingServerTest, theLoginWindowOpensWithinElevenSecondsWhileTheStartUpRequestHangs)
{
    // What making the composition takes of itself (much more in a sanitizer build) is not
    // the wait for the server's answer.
    const qint64 answered = msToLoginWindow();
    ASSERT_GE(answered, 0);
    hang("/app/GetUpdateTime");
    const qint64 hanging = msToLoginWindow();
    ASSERT_GE(hanging, 0);
    EXPECT_LE(hanging - answered, kLoginWithinMs) << answered << " ms when the server answers";
    EXPECT_GE(hanging - answered, 5000) << "the start-up request did not hang";
}

TEST(HangingServerTest, theLoginWindowOpensWithinElevenSecondsAfterTheNoticeWhileTheLogoutHangs)
{
    maintest::Composed composed;
    ASSERT_TRUE(composed.signIn(maintest::kAnn));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(15000)) << "the sign-in's account jobs";
    hang("/app/Logout");
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(composed.forceOutNow());
    ASSERT_TRUE(testsupport::waitUntil([&] { return composed.parts().mainLogin->isVisible(); }, 15000));
    EXPECT_LE(clock.elapsed(), kLoginWithinMs);
    EXPECT_GE(clock.elapsed(), 5000) << "the logout request did not hang";
}

}  // namespace
