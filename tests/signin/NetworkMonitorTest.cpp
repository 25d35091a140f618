// The reachability monitor against the test cloud's probe address: one signal per change of
// the outcome, whatever makes the probe fail, and a prompt stop in a pause or a probe.

#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "AccountTestSupport.h"
#include "BL/BL_NetworkMonitor.h"
#include "QtWait.h"
#include "SigninTestSupport.h"

namespace {

using accounttest::cloud;
using signintest::requestCount;
using testsupport::waitUntil;

// Counts lines, not occurrences, over the whole captured log, so a caller that wants only new
// lines compares with a count taken before.
int logCount(const std::string& text)
{
    int count = 0;
    for (const std::string& line : testsupport::logLines())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// Probes every ~0.3 s, a probe gives up after 0.5 s.
const NetworkMonitorTiming kFast{500, 300, 3000};

class NetworkMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cloud().reset();
        cloud().setListener("probe", true);
    }
    // The start-without-network test leaves the address closed, as does a row whose ASSERT fails
    // before its recover step has run.
    void TearDown() override { cloud().setListener("probe", true); }

    std::unique_ptr<BL_NetworkMonitor> start(NetworkMonitorTiming timing = kFast)
    {
        auto monitor = std::make_unique<BL_NetworkMonitor>(nullptr, timing);
        // Connected before StartMonitor so that the first outcome is not missed. With the monitor
        // as context object, the connection ends when the monitor is destroyed.
        QObject::connect(monitor.get(), &BL_NetworkMonitor::sig_NetworkStatusChanged, monitor.get(),
                         [this](bool connected) { m_states.push_back(connected); });
        monitor->StartMonitor();
        return monitor;
    }

    bool waitForProbes(int count, int ms = 5000)
    {
        return waitUntil([count] { return requestCount("probe", "/probe") >= count; }, ms);
    }

    bool waitForStates(size_t count, int ms = 5000)
    {
        return waitUntil([this, count] { return m_states.size() >= count; }, ms);
    }

    // Signalled outcomes in arrival order, false for lost and true for back. The record outlives a
    // monitor, so a test that compares it for several monitors has to clear it in between.
    std::vector<bool> m_states;
};

TEST_F(NetworkMonitorTest, aReachableProbeThroughoutSignalsNothing)
{
    auto monitor = start();
    ASSERT_TRUE(waitForProbes(4));
    // The fourth request counts once the cloud has received it, possibly before the monitor has
    // handled the answer; this wait gives a wrong signal time to show.
    signintest::settle(200);
    EXPECT_TRUE(m_states.empty());
}

TEST_F(NetworkMonitorTest, eachWayOfFailingSignalsLostOnceAndBackOnce)
{
    struct Row {
        const char* what;
        std::function<void()> fail;
        std::function<void()> recover;
    };
    const Json::Value hang = signintest::parseJson(R"({"action": "hang", "times": 1})");
    // Three failing answers in a row must still give a single false. This row and the hanging one
    // recover by themselves once the scripted times are used up, hence their empty recover steps.
    const Json::Value status503 = signintest::parseJson(R"({"status": 503, "body": "busy", "times": 3})");
    const Row rows[] = {
        {"connection refused", [] { cloud().setListener("probe", false); }, [] { cloud().setListener("probe", true); }},
        {"a probe that hangs", [&] { signintest::script("probe", "/probe", hang); }, [] {}},
        {"an HTTP error status", [&] { signintest::script("probe", "/probe", status503); }, [] {}},
    };
    for (const Row& row : rows) {
        m_states.clear();
        cloud().clearRequests();
        auto monitor = start();
        ASSERT_TRUE(waitForProbes(1)) << row.what;
        row.fail();
        ASSERT_TRUE(waitForStates(1)) << row.what;
        EXPECT_EQ(m_states, std::vector<bool>{false}) << row.what;
        row.recover();
        ASSERT_TRUE(waitForStates(2)) << row.what;
        // 700 ms holds two of the 300 ms pauses, so further good probes run and a repeated true
        // would show.
        signintest::settle(700);
        EXPECT_EQ(m_states, (std::vector<bool>{false, true})) << row.what;
    }
}

TEST_F(NetworkMonitorTest, aHangingProbeCountsAsUnreachableAfterItsTimeOut)
{
    signintest::script("probe", "/probe", signintest::parseJson(R"({"action": "hang", "times": 1})"));
    QElapsedTimer clock;
    clock.start();
    auto monitor = start();
    ASSERT_TRUE(waitForStates(1));
    EXPECT_EQ(m_states, std::vector<bool>{false});
    // The time-out is 500 ms; the 50 ms below it allow for timer inaccuracy while still ruling out
    // a failure signalled at once.
    EXPECT_GE(clock.elapsed(), 450);
}

TEST_F(NetworkMonitorTest, aStartWithoutNetworkSignalsLostAfterTheFirstProbe)
{
    cloud().setListener("probe", false);
    auto monitor = start();
    ASSERT_TRUE(waitForStates(1, 2000));
    // More failing probes fit into these 700 ms, and they must not repeat the signal.
    signintest::settle(700);
    EXPECT_EQ(m_states, std::vector<bool>{false});
}

TEST_F(NetworkMonitorTest, destroyingTheMonitorEndsTheWorkerPromptlyInAPauseOrAProbe)
{
    struct Row {
        const char* what;
        bool hang;
    };
    for (const Row& row : {Row{"during the 15 s pause", false}, Row{"during a 10 s probe", true}}) {
        cloud().clearRequests();
        if (row.hang)
            signintest::script("probe", "/probe", signintest::parseJson(R"({"action": "hang", "times": 1})"));
        // The product's own rhythm: a stop that waited for it would take seconds.
        auto monitor = start(NetworkMonitorTiming());
        ASSERT_TRUE(waitForProbes(1)) << row.what;
        // The first request has arrived by now. After 200 ms more the worker should be in its
        // pause if the probe was answered, or still inside the probe if it hangs.
        signintest::settle(200);
        // A baseline is needed because the log also holds the lines of the previous row.
        const int finishedBefore = logCount("NetworkChecker Finish DoWork");
        const int checkersBefore = logCount("~NetworkChecker()");
        QElapsedTimer clock;
        clock.start();
        monitor.reset();
        EXPECT_LT(clock.elapsed(), 1000) << row.what;
        // The worker left its loop and the checker went with its thread.
        EXPECT_EQ(logCount("NetworkChecker Finish DoWork"), finishedBefore + 1) << row.what;
        EXPECT_EQ(logCount("~NetworkChecker()"), checkersBefore + 1) << row.what;
        EXPECT_EQ(logCount("m_workThread did not quit normally!"), 0) << row.what;
    }
}

}  // namespace
