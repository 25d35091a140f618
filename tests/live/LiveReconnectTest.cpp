// Lost streams and streams that never play, against the test cloud's fault devices: what is
// restarted, how often, what reaches the page, and what a stop or a destroy in between does.

#include <gtest/gtest.h>

#include "LiveTestSupport.h"

using namespace livetest;

namespace {

// One reconnect tick (3 s) and a little.
constexpr int kPastATickMs = 3600;

// Members are built in declaration order and destroyed in reverse: the controller takes its media
// from the clock, and seen listens to the controller, so neither may move above what it uses.
// SetUp runs after all three exist, so the cloud is reset before a test makes the players with
// InitLivePlayers.
class LiveReconnect : public ::testing::Test {
protected:
    void SetUp() override { cloud().reset(); }

    TestClock clock;
    BL_LivePlayControl controller{realMedia(clock)};
    Signals seen{controller};
};

}  // namespace

TEST_F(LiveReconnect, aLostStreamComesBackThreeTimesSilentlyAndTheFourthLossReachesThePage)
{
    controller.InitLivePlayers();
    // Counted before the play, so that the later check measures only the lines this play adds.
    const size_t ticksBefore = logCount("onTimerReconn play: 4, Times: ");
    controller.slot_StartPlay(4, "drop01", 1);
    ASSERT_TRUE(waitUntil([&] { return seen.error.size() >= 1; }, 60000));
    ASSERT_EQ(seen.error.size(), 1);
    // The fourth argument is compared with itself and so may hold anything; window 4 and the codes
    // 6 and 1005 are what is pinned.
    EXPECT_EQ(seen.error.at(0), (QList<QVariant>{4, 6, 1005, seen.error.at(0).at(3)}));
    ASSERT_EQ(seen.reconn.size(), 3);
    for (const QList<QVariant>& emission : seen.reconn)
        EXPECT_EQ(emission.at(0).toInt(), 4);
    for (int count = 1; count <= 3; ++count)
        EXPECT_EQ(logCount("onTimerReconn play: 4, Times: " + std::to_string(count)), 1u) << count;
    EXPECT_EQ(logCount("onTimerReconn play: 4, Times: "), ticksBefore + 3);
    // The first play and its three restarts make four sessions.
    EXPECT_EQ(liveSessions("drop01"), 4);
    settle(kPastATickMs);
    EXPECT_EQ(seen.reconn.size(), 3) << "no fourth restart";
    EXPECT_EQ(liveSessions("drop01"), 4);
}

TEST_F(LiveReconnect, errorsThatTryingAgainCannotHealReachThePageAtOnceAndAreNotRetried)
{
    controller.InitLivePlayers();
    struct Row {
        const char* device;
        int code;
        int subCode;
    };
    const Row rows[] = {{"unknown99", 3, 404}, {"denied403", 3, 403}, {"codec01", 7, 1300}};
    for (int i = 0; i < 3; ++i)
        controller.slot_StartPlay(i, rows[i].device, 1);
    ASSERT_TRUE(waitUntil([&] { return seen.error.size() >= 3; }, 20000));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].device);
        bool found = false;
        // The three errors may arrive in any order, so each row is looked for among all of them,
        // with window, code and sub code matching in the same emission.
        for (const QList<QVariant>& emission : seen.error)
            found |= emission.at(0).toInt() == i && emission.at(1).toInt() == rows[i].code
                     && emission.at(2).toInt() == rows[i].subCode;
        EXPECT_TRUE(found);
    }
    // Waiting longer than one reconnect tick gives a wrong retry time to show itself.
    settle(kPastATickMs);
    EXPECT_EQ(seen.reconn.size(), 0);
    EXPECT_EQ(seen.error.size(), 3);
    EXPECT_EQ(liveSessions("codec01"), 1);
}

TEST_F(LiveReconnect, aStopAfterTheLossLeavesTheWindowStopped)
{
    controller.InitLivePlayers();
    controller.slot_StartPlay(2, "drop01", 1);
    // The stop must fall between the loss and the next tick, so the test first waits for the
    // stream to end.
    ASSERT_TRUE(seen.waitState("drop01", kZyStateEnded, 20000));
    controller.slot_StopPlay(2);
    settle(kPastATickMs);
    EXPECT_EQ(seen.reconn.size(), 0);
    EXPECT_EQ(seen.error.size(), 0) << "the loss came before the stop: absorbed";
    EXPECT_EQ(liveSessions("drop01"), 1);
}

TEST_F(LiveReconnect, aDestroyInsideADirectReceiverOfTheReconnectRestartsNothing)
{
    // The direct connection runs the destroy inside the emission, before the controller's code
    // after the signal goes on.
    QObject::connect(&controller, &BL_LivePlayControl::sig_LiveReConn, &controller,
                     [this](int) { controller.slot_DestroyLivePlayers(); }, Qt::DirectConnection);
    controller.InitLivePlayers();
    controller.slot_StartPlay(1, "drop01", 1);
    ASSERT_TRUE(waitUntil([&] { return seen.reconn.size() >= 1; }, 20000));
    settle(500);
    EXPECT_EQ(liveSessions("drop01"), 1) << "the queued restart found no set";
    EXPECT_EQ(openLiveConnections(), 0);

    // Window 1 exists again in the new set, so a restart left over from the old one would now have
    // something to play.
    controller.InitLivePlayers();
    settle(kPastATickMs);
    EXPECT_EQ(liveSessions("drop01"), 1) << "nor does the next set restart the old window";
    EXPECT_EQ(seen.reconn.size(), 1);
}
