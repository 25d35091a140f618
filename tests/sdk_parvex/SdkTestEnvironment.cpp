/*
 * Prepares one SDK environment for the whole test program and gives the tests helpers to script
 * the cloud, sign in and collect completions. A global GoogleTest environment installs the log
 * sink, starts the cloud, sets the key and secret and starts the transfer manager before the first
 * test runs. Log lines and forbidden texts gather in one shared object while the tests run, and
 * tear-down searches the lines for those texts. The helpers reach the cloud and the log through
 * that object, so they work only after the environment's set-up.
 */
#include "SdkTestEnvironment.h"

#include <cstdlib>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "TempHome.h"
#include "brivel/IPlatform.h"
#include "brivel/ZorbLog.h"
#include "brivel/ZyRandom.h"
#include "deployment/Deployment.h"
#include "harnet/IotAsyncManager.h"
#include "tavrin/TavrinImpl.h"

namespace sdktest {
namespace {

// Log lines may come from SDK threads while a test reads them, so one mutex guards both lists. The
// getters return copies, which lets callers loop over them without holding up logging.
class LogCapture final {
public:
    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    }
    void forbid(const std::string& secret) {
        // An empty text is found at position 0 of every string, so keeping one, such as the token
        // of a signed-out session, would make each log line count as a leak.
        if (secret.empty()) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_forbidden.push_back(secret);
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    std::vector<std::string> forbidden() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_forbidden;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_forbidden;
};

// Every refreshed token joins the forbidden texts.
class TokenWatcher final : public ITavrinObserver {
public:
    void onTavrinLogout() override {}
    void onIotTokenRefreshed() override;
};

struct Shared {
    std::unique_ptr<testsupport::TempHome> home;
    std::unique_ptr<testsupport::TestCloud> cloud;
    LogCapture log;
    TokenWatcher watcher;
};

// Null until the environment's SetUp runs, and the helpers dereference it unchecked, so they must
// not be called from static initialisers. The object is not deleted, because SDK threads may still
// log or refresh tokens.
Shared* g_shared = nullptr;

// Takes whatever tokens the account service holds at this moment. Since a refresh replaces them,
// it runs after each sign-in, on each refresh and once more at tear-down.
void forbidCurrentTokens() {
    TavrinTokenInfo info;
    TavrinImpl::getInstance()->getTokenInfo(&info);
    g_shared->log.forbid(info.iotToken);
    g_shared->log.forbid(info.refreshToken);
}

// Defined outside the class because it needs the function above, which in turn needs g_shared and
// so the complete Shared type.
void TokenWatcher::onIotTokenRefreshed() { forbidCurrentTokens(); }

class SdkEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        g_shared = new Shared;
        SetZyLogLevel(ZY_LOG_DEBUG);
        // The lambda captures nothing and finds the log through g_shared, which is why that is
        // assigned first. A line reads like "3|a.cpp:42|run|text"; the tag is dropped.
        SetZyLogSink([](int level, const char* tag, const char* file, int line, const char* func,
                        const std::string& message) {
            std::ostringstream out;
            out << level << "|" << file << ":" << line << "|" << func << "|" << message;
            g_shared->log.add(out.str());
        });
        g_shared->home.reset(new testsupport::TempHome());
        std::string error;
        g_shared->cloud = testsupport::TestCloud::start(&error);
        ASSERT_TRUE(g_shared->cloud) << error;
        g_shared->cloud->useAsDeployment();
        const std::string key = g_shared->cloud->secret("sdk_app_key");
        const std::string secret = g_shared->cloud->secret("sdk_app_secret");
        // Confirms that the SDK's deployment is now the one of this private cloud before anything
        // is built on it.
        ASSERT_EQ(deployment::current()->string("sdk.app_key"), key);
        getSharedPlatformImpl()->setAppKey(key);
        getSharedPlatformImpl()->setAppSecret(secret);
        // Forbidding after use loses nothing: the search runs at the end over all captured lines,
        // including those logged before this point.
        g_shared->log.forbid(key);
        g_shared->log.forbid(secret);
        IotAsyncManager::getInstance()->init();
        TavrinImpl::getInstance()->addObserver(&g_shared->watcher);
    }

    void TearDown() override {
        TavrinImpl::getInstance()->removeObserver(&g_shared->watcher);
        forbidCurrentTokens();
        // The sink is removed before the lines are copied, so the search works on a finished
        // capture.
        SetZyLogSink(nullptr);
        const auto lines = g_shared->log.lines();
        // With no lines the search below would pass without checking anything, so an empty capture
        // is itself a failure.
        EXPECT_FALSE(lines.empty()) << "no SDK log line was captured";
        for (const std::string& secret : g_shared->log.forbidden()) {
            for (const std::string& line : lines) {
                EXPECT_EQ(line.find(secret), std::string::npos) << "a secret appears in the SDK log: " << line;
            }
        }
        // The cloud and the home stay until the process ends: SDK threads may still run.
    }
};

// The initialiser runs before main, so the environment is registered before RUN_ALL_TESTS without
// any test calling it. GoogleTest takes ownership of the object.
const bool g_registered = [] {
    ::testing::AddGlobalTestEnvironment(new SdkEnvironment);
    return true;
}();

}  // namespace

testsupport::TestCloud& cloud() { return *g_shared->cloud; }

void forbidInLog(const std::string& secret) { g_shared->log.forbid(secret); }

std::vector<std::string> logLines() { return g_shared->log.lines(); }

// The code is forbidden before the login uses it, and the tokens afterwards whatever the result.
// Success needs both an answer in time and code 0; *error is written only on failure.
bool signIn(const std::string& account, std::string* error) {
    Json::Value body;
    body["account"] = account;
    const std::string code = cloud().control("/control/account_service/code", body)["code"].asString();
    forbidInLog(code);
    SignInResult result;
    TavrinImpl::getInstance()->loginByAuthCode(code, &result);
    const bool answered = result.wait();
    forbidCurrentTokens();
    if (answered && result.code() == 0) return true;
    if (error) *error = answered ? "sign-in failed: " + std::to_string(result.code()) + " " + result.error()
                                 : "no sign-in answer within 10 s";
    return false;
}

void signOut() {
    TavrinImpl::getInstance()->logout();
    // Logging out may finish later, so the state is polled: 500 turns of 10 ms bound the wait to
    // about 5 s.
    for (int i = 0; i < 500 && TavrinImpl::getInstance()->isLoggedIn(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void scriptAnswer(const Json::Value& answer) { cloud().control("/control/gateway/answer", answer); }

void answerOk(const std::string& path, int times, const Json::Value& data) {
    Json::Value answer;
    answer["path"] = path;
    answer["code"] = 200;
    if (!data.isNull()) answer["data"] = data;
    // A count of 0 is left out of the message instead of being sent, and that absence is what
    // stands for an unlimited answer. answerOk("/t/reuse", 20) sends the path, code 200 and times
    // 20.
    if (times > 0) answer["times"] = times;
    scriptAnswer(answer);
}

void scriptTransport(const std::string& path, const std::string& action, int delayMs, int times) {
    Json::Value script;
    script["listener"] = "gateway";
    script["path"] = path;
    script["action"] = action;
    if (delayMs > 0) script["delay_ms"] = delayMs;
    if (times > 0) script["times"] = times;
    cloud().script(script);
}

Json::Value gatewayRejections() { return cloud().controlGet("/control/gateway/rejections"); }

// The callback keeps a plain pointer to this object, so the Completions must outlive every request
// posted with it. Request and exception are copied, so an outcome stays readable after the
// callback returns; answered keeps its default of false.
IotFailureCallback Completions::failure() {
    return [this](const IotRequest* request, const IotException* failure) {
        Outcome outcome;
        outcome.request = *request;
        outcome.failure = *failure;
        outcome.thread = std::this_thread::get_id();
        add(std::move(outcome));
    };
}

IotResponseCallback Completions::answer() {
    return [this](const IotRequest* request, const IotResponse* response) {
        Outcome outcome;
        outcome.answered = true;
        outcome.request = *request;
        outcome.response = *response;
        outcome.thread = std::this_thread::get_id();
        add(std::move(outcome));
    };
}

void Completions::add(Outcome outcome) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outcomes.push_back(std::move(outcome));
    // Notifying under the lock keeps a waiter from returning, and destroying a local Completions,
    // while notify_all is still using the condition variable.
    m_arrived.notify_all();
}

bool Completions::waitFor(size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // n is the total since construction, not the number of new arrivals: with one outcome stored,
    // waitFor(1) returns at once and waitFor(2) waits for one more. The predicate also absorbs
    // spurious wake-ups.
    return m_arrived.wait_for(lock, timeout, [&] { return m_outcomes.size() >= n; });
}

std::vector<Completions::Outcome> Completions::all() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outcomes;
}

size_t Completions::count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outcomes.size();
}

// The host is left unset for the caller to fill in. The random id keeps requests apart even when
// they share a path.
IotRequest request(const std::string& path, const std::string& params, const std::string& apiVer) {
    IotRequest r;
    r.path = path;
    r.apiVer = apiVer;
    r.json_param = params;
    r.id = ZyRandom::getRandomGUID(32);
    return r;
}

}  // namespace sdktest
