// Recorded players: cloud recordings and SD-card spans from the test cloud.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"

using namespace mediatest;
using Clock = std::chrono::steady_clock;

namespace {

// Drives an IZyVodPlayer through its whole life and judges it by the callbacks it raises.
// VodPlayer registers one Events object both as player callback and as external render target, so
// states, frames, sound and errors land in one record. A test sets a source, calls start, waits on
// that record with a time limit and reads it under events.lock(). Events has to be declared before
// the VodPlayer, so that the player is stopped and destroyed while its callback target still
// exists.
struct VodPlayer {
    explicit VodPlayer(Events& events)
    {
        player = createZyVodPlayer();
        player->setCallback(&events, 1);
        player->setExternalRender(true, true, &events, 1);
    }
    ~VodPlayer()
    {
        // finishStop comes between stop and destroy so that the player's threads are gone, and
        // with them its callbacks, before the object is freed.
        player->stop();
        player->finishStop();
        destroyZyVodPlayer(&player);
    }
    IZyVodPlayer* player = nullptr;
};

std::string firstRecording(const std::string& device)
{
    // A const Json::Value yields null for a missing member, so a device without recordings gives
    // an empty name here rather than an exception.
    return mediaInfo()["recordings"][device][0]["fileName"].asString();
}

int64_t lastFrameMs(Events& events)
{
    // Takes the lock itself, and std::mutex is not recursive: do not call this with events.lock()
    // held. The result is -1 while no frame has come.
    auto guard = events.lock();
    return events.frames.empty() ? -1 : events.frames.back().ms;
}

class VodPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { configure(); }
};

}  // namespace

TEST_F(VodPlayerTest, cloudRecordingFromAnOffsetPlaysToItsEndThenCompletes)
{
    Events events;
    VodPlayer vod(events);
    vod.player->setCloudSource("cam01", firstRecording("cam01").c_str(), 3000);
    auto started = Clock::now();
    ASSERT_EQ(vod.player->start(), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 3000));
    {
        // Scoped so that the lock is free again before the next wait; held on, it would keep the
        // callbacks from recording the state waited for.
        auto guard = events.lock();
        ASSERT_FALSE(events.frames.empty());
        EXPECT_GE(events.frames.front().ms, 2980);
        EXPECT_LT(events.frames.front().ms, 3100) << "positions count from the recording's start";
    }
    ASSERT_TRUE(events.waitState(kZyStateEnded, 6000));
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    // From 3000 to the end near 6000 is about 3 s of picture. The bounds rule out both playing as
    // fast as data arrives and starting from zero.
    EXPECT_GT(elapsed, 2500) << "paced by the timestamps";
    EXPECT_LT(elapsed, 5000);
    auto guard = events.lock();
    EXPECT_EQ(events.completions, 1);
    EXPECT_TRUE(events.errors.empty());
    EXPECT_GE(events.frames.back().ms, 5900);
    ASSERT_GE(events.order.size(), 2u);
    EXPECT_EQ(events.order[events.order.size() - 2], "completion") << "completion, then state 3";
    EXPECT_EQ(events.order.back(), "state 3");
}

TEST_F(VodPlayerTest, unknownRecordingIsNotFound)
{
    Events events;
    VodPlayer vod(events);
    vod.player->setCloudSource("cam01", "cam01-nosuch.mp4", 0);
    // start accepts the source, because the recording is looked up later; the failure arrives as
    // an error callback, and the state still goes to ended.
    ASSERT_EQ(vod.player->start(), 0);
    ASSERT_TRUE(events.waitState(kZyStateEnded, 5000));
    auto guard = events.lock();
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].code, kZyErrorHttp);
    EXPECT_EQ(events.errors[0].subCode, 404);
}

TEST_F(VodPlayerTest, recordingRedirectedToPlainHttpFailsAsTls)
{
    Events events;
    VodPlayer vod(events);
    vod.player->setCloudSource("insecure01", firstRecording("insecure01").c_str(), 0);
    ASSERT_EQ(vod.player->start(), 0);
    ASSERT_TRUE(events.waitState(kZyStateEnded, 5000));
    {
        auto guard = events.lock();
        ASSERT_EQ(events.errors.size(), 1u);
        EXPECT_EQ(events.errors[0].code, kZyErrorTls);
    }
    // The redirect must be refused, not followed and then reported: no plain request may have
    // reached the cloud.
    EXPECT_EQ(mediaStats()["plain_requests"].size(), 0u) << mediaStats().toStyledString();
}

TEST_F(VodPlayerTest, pauseFreezesTheClockAndResumeGoesOnFromThere)
{
    Events events;
    VodPlayer vod(events);
    vod.player->setCloudSource("cam02", firstRecording("cam02").c_str(), 0);
    ASSERT_EQ(vod.player->start(), 0);
    ASSERT_TRUE(events.waitFor([&] { return events.frames.size() >= 10; }, 4000));
    vod.player->pause();
    // Lets a picture already on its way arrive before the position is noted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int64_t pausedAt = lastFrameMs(events);
    size_t chunksAtPause;
    {
        auto guard = events.lock();
        chunksAtPause = events.chunks.size();
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(lastFrameMs(events), pausedAt) << "no picture while paused";
    {
        // One more chunk is allowed, as it may have been under way when the count was taken.
        auto guard = events.lock();
        EXPECT_LE(events.chunks.size(), chunksAtPause + 1) << "no sound while paused";
    }
    // Pausing is not a state of its own: getState goes on reporting playing.
    EXPECT_EQ(vod.player->getState(), kZyStatePlaying);
    vod.player->resume();
    ASSERT_TRUE(events.waitFor([&] { return !events.frames.empty() && events.frames.back().ms > pausedAt; }, 1000));
    // The pause lasted over a second, so a clock that had kept running would land about 1100 ms
    // further on, well past this limit.
    EXPECT_LE(lastFrameMs(events), pausedAt + 200) << "resumes where it stopped";
}

TEST_F(VodPlayerTest, speedTwoRunsTheClockTwiceAsFastWithoutSound)
{
    Events events;
    VodPlayer vod(events);
    vod.player->setSDSource("cam03", 1000000, 1000012, 0, 99);
    ASSERT_EQ(vod.player->start(), 0);
    // Sound must have been heard at normal speed first; otherwise the check for no new chunks
    // would also pass on a player that is always silent.
    ASSERT_TRUE(events.waitFor([&] { return !events.chunks.empty(); }, 4000));
    EXPECT_EQ(vod.player->setSpeed(0.125f), 0) << "the slowest speed offered";
    EXPECT_EQ(vod.player->setSpeed(0.1f), kZyBadArgument);
    EXPECT_EQ(vod.player->setSpeed(2.0f), 0);
    // Refused after 2.0 was accepted, so the rate measured below also shows that a bad value
    // leaves the current speed alone.
    EXPECT_EQ(vod.player->setSpeed(32.0f), kZyBadArgument);
    // Gives pictures and sound from before the change time to run out before the two starting
    // values are taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int64_t from = lastFrameMs(events);
    size_t chunks;
    {
        auto guard = events.lock();
        chunks = events.chunks.size();
    }
    auto wallFrom = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Two seconds of wall time should move the position by about 4000 ms; the tolerance accepts
    // 3600 to 4400. The wall time is measured because a sleep may overrun.
    int64_t advanced = lastFrameMs(events) - from;
    double wall = std::chrono::duration<double, std::milli>(Clock::now() - wallFrom).count();
    EXPECT_NEAR(static_cast<double>(advanced) / wall, 2.0, 0.2);
    auto guard = events.lock();
    EXPECT_EQ(events.chunks.size(), chunks) << "sound only at normal speed";
}

TEST_F(VodPlayerTest, seekFromInsideTheStateCallbackLandsAtTheTarget)
{
    Events events;
    VodPlayer vod(events);
    events.onState = [&](int state) {
        // The hook runs inside the callback, so seekTo must not wait for anything the calling
        // thread holds. Other states are passed over, since a seek outside playback can be
        // refused.
        if (state == kZyStatePlaying) {
            EXPECT_EQ(vod.player->seekTo(8000), 0);
        }
    };
    vod.player->setSDSource("cam04", 1000000, 1000012, 0, 99);
    ASSERT_EQ(vod.player->start(), 0);
    ASSERT_TRUE(events.waitFor([&] { return !events.seeks.empty(); }, 4000));
    auto guard = events.lock();
    EXPECT_GE(events.seeks[0], 7980);
    EXPECT_LT(events.seeks[0], 8100);
    EXPECT_GE(events.frames.back().ms, 7980);
}

TEST_F(VodPlayerTest, stopFinishStopAndANewSourceFromInsideAFrameCallback)
{
    // What the playback controller does when an SD picture lies past the span's end.
    Events events;
    VodPlayer vod(events);
    std::atomic<int> calls{0};
    events.onFrame = [&](const Events::Frame&) {
        // The old value is compared, so the fourth frame makes the switch; later frames, those of
        // the new session included, return at once.
        if (calls++ != 3)
            return;
        vod.player->stop();
        // Called on the very thread that is delivering a frame, so finishStop has to return
        // without waiting for that thread to end.
        vod.player->finishStop();
        EXPECT_EQ(vod.player->getState(), kZyStateIdle);
        EXPECT_EQ(vod.player->getRecordDuration(), 0);
        vod.player->setCloudSource("cam07", firstRecording("cam07").c_str(), 1000);
        EXPECT_EQ(vod.player->start(), 0);
    };
    vod.player->setCloudSource("cam07", firstRecording("cam07").c_str(), 0);
    ASSERT_EQ(vod.player->start(), 0);
    ASSERT_TRUE(events.waitFor([&] { return std::count(events.states.begin(), events.states.end(), 2) == 2; }, 4000));
    auto guard = events.lock();
    // The 0 between the two 1, 2 pairs comes from the stop inside the callback: the old session is
    // closed before the new one reports anything.
    EXPECT_EQ(events.states, (std::vector<int>{1, 2, 0, 1, 2}));
    EXPECT_GE(events.frames.back().ms, 980) << "the new session starts at its own position";
}

TEST_F(VodPlayerTest, seekPastTheEndCompletes)
{
    Events events;
    VodPlayer vod(events);
    vod.player->setCloudSource("cam08", firstRecording("cam08").c_str(), 0);
    ASSERT_EQ(vod.player->start(), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 3000));
    // A target beyond the end is accepted and ends the session as a normal completion, not as an
    // error.
    EXPECT_EQ(vod.player->seekTo(60000), 0);
    ASSERT_TRUE(events.waitState(kZyStateEnded, 3000));
    auto guard = events.lock();
    EXPECT_EQ(events.completions, 1);
    EXPECT_TRUE(events.errors.empty());
    EXPECT_LT(events.frames.back().ms, 2000) << "nothing before the target is shown";
}

TEST_F(VodPlayerTest, sdSpanStartsAtItsOffset)
{
    Events events;
    VodPlayer vod(events);
    vod.player->setSDSource("cam05", 1000000, 1000012, 2000, 99);
    ASSERT_EQ(vod.player->start(), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 3000));
    auto guard = events.lock();
    // Positions count from the span's begin, so the offset of 2000 shows up as about 2000 and not
    // as a time of day.
    EXPECT_GE(events.frames.front().ms, 1980);
    EXPECT_LT(events.frames.front().ms, 2100);
}

TEST_F(VodPlayerTest, invalidSourcesAreRefusedAtStart)
{
    Events events;
    VodPlayer vod(events);
    vod.player->setSDSource("cam05", 1000012, 1000000, 0, 99);
    EXPECT_EQ(vod.player->start(), kZyBadArgument);
    vod.player->setCloudSource("", "x.mp4", 0);
    EXPECT_EQ(vod.player->start(), kZyBadArgument);
    // A refused start leaves the player idle and, as checked below, raises no state callback.
    EXPECT_EQ(vod.player->getState(), kZyStateIdle);
    EXPECT_EQ(vod.player->seekTo(100), kZyNotPlaying);
    auto guard = events.lock();
    EXPECT_TRUE(events.states.empty());
}

TEST_F(VodPlayerTest, finishStopLeavesNoThreadBehind)
{
    // Taken before the player exists, so a thread started by creating it would count as left
    // behind too.
    const int baseline = threadCount();
    Events events;
    VodPlayer vod(events);
    vod.player->setCloudSource("cam06", firstRecording("cam06").c_str(), 0);
    ASSERT_EQ(vod.player->start(), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 3000));
    EXPECT_GT(threadCount(), baseline);
    vod.player->stop();
    vod.player->finishStop();
    EXPECT_EQ(threadCount(), baseline);
    EXPECT_EQ(events.stateCount(kZyStateIdle), 1);
}

TEST_F(VodPlayerTest, aRecordingCutOffHalfWayIsALossNeverACompletion)
{
    Json::Value rec;
    rec["fileName"] = "cut.mp4";
    rec["beginTimeUTC"] = "2024-03-01T10:00:00Z";
    rec["endTimeUTC"] = "2024-03-01T10:00:06Z";
    rec["cut"] = true;
    Json::Value scenario;
    scenario["media"]["recordings"]["cutcam"].append(rec);
    cloud().loadScenario(scenario);

    Events events;
    VodPlayer vod(events);
    vod.player->setCloudSource("cutcam", "cut.mp4", 0);
    ASSERT_EQ(vod.player->start(), 0);
    ASSERT_TRUE(events.waitState(kZyStateEnded, 10000));
    auto guard = events.lock();
    // Running out of data is not the end of a recording: the state reaches ended, but with a
    // stream-lost error in place of the completion.
    EXPECT_EQ(events.completions, 0);
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].code, kZyErrorStreamLost);
}
