// A live stream's sound through AudioPlay, wired as a play controller wires it, while the
// sound server stops consuming for three seconds: pictures keep their rate (the sound
// waits on its own thread, at most 100 ms per buffer), and sound flows again once the
// sink resumes. The sink is shared, so this program runs alone.

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AudioPlay.h"
#include "ChildProcess.h"
#include "MediaSetup.h"
#include "TestCloud.h"
#include "zymedia/ZyMedia.h"

namespace {

using Clock = std::chrono::steady_clock;

// Stands in for a play controller: it passes sound on to AudioPlay and notes when each picture
// arrived and when each sound write ended. The test reads those times afterwards and counts them
// per time window.
class LiveSound final : public IZyPlayerCallback, public IZyPlayerExternalRenderCallback {
public:
    void onError(ZyPlayerError error, int index) override { ++errors; }
    void onPlayerStateChange(int state, int index) override {}
    void onVideoFrameUpdate(int width, int height, int64_t ms, int index) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        frames.push_back(Clock::now());
    }
    void onAudioHeader(int bits, int rate, int channels, int index) override
    {
        audio.Stop();
        // The format is kept because onAudioData() gets bare bytes and has to send the format
        // along with them.
        format = AudioFormat_t{channels, bits, rate};
        audio.Start(format);
    }
    bool onAudioData(const uint8_t* data, int length, int64_t ms, int index) override
    {
        // The send may wait for the sink, so it runs before the lock is taken; holding the mutex
        // here would stall onVideoFrameUpdate() and spoil the picture rate being measured. The
        // time noted is that of the send's return.
        const bool ok = audio.SendAudioFrame(reinterpret_cast<const char*>(data), length, format);
        std::lock_guard<std::mutex> lock(mutex);
        writes.push_back({Clock::now(), ok});
        return true;
    }

    // The window includes its start and excludes its end, so a picture on the border of two
    // adjoining windows is counted once.
    int framesBetween(Clock::time_point from, Clock::time_point to)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (Clock::time_point at : frames)
            n += at >= from && at < to;
        return n;
    }
    int writesBetween(Clock::time_point from, Clock::time_point to, bool ok)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const auto& write : writes)
            n += write.at >= from && write.at < to && write.ok == ok;
        return n;
    }

    AudioPlay audio;
    AudioFormat_t format;
    std::atomic<int> errors{0};

private:
    struct Write {
        Clock::time_point at;
        bool ok;
    };
    // Guards frames and writes, which the callbacks fill while the test is counting.
    std::mutex mutex;
    std::vector<Clock::time_point> frames;
    std::vector<Write> writes;
};

// The shell prints ok only if pactl succeeded, so empty output means the sink was not switched.
bool suspendSink(bool suspended)
{
    return !testsupport::commandOutput(std::string("pactl suspend-sink @DEFAULT_SINK@ ") + (suspended ? "1" : "0")
                                       + " && echo ok")
                .empty();
}

}  // namespace

TEST(AudioSlowSink, picturesKeepTheirRateWhileTheSinkIsSuspendedAndSoundRecoversAfter)
{
    std::string error;
    auto cloud = testsupport::startMediaCloud(&error);
    ASSERT_TRUE(cloud) << error;

    LiveSound sound;
    IZyLivePlayer* player = createZyLivePlayer();
    player->setCallback(&sound, 0);
    player->setExternalRender(true, true, &sound, 0);
    player->setDataSource("cam01", 1);
    ASSERT_EQ(player->start(), 0);
    // Past the start-up burst and the sink's own start, with sound flowing: more than ten
    // buffers taken within the last second.
    const auto started = Clock::now();
    // Counts only successful writes of the last second, and not before two seconds have passed, so
    // an early burst alone does not satisfy it.
    auto flowing = [&] {
        const auto now = Clock::now();
        return now - started > std::chrono::seconds(2)
               && sound.writesBetween(now - std::chrono::seconds(1), now, true) > 10;
    };
    while (!flowing() && Clock::now() - started < std::chrono::seconds(15))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(flowing()) << "no sound flows";

    ASSERT_TRUE(suspendSink(true));
    // Taken after the suspend has succeeded, as the end is taken before the resume is asked for,
    // so the measured window lies wholly inside the suspension.
    const auto suspended = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto resumed = Clock::now();
    ASSERT_TRUE(suspendSink(false));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto end = Clock::now();
    // The player holds a pointer to sound, so it goes first, while the callbacks still have an
    // object to reach.
    destroyZyLivePlayer(&player);

    const int frames = sound.framesBetween(suspended, resumed);
    const double seconds = std::chrono::duration<double>(resumed - suspended).count();
    // Five percent of 25 is 1.25, so a window of exactly 3 s passes with 72 to 78 pictures.
    EXPECT_NEAR(frames / seconds, 25.0, 25.0 * 0.05) << frames << " pictures in " << seconds << " s";
    EXPECT_GT(sound.writesBetween(suspended, resumed, false), 0) << "the suspended sink took no sound";
    // The first second after the resume is left out as recovery time; more than ten good writes
    // must fall in the second or so that remains.
    EXPECT_GT(sound.writesBetween(resumed + std::chrono::seconds(1), end, true), 10) << "sound flows again";
    EXPECT_EQ(sound.errors.load(), 0);
}
