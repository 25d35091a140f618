// SDK start-up against the test cloud: init, binding on connect and token refresh, region and
// country switches. The library is process-wide, so the tests run as one story in order.

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ChannelProbe.h"
#include "CloudSession.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "TestCloud.h"
#include "brivel/IPlatform.h"
#include "deployment/Deployment.h"
#include "harnet/IotCacheManager.h"
#include "melcast/IMelcast.h"
#include "sennox/ISennox.h"
#include "tavrin/TavrinImpl.h"

using namespace channeltest;
using testsupport::TestCloud;

namespace {

// Records the platform object's application key at the moment the channel first connects.
class KeyAtConnect final : public IChannelConnectListener {
public:
    void onConnectStateChange(int state) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (state == MELCAST_STATE_CONNECTED && !m_seen) {
            m_seen = true;
            m_key = getSharedPlatformImpl()->getAppKey();
        }
    }
    std::string key()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_key;
    }

private:
    std::mutex m_mutex;
    bool m_seen = false;
    std::string m_key;
};

class CountryDone final : public ISennoxCountryCallback {
public:
    void onCountryCodeApplied() override { ++calls; }
    std::atomic<int> calls{0};
};

class TokenWaiter final : public IIoTTokenGetCallback {
public:
    explicit TokenWaiter(std::shared_ptr<std::promise<std::string>> result) : m_result(std::move(result)) {}
    void onSuccess(const std::string& token) override { m_result->set_value(token); }
    void onFailure() override { m_result->set_value(""); }

private:
    std::shared_ptr<std::promise<std::string>> m_result;
};

class SennoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_home = new testsupport::TempHome();
        std::string error;
        s_cloud = TestCloud::start(&error).release();
        ASSERT_NE(s_cloud, nullptr) << error;
        // The "eu" region's channel is a port that never answers, so a switch there shows.
        useEditedDeployment(*s_cloud, [](Json::Value& doc) {
            doc["cloud"]["regions"]["eu"]["channel"] = "mqtts://127.0.0.1:" + std::to_string(s_silent.port());
        });
        s_log = new LogCapture();
        // Called in this order: once s_states saw the connection, the key has been read.
        getSharedMelcast()->addConnectListener(&s_keyAtConnect);
        getSharedMelcast()->addConnectListener(&s_states);
        // Stored by an earlier run of some other version: a code the country manager refuses.
        IotCacheManager::getInstance()->writeToPlatformCache("country_code", "ZZ");
    }

    void SetUp() override
    {
        ASSERT_NE(s_cloud, nullptr);
        s_cloud->reset();
    }

    static SennoxInitConfig config()
    {
        SennoxInitConfig c;
        c.regionType = 1;
        c.debug = false;
        c.env = 0;
        c.appKey = s_cloud->secret("sdk_app_key");
        c.appSecret = s_cloud->secret("sdk_app_secret");
        return c;
    }

    static Json::Value channelRequests(const std::string& op)
    {
        Json::Value found(Json::arrayValue);
        const Json::Value state = s_cloud->controlGet("/control/channel/state");
        for (const Json::Value& r : state["requests"])
            if (r["op"].asString() == op) found.append(r);
        return found;
    }

    // Waits until the responder saw `n` requests of `op`.
    static bool waitForRequests(const std::string& op, unsigned n, std::chrono::milliseconds timeout = 15s)
    {
        return pollUntil([&] { return channelRequests(op).size() >= n; }, timeout);
    }

    static std::string currentToken()
    {
        TavrinTokenInfo info;
        TavrinImpl::getInstance()->getTokenInfo(&info);
        return info.iotToken;
    }

    // The cloud refused the token: the next token request refreshes it, and the observers hear of it.
    static std::string refreshToken()
    {
        TavrinImpl::getInstance()->credentialInvalid(401, "refused", "");
        auto result = std::make_shared<std::promise<std::string>>();
        std::future<std::string> token = result->get_future();
        TavrinImpl::getInstance()->GetIotToken(new TokenWaiter(result));
        return token.wait_for(20s) == std::future_status::ready ? token.get() : "";
    }

    // A bounded poll for `n` log lines that contain `part`.
    static bool waitForLog(const std::string& part, size_t n = 1)
    {
        return pollUntil([&] { return s_log->count(part) >= n; }, 10s);
    }

    static TestCloud* s_cloud;
    static testsupport::TempHome* s_home;
    static LogCapture* s_log;
    static SilentPort s_silent;
    static StateProbe s_states;
    static KeyAtConnect s_keyAtConnect;
};

TestCloud* SennoxTest::s_cloud = nullptr;
testsupport::TempHome* SennoxTest::s_home = nullptr;
LogCapture* SennoxTest::s_log = nullptr;
SilentPort SennoxTest::s_silent;
StateProbe SennoxTest::s_states;
KeyAtConnect SennoxTest::s_keyAtConnect;

TEST_F(SennoxTest, initTwiceSetsUpOnceInOrderAndNeverLogsTheKey)
{
    getSharedSennox()->init(config());
    getSharedSennox()->init(config());

    ASSERT_TRUE(s_states.waitForState(MELCAST_STATE_CONNECTED));
    EXPECT_TRUE(waitForLog("Sennox has been inited."));
    EXPECT_EQ(s_log->count("Sennox has been inited."), 1u);
    EXPECT_EQ(s_keyAtConnect.key(), s_cloud->secret("sdk_app_key")) << "the key is set before the channel starts";
    EXPECT_TRUE(getSharedPlatformImpl()->hasAppSecret());
    EXPECT_EQ(IotCacheManager::getInstance()->getSmartInitConfig().appKey, s_cloud->secret("sdk_app_key"));

    EXPECT_EQ(s_log->count("init appkey=xxxxxxx, regionType=1, env=0, debug=0"), 2u);
    for (const LogCapture::Line& line : s_log->lines()) {
        EXPECT_EQ(line.text.find(s_cloud->secret("sdk_app_key")), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(s_cloud->secret("sdk_app_secret").substr(0, 40)), std::string::npos) << line.text;
    }
    // The stored code the country manager refuses is dropped without a word.
    EXPECT_EQ(getSharedSennox()->getCountryCode(), "");
    EXPECT_EQ(s_log->count("is not support"), 0u);
    EXPECT_EQ(getSharedSennox()->getRegionId(), 1);
}

TEST_F(SennoxTest, signInWhileConnectedBindsTheLiveToken)
{
    std::string error;
    const std::string token = signInToCloud(*s_cloud, "sennox-user", &error);
    ASSERT_FALSE(token.empty()) << error;
    ASSERT_TRUE(waitForRequests("bind", 1));
    const Json::Value bind = channelRequests("bind")[0];
    EXPECT_EQ(bind["token"].asString(), token);
    EXPECT_EQ(bind["code"].asInt(), 200);
    EXPECT_TRUE(waitForLog("connect channel bind/unbind account success."));
    for (const LogCapture::Line& line : s_log->lines())
        EXPECT_EQ(line.text.find(token), std::string::npos) << "the bound token is in the log: " << line.text;
}

TEST_F(SennoxTest, tokenRefreshActsOnTheChannelState)
{
    // Connected: bind again, with the new token.
    std::string token = refreshToken();
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(waitForRequests("bind", 1));
    EXPECT_EQ(channelRequests("bind")[0]["token"].asString(), token);

    // Disconnected: the channel is started again at the region's endpoint, and binds.
    s_cloud->reset();
    getSharedMelcast()->stop(0);
    s_states.clear();
    token = refreshToken();
    ASSERT_TRUE(s_states.waitForState(MELCAST_STATE_CONNECTED));
    ASSERT_TRUE(waitForRequests("bind", 1));
    EXPECT_EQ(channelRequests("bind")[0]["token"].asString(), token);

    // Connecting: only waits for the outcome.
    getSharedMelcast()->stop(0);
    getSharedMelcast()->start("mqtts://127.0.0.1:" + std::to_string(s_silent.port()));
    ASSERT_TRUE(s_states.waitForState(MELCAST_STATE_CONNECTING));
    s_states.clear();
    s_log->clear();
    ASSERT_FALSE(refreshToken().empty());
    EXPECT_TRUE(waitForLog("wait for connect channel connecting result."));
    EXPECT_EQ(s_log->count("IotTokenRefreshed 2."), 1u);
    s_states.waitUntil([] { return false; }, 500ms);
    EXPECT_TRUE(s_states.states().empty()) << "the channel was left alone";

    // Back to the region's broker for the tests that follow.
    getSharedMelcast()->stop(0);
    refreshToken();
    ASSERT_TRUE(s_states.waitForState(MELCAST_STATE_CONNECTED));
}

TEST_F(SennoxTest, unsupportedCountryCodeChangesNothing)
{
    CountryDone done;
    getSharedSennox()->setCountryCode("ZZ", &done);
    EXPECT_EQ(s_log->count("set country code=ZZ is not support."), 1u);
    EXPECT_EQ(IotCacheManager::getInstance()->readFormPlatformCache("country_code"), "ZZ") << "nothing stored";
    EXPECT_EQ(getSharedSennox()->getRegionId(), 1);
    EXPECT_EQ(done.calls.load(), 0);
}

TEST_F(SennoxTest, countrySwitchStoresTheCodeAndMovesTheChannelToTheNewRegion)
{
    CountryDone done;
    s_states.clear();
    getSharedSennox()->setCountryCode("DE", &done);
    ASSERT_TRUE(pollUntil([&] { return done.calls.load() == 1; }));
    EXPECT_EQ(getSharedSennox()->getCountryCode(), "DE");
    EXPECT_EQ(getSharedSennox()->getPhoneLocationCode(), "49");
    EXPECT_EQ(getSharedSennox()->getRegionId(), 4);
    EXPECT_TRUE(waitForLog("region changed to "));
    // The "eu" channel never answers: the channel went there and stays connecting.
    ASSERT_TRUE(s_states.waitForState(MELCAST_STATE_CONNECTING));
    s_states.waitUntil([] { return false; }, 1s);
    EXPECT_FALSE(s_states.sawState(MELCAST_STATE_CONNECTED));

    const std::string file = IotCacheManager::getInstance()->cacheFile();
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("DE"), std::string::npos);
    EXPECT_EQ(text.str().find(s_cloud->secret("sdk_app_secret").substr(0, 40)), std::string::npos);
    EXPECT_EQ(text.str().find(s_cloud->secret("sdk_app_key")), std::string::npos);

    // And back: the channel returns to the "cn" broker and binds the account again.
    s_cloud->reset();
    getSharedSennox()->setCountryCode("CN", nullptr);
    ASSERT_TRUE(s_states.waitForState(MELCAST_STATE_CONNECTED));
    EXPECT_TRUE(waitForRequests("bind", 1));
    EXPECT_EQ(getSharedSennox()->getRegionId(), 1);
}

TEST_F(SennoxTest, signOutUnbindsOnlyWhileConnected)
{
    TavrinImpl::getInstance()->logout();
    ASSERT_TRUE(waitForRequests("unbind", 1));

    std::string error;
    ASSERT_FALSE(signInToCloud(*s_cloud, "sennox-user", &error).empty()) << error;
    s_cloud->reset();
    s_log->clear();
    getSharedMelcast()->stop(0);
    TavrinImpl::getInstance()->logout();
    ASSERT_TRUE(waitForLog("Tavrin has logout."));
    // The unbind task runs on the pool right after; give it time to (not) publish.
    s_states.waitUntil([] { return false; }, 500ms);
    EXPECT_EQ(channelRequests("unbind").size(), 0u);
}

TEST_F(SennoxTest, languageIsHandedToTheFramework)
{
    getSharedSennox()->setLanguage("zh-CN");
    EXPECT_EQ(getSharedSennox()->getLanguage(), "zh-CN");
    getSharedSennox()->setLanguage("en-US");
    EXPECT_EQ(getSharedSennox()->getLanguage(), "en-US");
}

}  // namespace
