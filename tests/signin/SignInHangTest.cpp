// Servers that never answer: a sign-in ends with the transport's 10 s time-out as an error,
// a picture download with its 5 s time-out as a failed one, a cached picture with the
// cache's 10 s transfer time-out as a null picture.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "AccountTestSupport.h"
#include "BL/BL_Login.h"
#include "Common/NetworkImageCache.h"
#include "QtWait.h"
#include "SigninTestSupport.h"

namespace {

using accounttest::cloud;
using signintest::parseJson;

TEST(SignInHangTest, aSilentServerEndsInTheErrorSignalsAfterTheTimeOuts)
{
    cloud().loadScenario(parseJson(R"({"accounts": [{"account": "ann@example.com", "country_code": "49",
        "password": "Ann#pass-7391"}]})"));
    testsupport::forbid("Ann#pass-7391");
    BL_Login login;
    const signintest::PoolDrain drain;
    signintest::LoginSignals recorded(&login);

    // The image cache waits out its own time-out meanwhile.
    signintest::script("pictures", "/picture/silent.png", parseJson(R"({"action": "hang"})"));
    NetworkImageCache cache;
    bool pictureDone = false;
    qint64 pictureMs = 0;
    QElapsedTimer pictureClock;
    pictureClock.start();
    cache.load(QString::fromStdString(cloud().url("pictures", "/picture/silent.png")), [&](QPixmap picture) {
        pictureDone = true;
        pictureMs = pictureClock.elapsed();
        EXPECT_TRUE(picture.isNull());
    });

    signintest::script("account", "/app/Login", parseJson(R"({"action": "hang"})"));
    QElapsedTimer clock;
    clock.start();
    login.slot_Login(49, "eu", "DE", "ann@example.com", "Ann#pass-7391");
    ASSERT_TRUE(recorded.waitFor("sig_LoginErrorResp", 20000));
    EXPECT_GE(clock.elapsed(), 9000);
    QThreadPool::globalInstance()->waitForDone();
    signintest::settle(200);
    EXPECT_EQ(recorded.names, QStringList{"sig_LoginErrorResp"});
    ASSERT_TRUE(testsupport::waitUntil([&] { return pictureDone; }, 5000));
    EXPECT_GE(pictureMs, 9500);
    EXPECT_FALSE(cache.contains(QString::fromStdString(cloud().url("pictures", "/picture/silent.png"))));

    // A picture file from before goes, as for any failed download.
    QDir().mkpath(QFileInfo(BL_Login::AvatarPath()).absolutePath());
    QFile earlier(BL_Login::AvatarPath());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("old");
    earlier.close();
    recorded.clear();
    signintest::script("account", "/avatar/slow.png", parseJson(R"({"action": "hang"})"));
    clock.restart();
    login.slot_DownloadAvatar(QString::fromStdString(cloud().url("account", "/avatar/slow.png")));
    ASSERT_TRUE(recorded.waitFor("sig_ShowHeadPortrait", 10000));
    EXPECT_GE(clock.elapsed(), 4500);
    EXPECT_EQ(recorded.names, QStringList{"sig_ShowHeadPortrait()"});
    EXPECT_FALSE(QFile::exists(BL_Login::AvatarPath()));
}

}  // namespace
