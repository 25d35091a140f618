// Live players against the test cloud's endless streams and fault devices.
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"

using namespace mediatest;
using Clock = std::chrono::steady_clock;

namespace {

// Plays the cloud's devices through a real live player and checks the callbacks, pictures, sound
// and files that result. LivePlayer ties a player to a scope and registers one Events object for
// its states, pictures and sound; declare it after that Events, so that the player is destroyed
// first. Tests wait through Events and hold its lock while they read its lists, because callbacks
// may come on other threads. The states run 1 buffering, 2 playing, then 3 ended after a failure
// or 0 idle after a stop.
struct LivePlayer {
    explicit LivePlayer(Events& events, int index = 7)
    {
        player = createZyLivePlayer();
        player->setCallback(&events, index);
        player->setExternalRender(true, true, &events, index);
    }
    ~LivePlayer() { destroyZyLivePlayer(&player); }
    int start(const char* device, int stream = 0)
    {
        player->setOptionA(0);
        player->setOptionB(0);
        player->setDataSource(device, stream);
        return player->start();
    }
    IZyLivePlayer* player = nullptr;
};

class LivePlayerTest : public ::testing::Test {
protected:
    void SetUp() override { configure(); }
};

}  // namespace

TEST_F(LivePlayerTest, startBuffersThenPlaysWithinTwoSeconds)
{
    Events events;
    LivePlayer live(events);
    auto started = Clock::now();
    ASSERT_EQ(live.start("cam01"), 0);
    {
        auto guard = events.lock();
        ASSERT_FALSE(events.states.empty()) << "state 1 is reported before start returns";
        // Only the first state is checked, since later ones may already have arrived.
        EXPECT_EQ(events.states.front(), kZyStateBuffering);
    }
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 2000));
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(2000));
    auto order = events.log();
    // The size is known before the first picture, and playing is reported only once that picture
    // has been delivered. Five entries are compared because more frames may follow at once.
    std::vector<std::string> expected{"state 1", "size", "frame", "first", "state 2"};
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5), expected);
    EXPECT_GE(events.firstFrameMs, 0);
    EXPECT_EQ(live.player->getVideoWidth(), 1280);
    EXPECT_EQ(live.player->getVideoHeight(), 720);
    EXPECT_EQ(live.player->getConnectType(), 2);
    std::string stats = live.player->getStatisticsInfo();
    EXPECT_NE(stats.find("h264"), std::string::npos) << stats;
    EXPECT_EQ(stats.find("cam01"), std::string::npos) << "no address in the statistics: " << stats;
}

TEST_F(LivePlayerTest, smoothStreamTypeGivesTheSmallPicture)
{
    Events events;
    LivePlayer live(events);
    ASSERT_EQ(live.start("cam02", 1), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 3000));
    // Stream 1 is the small picture; stream 0 gave 1280 x 720 in the test above.
    EXPECT_EQ(live.player->getVideoWidth(), 640);
    EXPECT_EQ(live.player->getVideoHeight(), 360);
}

TEST_F(LivePlayerTest, framePlanesEqualAnIndependentDecodeOfTheClip)
{
    const int w = 640, h = 360;
    // yuv420p holds a full brightness plane and two quarter-size colour planes, 1.5 bytes a pixel:
    // 640 x 360 gives 345600 bytes.
    const size_t frameBytes = static_cast<size_t>(w) * h * 3 / 2;
    std::string raw = tempPath("live-smooth.yuv");
    // Passthrough neither repeats nor drops pictures, so a picture's place in the raw file is its
    // number in the clip. The "ok" is printed only if ffmpeg succeeds; empty output therefore
    // means failure.
    ASSERT_FALSE(run("ffmpeg -v error -y -i '" + mediaFile(mediaInfo()["live_clips"]["cam03"]["1"].asString()) + "' -an -fps_mode passthrough -f rawvideo -pix_fmt yuv420p '" + raw
                     + "' && echo ok")
                     .empty());
    std::ifstream in(raw, std::ios::binary);
    std::vector<uint8_t> reference((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int64_t period = mediaInfo()["live_period_ms"].asInt64();
    // One picture every 40 ms over the whole period; the index worked out below relies on this.
    ASSERT_EQ(reference.size(), frameBytes * static_cast<size_t>(period / 40));

    Events events;
    LivePlayer live(events);
    struct Grab {
        int64_t ms;
        std::vector<uint8_t> data;
    };
    std::mutex grabbedMutex;
    std::vector<Grab> grabbed;
    // Set before the start, so that no picture arrives while the handler is being assigned.
    events.onFrame = [&](const Events::Frame& frame) {
        ZyYuvFrame yuv;
        if (live.player->getVideoFrame(&yuv, 0) == 0 && yuv.data) {
            std::lock_guard<std::mutex> lock(grabbedMutex);
            // The size is checked before the copy, which reads frameBytes bytes and so fits a 640
            // x 360 picture only. The limit of 40 keeps the copies to about 14 MB.
            if (grabbed.size() < 40 && yuv.width == w && yuv.height == h)
                grabbed.push_back({yuv.timestampMs, std::vector<uint8_t>(yuv.data, yuv.data + frameBytes)});
        }
        // Called on every path, also when no picture was got, and only after the pixels have been
        // copied.
        live.player->releaseVideoFrame();
    };
    ASSERT_EQ(live.start("cam03", 1), 0);
    ASSERT_TRUE(events.waitFor([&] { return events.frames.size() >= 40; }, 5000));
    // Stopped before grabbedMutex is taken, as a frame callback waiting for that mutex could hold
    // up the stop.
    live.player->stop();
    std::lock_guard<std::mutex> lock(grabbedMutex);
    // Fewer than the 40 awaited pictures will do, since a callback that gets no picture adds none.
    ASSERT_GE(grabbed.size(), 30u);
    for (const Grab& g : grabbed) {
        ASSERT_EQ(g.ms % 40, 0) << g.ms;
        // The stream repeats the clip, so the time is folded back into one period. With a period
        // of 10000 ms, a picture at 12080 ms falls at 2080 ms and is number 52.
        size_t index = static_cast<size_t>((g.ms % period) / 40);
        const uint8_t* expect = reference.data() + index * frameBytes;
        ASSERT_TRUE(std::equal(g.data.begin(), g.data.end(), expect)) << "picture at " << g.ms << " ms differs";
    }
}

TEST_F(LivePlayerTest, soundComesAsHeaderThenFortyMillisecondChunksOnTheClock)
{
    Events events;
    LivePlayer live(events);
    ASSERT_EQ(live.start("cam04"), 0);
    ASSERT_TRUE(events.waitFor([&] { return events.chunks.size() >= 60; }, 6000));
    // The guard is declared after the player and so is released first; destroying a playing player
    // still reports the idle state to Events.
    auto guard = events.lock();
    ASSERT_EQ(events.headers.size(), 1u);
    EXPECT_EQ(events.headers[0], (std::vector<int>{16, 16000, 1, 0})) << "the header comes before any data";
    for (size_t i = 0; i < events.chunks.size(); ++i) {
        // 16000 samples a second of 2 bytes each, for 40 ms, make 1280 bytes.
        EXPECT_EQ(events.chunks[i].length, 16000 * 2 * 40 / 1000);
        if (i > 0) {
            // Exact steps mean that no chunk is lost, repeated or overlapping.
            EXPECT_EQ(events.chunks[i].ms - events.chunks[i - 1].ms, 40);
        }
    }
}

TEST_F(LivePlayerTest, slowSoundSinkDoesNotHoldUpPictures)
{
    Events events;
    // The sleep blocks whichever thread delivers the sound, which must not be the one the pictures
    // depend on.
    events.onAudio = [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
    LivePlayer live(events);
    ASSERT_EQ(live.start("cam05"), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 3000));
    size_t before = 0;
    {
        auto guard = events.lock();
        // Counted once playing has begun, so pictures from the start-up do not help to reach the
        // 40.
        before = events.frames.size();
    }
    // Tied to a sink that takes 200 ms per 40 ms chunk, pictures would slow to a fifth of
    // their rate (about 10 in 2 s); on their own 40 take 1.6 s.
    EXPECT_TRUE(events.waitFor([&] { return events.frames.size() - before >= 40; }, 2000))
        << "25 pictures a second go on while sound is slow";
}

// One way to fail: the device and listener that bring it about, and the code pair expected. The
// name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct ErrorRow {
    const char* name;
    const char* device;
    const char* listener;
    int code;
    int subCode;
};

// Not derived from LivePlayerTest, because each row configures the library with its own listener.
class LiveErrorTest : public ::testing::TestWithParam<ErrorRow> {};

TEST_P(LiveErrorTest, failureIsReportedOnceThenEnded)
{
    const ErrorRow& row = GetParam();
    configure(row.listener);
    Events events;
    LivePlayer live(events);
    auto started = Clock::now();
    // Even a device that is bound to fail starts with 0; the failure comes through the callbacks.
    ASSERT_EQ(live.start(row.device), 0);
    ASSERT_TRUE(events.waitState(kZyStateEnded, 9000)) << row.name;
    auto elapsed = Clock::now() - started;
    auto guard = events.lock();
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].code, row.code) << row.name;
    EXPECT_EQ(events.errors[0].subCode, row.subCode) << row.name;
    EXPECT_EQ(events.order.back(), "state 3") << "the error comes before state 3";
    // The device is turned into a std::string because == on two char pointers compares addresses.
    // Of the bounds, the lower shows that the player waited, the upper that it gave up after one
    // wait: two would take at least 7.8 s.
    if (row.code == kZyErrorConnect && std::string(row.device) == "hang01") {
        EXPECT_GE(elapsed, std::chrono::milliseconds(3900)) << "waits for the open time-out";
        EXPECT_LT(elapsed, std::chrono::milliseconds(7000));
    }
}

// The two certificate rows use cam01, which plays on the normal listener, so the certificate is
// all that differs.
INSTANTIATE_TEST_SUITE_P(
    Rows, LiveErrorTest,
    ::testing::Values(ErrorRow{"unknownDevice", "nosuch", "media", kZyErrorHttp, 404},
                      ErrorRow{"deniedUnauthorised", "denied401", "media", kZyErrorHttp, 401},
                      ErrorRow{"deniedForbidden", "denied403", "media", kZyErrorHttp, 403},
                      ErrorRow{"unsupportedCodec", "codec01", "media", kZyErrorUnsupported, kZySubCodec},
                      ErrorRow{"untrustedCertificate", "cam01", "untrusted", kZyErrorTls, kZySubTlsVerify},
                      ErrorRow{"certificateForAnotherHost", "cam01", "wrong_host", kZyErrorTls, kZySubTlsVerify},
                      ErrorRow{"hangingServer", "hang01", "media", kZyErrorConnect, kZySubConnect}),
    [](const ::testing::TestParamInfo<ErrorRow>& info) { return std::string(info.param.name); });

TEST_F(LivePlayerTest, redirectToPlainHttpFailsAsTlsAndSendsNothingInClear)
{
    Events events;
    LivePlayer live(events);
    ASSERT_EQ(live.start("insecure01"), 0);
    ASSERT_TRUE(events.waitState(kZyStateEnded, 5000));
    {
        auto guard = events.lock();
        ASSERT_EQ(events.errors.size(), 1u);
        EXPECT_EQ(events.errors[0].code, kZyErrorTls);
        EXPECT_EQ(events.errors[0].subCode, kZySubTlsVerify);
    }
    // The cloud's own count is asked, because the player's error alone would not show whether a
    // request had gone out in clear.
    EXPECT_EQ(mediaStats()["plain_requests"].size(), 0u) << mediaStats().toStyledString();
}

TEST_F(LivePlayerTest, refusedConnectionIsARetryableConnectFailure)
{
    ZyMediaConfig config;
    config.liveTemplate = "https://127.0.0.1:" + std::to_string(closedPort()) + "/media/live?device={device}";
    // Shorter than the 5 s wait below, so even an attempt that got no answer would be reported in
    // time.
    config.openTimeoutMs = 4000;
    zyMediaConfigure(config);
    Events events;
    LivePlayer live(events);
    ASSERT_EQ(live.start("cam01"), 0);
    ASSERT_TRUE(events.waitState(kZyStateEnded, 5000));
    auto guard = events.lock();
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].code, kZyErrorConnect);
    EXPECT_EQ(events.errors[0].subCode, kZySubConnect);
}

TEST_F(LivePlayerTest, lossOrStallMidStreamIsStreamLostThenEnded)
{
    struct Row {
        const char* device;
        // The least time from playing to ended. For stall01 the data stops about 2.7 s in and 3 s
        // of silence follow, 5.7 s in all; 4.5 s leaves about 1.2 s for the start-up, which is not
        // measured.
        std::chrono::milliseconds atLeastAfterPlaying;
    };
    // drop01 closes the connection after a few seconds; stall01 sends up to 3 s (0.3 s
    // ahead) and then keeps the connection silent for longer than the 3 s stall time-out.
    for (const Row& row : {Row{"drop01", std::chrono::milliseconds(0)}, Row{"stall01", std::chrono::milliseconds(4500)}}) {
        Events events;
        LivePlayer live(events);
        ASSERT_EQ(live.start(row.device), 0);
        ASSERT_TRUE(events.waitState(kZyStatePlaying, 3000)) << row.device;
        auto playing = Clock::now();
        ASSERT_TRUE(events.waitState(kZyStateEnded, 10000)) << row.device;
        EXPECT_GE(Clock::now() - playing, row.atLeastAfterPlaying) << row.device;
        auto guard = events.lock();
        ASSERT_EQ(events.errors.size(), 1u) << row.device;
        EXPECT_EQ(events.errors[0].code, kZyErrorStreamLost) << row.device;
        EXPECT_EQ(events.errors[0].subCode, kZySubStreamLost) << row.device;
        // A stall does not go back to buffering, and there is no idle state because nobody has
        // called stop.
        EXPECT_EQ(events.states, (std::vector<int>{1, 2, 3})) << row.device;
    }
}

TEST_F(LivePlayerTest, slowStartingDeviceStillPlays)
{
    Events events;
    LivePlayer live(events);
    auto started = Clock::now();
    ASSERT_EQ(live.start("slow01"), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 4000));
    // Shows that the device really was slow, so a quick start cannot pass for the case under test.
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(1400));
    auto guard = events.lock();
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(LivePlayerTest, stopGivesOneIdleStateAndNothingAfterwards)
{
    Events events;
    LivePlayer live(events);
    ASSERT_EQ(live.start("cam06"), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 3000));
    EXPECT_EQ(live.player->stop(), 0);
    // Counted as soon as stop returns: whatever arrives after this point fails the test.
    size_t after = events.eventCount();
    EXPECT_EQ(events.stateCount(kZyStateIdle), 1);
    // A second stop succeeds too, but must not report idle again.
    EXPECT_EQ(live.player->stop(), 0);
    // Long enough for a dozen pictures at 40 ms each, so a session still running would show
    // itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(events.eventCount(), after) << "no callback of a stopped session";
    EXPECT_EQ(events.stateCount(kZyStateIdle), 1);
    EXPECT_EQ(live.player->getConnectType(), -1);
}

TEST_F(LivePlayerTest, stopRightAfterStartGivesOneIdleState)
{
    Events events;
    LivePlayer live(events);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(live.start("cam07"), 0);
        // The stop comes while the connection may still be opening. The same player is used for
        // all five rounds, so each round must leave it ready to start again.
        live.player->stop();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto guard = events.lock();
    EXPECT_EQ(std::count(events.states.begin(), events.states.end(), 0), 5);
    EXPECT_EQ(events.states.back(), kZyStateIdle);
    // An opening broken off by stop is not reported as a failure.
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(LivePlayerTest, stopFromInsideTheFrameCallbackEndsTheSession)
{
    Events events;
    LivePlayer live(events);
    std::atomic<int> stops{0};
    std::atomic<size_t> countAfterStop{0};
    events.onFrame = [&](const Events::Frame&) {
        // The counter goes up with each picture but only the first one stops the player, so a
        // picture after the stop would make it 2.
        if (stops++ == 0) {
            live.player->stop();
            // Compared with the count at the end, so the idle state must already be logged when
            // stop returns.
            countAfterStop = events.eventCount();
        }
    };
    ASSERT_EQ(live.start("cam08"), 0);
    ASSERT_TRUE(events.waitState(kZyStateIdle, 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(stops.load(), 1) << "no picture after the stop";
    EXPECT_EQ(events.stateCount(kZyStateIdle), 1);
    EXPECT_EQ(events.eventCount(), countAfterStop.load());
}

TEST_F(LivePlayerTest, startFromInsideTheIdleCallbackStartsANewSession)
{
    Events events;
    LivePlayer live(events);
    std::atomic<int> restarts{0};
    // The first playing state stops the player, and the idle state that follows raises restarts to
    // 1 and starts it again. The second playing state finds 1 and lets the session run, which
    // gives 1, 2, 0, 1, 2.
    events.onState = [&](int state) {
        if (state == kZyStateIdle && restarts++ == 0) {
            EXPECT_EQ(live.start("cam09"), 0);
        }
        if (state == kZyStatePlaying && restarts.load() == 0)
            live.player->stop();
    };
    ASSERT_EQ(live.start("cam09"), 0);
    ASSERT_TRUE(events.waitFor([&] { return std::count(events.states.begin(), events.states.end(), 2) == 2; }, 5000));
    auto guard = events.lock();
    EXPECT_EQ(events.states, (std::vector<int>{1, 2, 0, 1, 2}));
}

TEST_F(LivePlayerTest, snapshotBeforeAnyPictureFailsThenWritesAJpegAtStreamSize)
{
    Events events;
    LivePlayer live(events);
    std::string path = tempPath("live.jpg");
    EXPECT_EQ(live.player->snapshot(path.c_str(), 0), kZyNoFrame);
    ZyYuvFrame frame;
    // Without a picture the call fails and leaves data null; the release after it has nothing to
    // give back and must do no harm.
    EXPECT_EQ(live.player->getVideoFrame(&frame, 0), kZyNoFrame);
    EXPECT_EQ(frame.data, nullptr);
    live.player->releaseVideoFrame();
    // The small stream is used, so the JPEG's 640 x 360 shows that it follows the stream and not a
    // fixed size.
    ASSERT_EQ(live.start("cam10", 1), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 3000));
    ASSERT_EQ(live.player->snapshot(path.c_str(), 0), 0);
    Probe p = probe(path);
    ASSERT_EQ(p.codecs, (std::vector<std::string>{"mjpeg"}));
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 360);
    // A picture is at hand by now, so only the missing folder can make this fail.
    EXPECT_EQ(live.player->snapshot("/nonexistent-folder/x.jpg", 0), kZyFileError);
}

TEST_F(LivePlayerTest, fiveSecondRecordingIsH264AndAacOfFiveSeconds)
{
    Events events;
    LivePlayer live(events);
    std::string path = tempPath("five.mp4");
    // Before the start there is nothing to record and no recording to stop, and each case has its
    // own code.
    EXPECT_EQ(live.player->startRecord(path.c_str()), kZyNotPlaying);
    EXPECT_EQ(live.player->stopRecord(), kZyNotRecording);
    ASSERT_EQ(live.start("cam11"), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 3000));
    ASSERT_EQ(live.player->startRecord(path.c_str()), 0);
    // One limit for both waits below, so a duration that stops growing ends the loops instead of
    // hanging the test.
    auto deadline = Clock::now() + std::chrono::seconds(9);
    // Looking at the file from 3 s on leaves about 2 s to probe and decode it. If that took
    // longer, the duration would be past 5200 ms when it is checked.
    while (live.player->getRecordDuration() < 3000 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Unfinished, as after a crash: what is written so far already plays.
    Probe partial = probe(path);
    EXPECT_EQ(partial.codecs, (std::vector<std::string>{"h264", "aac"}));
    // Decodes the growing file to its present end while the recording goes on.
    EXPECT_EQ(run("ffmpeg -v error -i '" + path + "' -f null - && echo ok"), "ok\n");
    while (live.player->getRecordDuration() < 5000 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int duration = live.player->getRecordDuration();
    EXPECT_GE(duration, 5000);
    EXPECT_LT(duration, 5200);
    EXPECT_EQ(live.player->stopRecord(), 0);
    Probe p = probe(path);
    EXPECT_EQ(p.codecs, (std::vector<std::string>{"h264", "aac"}));
    EXPECT_NEAR(p.duration, 5.0, 0.3);
}

TEST_F(LivePlayerTest, recordingAcrossAStreamLossStillClosesAPlayableFile)
{
    Events events;
    LivePlayer live(events);
    std::string path = tempPath("lost.mp4");
    events.onState = [&](int state) {
        if (state == kZyStateEnded) {
            // A result of 0 shows that the recording was still open: losing the stream does not
            // close it, stopRecord does.
            EXPECT_EQ(live.player->stopRecord(), 0) << "stopped from inside the state callback";
        }
    };
    ASSERT_EQ(live.start("drop01"), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 3000));
    ASSERT_EQ(live.player->startRecord(path.c_str()), 0);
    ASSERT_TRUE(events.waitState(kZyStateEnded, 8000));
    Probe p = probe(path);
    EXPECT_EQ(p.codecs, (std::vector<std::string>{"h264", "aac"}));
    // A low bound, because the device drops the connection after a few seconds and recording began
    // only once playing did.
    EXPECT_GT(p.duration, 0.5);
    std::string frames = run("ffmpeg -v error -i '" + path + "' -f null - && echo ok");
    EXPECT_EQ(frames, "ok\n") << "the file decodes to its end";
}

TEST_F(LivePlayerTest, destroyDuringTwentyFiveSessionsJoinsWithinASecondEach)
{
    // Taken before any player exists, so the differences below count the players' threads.
    const int baseline = threadCount();
    // The players keep plain pointers to these objects, whose addresses stay the same when the
    // vector grows because each is allocated on its own.
    std::vector<std::unique_ptr<Events>> events;
    std::vector<IZyLivePlayer*> players;
    for (int i = 0; i < 25; ++i) {
        events.push_back(std::make_unique<Events>());
        IZyLivePlayer* player = createZyLivePlayer();
        player->setCallback(events.back().get(), i);
        player->setExternalRender(true, true, events.back().get(), i);
        char device[8];
        // Gives cam01 to cam25, five characters and the end mark, which fit the eight bytes.
        std::snprintf(device, sizeof device, "cam%02d", i + 1);
        player->setDataSource(device, 0);
        ASSERT_EQ(player->start(), 0);
        players.push_back(player);
    }
    for (auto& e : events)
        EXPECT_TRUE(e->waitState(kZyStatePlaying, 15000));
    // Counted after all the waits, so that the 25 sessions run side by side.
    int playing = threadCount() - baseline;
    EXPECT_LE(playing, 2 * 25) << "at most two threads per player";
    // Taken by reference, so the destroy call clears the vector's own entry. Each call is timed by
    // itself while the players after it are still playing.
    for (IZyLivePlayer*& player : players) {
        auto started = Clock::now();
        destroyZyLivePlayer(&player);
        EXPECT_EQ(player, nullptr);
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
    }
    // The players' threads must have ended by the time destroy returns, not some time later; one
    // extra thread is allowed for.
    EXPECT_LE(threadCount(), baseline + 1);
    // No player was stopped first, so destroying a running one must itself report idle, exactly
    // once.
    for (auto& e : events)
        EXPECT_EQ(e->stateCount(kZyStateIdle), 1);
}
