// The audio output on the default device (a null sink that consumes sound in real time):
// the calls it refuses, the buffer it asks for, what a long buffer and a steady stream
// get, one server stream per output, and a writer racing restarts.

#include <atomic>
#include <chrono>
#include <thread>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "AudioPlay.h"
#include "AudioTestSupport.h"
#include "QtWait.h"

using audiotest::logCount;
using audiotest::tone;

namespace {

// The fields are channels, bits per sample and rate, in that order. tone() writes 16-bit samples,
// so the rate and channel count passed to it must match the format sent along with its bytes.
const AudioFormat_t kMono16k{1, 16, 16000};
const AudioFormat_t kStereo44k{2, 16, 44100};

}  // namespace

// Walks one output through its life: never started, started, stopped, stopped again. Each refusal
// is recognised by its own log text as well as by the false result, so a call refused for the
// wrong reason fails too.
TEST(AudioPlay, callsWithoutAStartedOutputOrDataAreRefusedWithTheirTexts)
{
    AudioPlay audio;
    const std::vector<char> pcm = tone(40, 16000, 1);
    const int length = static_cast<int>(pcm.size());

    // The captured log may already hold such lines from earlier tests, so every check compares a
    // count taken before the call with one taken after it.
    const size_t notInitialised = logCount("SendAudioFrame Audio output not initialized");
    EXPECT_FALSE(audio.SendAudioFrame(pcm.data(), length, kMono16k)) << "before any Start";
    EXPECT_EQ(logCount("SendAudioFrame Audio output not initialized"), notInitialised + 1);
    EXPECT_FALSE(audio.Stop()) << "nothing started yet";

    ASSERT_TRUE(audio.Start(kMono16k));
    const size_t invalid = logCount("SendAudioFrame Invalid audio frame data");
    EXPECT_FALSE(audio.SendAudioFrame(nullptr, length, kMono16k));
    EXPECT_FALSE(audio.SendAudioFrame(pcm.data(), 0, kMono16k));
    EXPECT_FALSE(audio.SendAudioFrame(pcm.data(), -5, kMono16k));
    EXPECT_EQ(logCount("SendAudioFrame Invalid audio frame data"), invalid + 3);
    EXPECT_TRUE(audio.SendAudioFrame(pcm.data(), length, kMono16k));

    // logCount() counts lines that contain the text, so this one short text covers the three
    // different lines that a successful Stop writes.
    const size_t stopLines = logCount("AudioPlay::Stop");
    EXPECT_TRUE(audio.Stop());
    EXPECT_EQ(logCount("AudioPlay::Stop"), stopLines + 3);
    EXPECT_FALSE(audio.Stop()) << "the second Stop";
    EXPECT_EQ(logCount("AudioPlay::Stop"), stopLines + 3) << "and it logs nothing";
    // A stopped output is refused with another text than one never started: it is reported by its
    // state, not as uninitialised.
    const size_t stopped = logCount("SendAudioFrame Audio output in invalid state: 2");
    EXPECT_FALSE(audio.SendAudioFrame(pcm.data(), length, kMono16k));
    EXPECT_EQ(logCount("SendAudioFrame Audio output in invalid state: 2"), stopped + 1);
}

TEST(AudioPlay, aFormatTheDeviceDoesNotTakeIsRejectedAndTheRunningOutputStays)
{
    AudioPlay audio;
    const std::vector<char> pcm = tone(40, 16000, 1);
    const int length = static_cast<int>(pcm.size());
    ASSERT_TRUE(audio.Start(kMono16k));
    const size_t rejected = logCount("default format not supported try to use nearest");
    // Twelve bits per sample is the format the device refuses; the channel count and rate are
    // those of the running output, so only the sample size can be the cause.
    EXPECT_FALSE(audio.Start(AudioFormat_t{1, 12, 16000}));
    EXPECT_EQ(logCount("default format not supported try to use nearest"), rejected + 1);
    EXPECT_TRUE(audio.SendAudioFrame(pcm.data(), length, kMono16k)) << "the previous output plays on";

    // As the controllers do it: Stop, then Start with the new header's format.
    ASSERT_TRUE(audio.Stop());
    // The same refusal after a Stop has no running output to fall back on, so sends fail until a
    // Start succeeds.
    EXPECT_FALSE(audio.Start(AudioFormat_t{1, 12, 16000}));
    EXPECT_FALSE(audio.SendAudioFrame(pcm.data(), length, kMono16k)) << "silent until a format it takes";
    ASSERT_TRUE(audio.Start(kMono16k));
    EXPECT_TRUE(audio.SendAudioFrame(pcm.data(), length, kMono16k));
}

TEST(AudioPlay, theOutputBufferHoldsHalfASecondCountingWholeBytesPerSample)
{
    struct Row {
        const char* shows;
        AudioFormat_t format;
        int bytes;
    };
    // Half a second is rate * channels * whole bytes per sample / 2. For 16-bit stereo at 44100 Hz
    // that is 44100 * 2 * 2 / 2 = 88200; for 12 bits, 12 / 8 gives 1 byte, so 8000 * 1 / 2 = 4000.
    const Row rows[] = {
        {"16-bit mono at 8000 Hz", {1, 16, 8000}, 8000},
        {"16-bit stereo at 44100 Hz", {2, 16, 44100}, 88200},
        {"8-bit mono at 8000 Hz", {1, 8, 8000}, 4000},
        {"12 bits count as one byte", {1, 12, 8000}, 4000},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AudioPlay::BufferBytes(row.format), row.bytes) << row.shows;
}

TEST(AudioPlay, twoSecondsInOneCallStopAtTheCapWhileFortyMillisecondChunksAllGoThrough)
{
    AudioPlay audio;
    ASSERT_TRUE(audio.Start(kMono16k));
    // 2000 ms at 16000 Hz are 32000 samples of two bytes, the 64000 in the log text below. The
    // half-second buffer holds 16000 of them, so one call cannot place them all without waiting
    // for the sink.
    const std::vector<char> twoSeconds = tone(2000, 16000, 1);
    const size_t partial = logCount("SendAudioFrame Audio frame partially written: ");
    const size_t ofWhole = logCount("/64000 bytes");
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(audio.SendAudioFrame(twoSeconds.data(), static_cast<int>(twoSeconds.size()), kMono16k));
    EXPECT_LT(timer.elapsed(), 1000) << "held for the cap, not for the whole buffer";
    EXPECT_EQ(logCount("SendAudioFrame Audio frame partially written: "), partial + 1);
    EXPECT_EQ(logCount("/64000 bytes"), ofWhole + 1);

    // Start afresh, then three seconds as a stream hands them over, a 40 ms buffer every
    // 40 ms, on a sink that consumes like a sound card. The null sink starts taking sound
    // only some 0.7 s after the buffer is full (a sound card starts at once), so the count
    // begins after two seconds of the same stream.
    audiotest::SmoothSink smooth;
    ASSERT_TRUE(smooth.running());
    ASSERT_TRUE(audio.Stop());
    ASSERT_TRUE(audio.Start(kMono16k));
    const std::vector<char> chunk = tone(40, 16000, 1);
    const int length = static_cast<int>(chunk.size());
    int refused = 0;
    // Every chunk is timed from this one start point, so a slow send or a late wake-up does not
    // push back the chunks after it.
    const auto start = std::chrono::steady_clock::now();
    // 50 chunks of 40 ms are the two seconds of warm-up and 75 more are the three seconds that
    // count.
    for (int i = 0; i < 50 + 75; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * i));
        const bool written = audio.SendAudioFrame(chunk.data(), length, kMono16k);
        refused += i >= 50 && !written;
    }
    EXPECT_EQ(refused, 0);
}

TEST(AudioPlay, aNewAudioHeaderLeavesOneStreamOnTheServer)
{
    // Streams of earlier tests may still be closing on the server, and one of them would spoil the
    // counts below.
    ASSERT_TRUE(testsupport::waitUntil([] { return audiotest::streamsOfThisProcess() == 0; }, 5000));
    {
        AudioPlay audio;
        const std::vector<char> mono = tone(40, 16000, 1);
        const std::vector<char> stereo = tone(40, 44100, 2);
        ASSERT_TRUE(audio.Start(kMono16k));
        EXPECT_TRUE(audio.SendAudioFrame(mono.data(), static_cast<int>(mono.size()), kMono16k));
        EXPECT_TRUE(testsupport::waitUntil([] { return audiotest::streamsOfThisProcess() == 1; }, 5000));
        ASSERT_TRUE(audio.Stop());
        ASSERT_TRUE(audio.Start(kStereo44k));
        EXPECT_TRUE(audio.SendAudioFrame(stereo.data(), static_cast<int>(stereo.size()), kStereo44k));
        EXPECT_TRUE(testsupport::waitUntil([] { return audiotest::streamsOfThisProcess() == 1; }, 5000));
        // The wait above ends as soon as one stream is listed, which could be the old one just
        // before the new one appears. A second look after a pause tells the two cases apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(audiotest::streamsOfThisProcess(), 1) << "the old output's stream is gone";
    }
    EXPECT_TRUE(testsupport::waitUntil([] { return audiotest::streamsOfThisProcess() == 0; }, 5000))
        << "deleting the output ends its stream";
}

TEST(AudioPlay, aWriterRacingTwoHundredRestartsNeverMeetsAHalfReplacedOutput)
{
    AudioPlay audio;
    ASSERT_TRUE(audio.Start(kMono16k));
    std::atomic<bool> done{false};
    std::atomic<int> written{0};
    // The writer keeps sending mono at 16000 Hz even while the stereo output is the current one,
    // and only sends that return true add to the count.
    std::thread writer([&] {
        const std::vector<char> chunk = tone(10, 16000, 1);
        while (!done.load())
            written += audio.SendAudioFrame(chunk.data(), static_cast<int>(chunk.size()), kMono16k);
    });
    for (int i = 0; i < 200; ++i) {
        audio.Stop();
        // Even rounds start stereo and odd ones mono, so the format changes on every restart and
        // the last round, 199, ends on mono.
        ASSERT_TRUE(audio.Start(i % 2 ? kMono16k : kStereo44k));
    }
    // The flag must be set before the join, since the writer's loop has no other end.
    done = true;
    writer.join();
    EXPECT_GT(written.load(), 0);
}
