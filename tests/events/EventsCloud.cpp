/*
 * Builds the one environment that the tests of a program share and gives them access to it. A
 * static initialiser registers the environment with googletest; its SetUp then fills g_shared,
 * from which the free functions read. They dereference it unchecked, so they may be called only
 * once SetUp has run. Connecting the channel is left to connectChannel, which waits on the state
 * probe registered in SetUp and then binds with the token obtained there.
 */
#include "EventsCloud.h"

#include <memory>
#include <mutex>

#include <glog/logging.h>
#include <gtest/gtest.h>

#include "ChannelProbe.h"
#include "CloudSession.h"
#include "EventsTestSupport.h"
#include "TempHome.h"
#include "brivel/IPlatform.h"
#include "brivel/ZyRandom.h"
#include "deployment/Deployment.h"
#include "harnet/IotAsyncManager.h"
#include "melcast/IMelcast.h"

namespace eventstest {

const char* const kAccount = "event-user";

namespace {

class LogCapture final : public google::LogSink {
public:
    void send(google::LogSeverity, const char*, const char*, int, const struct ::tm*,
              const char* message, size_t length) override
    {
        // glog calls send on whichever thread logs, while a test reads the lines on its own
        // thread, so both sides take the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        // The message is not guaranteed to end in a null character, so the given length sets its
        // end.
        m_lines.emplace_back(message, length);
    }
    std::vector<std::string> with(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> out;
        for (const std::string& line : m_lines)
            if (line.find(text) != std::string::npos)
                out.push_back(line);
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

struct Shared {
    std::unique_ptr<testsupport::TempHome> home;
    std::unique_ptr<testsupport::TestCloud> cloud;
    std::string token;
    LogCapture log;
    channeltest::StateProbe states;
};
Shared* g_shared = nullptr;

class CloudEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Never deleted, because the sink inside it stays registered with glog after TearDown.
        g_shared = new Shared;
        google::AddLogSink(&g_shared->log);
        // The home comes first: the store opens its database in the data folder on first use.
        g_shared->home = std::make_unique<testsupport::TempHome>();
        ensureApp();
        std::string error;
        g_shared->cloud = testsupport::TestCloud::start(&error);
        ASSERT_TRUE(g_shared->cloud) << error;
        g_shared->cloud->useAsDeployment();
        IotAsyncManager::getInstance()->init();
        g_shared->token = channeltest::signInToCloud(*g_shared->cloud, kAccount, &error);
        ASSERT_FALSE(g_shared->token.empty()) << error;
        getSharedMelcast()->addConnectListener(&g_shared->states);
    }
    // The transfer loop and the channel stop here, so no SDK thread still logs while the
    // process ends; the cloud, the home and the sink stay until then.
    void TearDown() override
    {
        getSharedMelcast()->removeConnectListener(&g_shared->states);
        getSharedMelcast()->stop(0);
        IotAsyncManager::getInstance()->deInit();
    }
};

// The constant exists for its initialiser, which adds the environment before RUN_ALL_TESTS.
// Googletest takes ownership of the object.
const bool g_registered = [] {
    ::testing::AddGlobalTestEnvironment(new CloudEnvironment);
    return true;
}();

}  // namespace

testsupport::TestCloud& cloud()
{
    return *g_shared->cloud;
}

const std::string& token()
{
    return g_shared->token;
}

std::string dataDir()
{
    return g_shared->home->dataDir(kProgramName);
}

bool connectChannel(std::string* error)
{
    IMelcast* channel = getSharedMelcast();
    // A repeated call skips the start when the channel is already connected, but it still binds
    // the account again.
    if (channel->getConnectState() != MELCAST_STATE_CONNECTED) {
        channel->start(deployment::current()->string("cloud.regions.cn.channel"));
        if (!g_shared->states.waitForState(MELCAST_STATE_CONNECTED)) {
            *error = "the channel did not connect";
            return false;
        }
    }
    // Never freed: the channel's thread may still be inside its call when the result is seen.
    auto* probe = new channeltest::RequestProbe();
    // A fresh id for each call lets waitForResult pick out the answer to this binding.
    const std::string id = ZyRandom::getRandomGUID(32);
    channel->bindAccount(id, g_shared->token, probe);
    const channeltest::RequestResult result = probe->waitForResult(id);
    if (!result.success)
        *error = "bind failed: " + std::to_string(result.code) + " " + result.message;
    return result.success;
}

std::vector<std::string> logLinesWith(const std::string& text)
{
    return g_shared->log.with(text);
}

Json::Value gatewayRequests(const std::string& path)
{
    Json::Value out(Json::arrayValue);
    for (Json::Value entry : cloud().requests("gateway", path)) {
        Json::Value body;
        Json::Reader().parse(entry["body"].asString(), body);
        // The entry is a copy, so the body text can be replaced by its parsed form.
        entry["body"] = body;
        out.append(entry);
    }
    return out;
}

}  // namespace eventstest
