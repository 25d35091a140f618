// The intercom: generated sound (libavdevice's lavfi input) sent to the test cloud's talk sink.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"

using namespace mediatest;

namespace {

// Talks to the test cloud through the intercom and judges each talk by the callbacks it brings.
// TalkEvents writes callbacks down as short names in one list, so a test can wait for a name or
// show that it never came. The fixture configures the media library, makes an intercom and gives
// it that collector. Callbacks may come on other threads, so the lists are read under the
// collector's mutex.
class TalkEvents final : public IZyLiveIntercomCallback {
public:
    void onIntercomError(ZyPlayerError error, int index) override
    {
        // The error and its name go in under one lock, so whoever sees "error" also finds the
        // entry in errors. Calling add() here would lock the same non-recursive mutex twice.
        std::lock_guard<std::mutex> lock(mutex);
        errors.push_back(error);
        order.push_back("error");
    }
    void onTalkReady(int index) override { add("ready"); }
    void onRecorderStart(int index) override { add("recorder start"); }
    void onRecorderEnd(int index) override { add("recorder end"); }
    void onTalkEnd(int64_t bytes, int index) override
    {
        // Stored before "end" is logged, so a test that has waited for "end" reads the final
        // count.
        received = bytes;
        add("end");
    }
    // Looks every 10 ms, so 1000 ms gives at most 100 looks, and 0 gives none. The whole history
    // is searched: an event from before the call counts, and two waits in a row prove nothing
    // about order. The lock is dropped before the sleep to let callbacks in.
    bool waitFor(const std::string& what, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (std::find(order.begin(), order.end(), what) != order.end())
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void add(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(what);
    }
    std::mutex mutex;
    std::vector<std::string> order;
    std::vector<ZyPlayerError> errors;
    std::atomic<int64_t> received{-2};
};

class IntercomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        configure();
        intercom = createZyLiveIntercom(ZyIntercomConfig{16, 8000, 1, 1});
        intercom->setCallback(&events, 3);
    }
    // Runs before the fixture's members are destroyed, so the intercom is gone before the
    // collector it reports to.
    void TearDown() override { destroyZyLiveIntercom(&intercom); }
    IZyLiveIntercom* intercom = nullptr;
    TalkEvents events;
};

}  // namespace

TEST_F(IntercomTest, talkSendsRealTimePcmThatTheSinkCounts)
{
    ASSERT_EQ(intercom->startTalk("cam01"), 0);
    ASSERT_TRUE(events.waitFor("ready", 4000));
    ASSERT_TRUE(events.waitFor("recorder start", 1000));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(intercom->stopTalk(), 0);
    ASSERT_TRUE(events.waitFor("end", 2000));
    EXPECT_TRUE(events.waitFor("recorder end", 1000));
    int64_t sink = mediaStats()["talk_bytes"]["cam01"].asInt64();
    EXPECT_EQ(events.received.load(), sink) << "the sink's answer carries its count";
    // 8 kHz mono 16-bit is 16000 bytes a second, sent at the pace it is captured.
    EXPECT_GT(sink, 16000 * 3 / 2);
    // Two seconds make about 32000 bytes, between the bounds of 24000 and 64000. Generated sound
    // sent without pacing would pass the upper one.
    EXPECT_LT(sink, 16000 * 4);
    std::lock_guard<std::mutex> lock(events.mutex);
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(IntercomTest, stopTalkFromInsideTheReadyCallbackEndsTheTalk)
{
    struct StopOnReady final : public IZyLiveIntercomCallback {
        void onIntercomError(ZyPlayerError error, int index) override { events->onIntercomError(error, index); }
        void onTalkReady(int index) override
        {
            events->onTalkReady(index);
            // Called from within the callback: a stopTalk that waited for this callback to return
            // would hang here.
            EXPECT_EQ(intercom->stopTalk(), 0);
        }
        void onRecorderEnd(int index) override { events->onRecorderEnd(index); }
        void onTalkEnd(int64_t bytes, int index) override { events->onTalkEnd(bytes, index); }
        TalkEvents* events = nullptr;
        IZyLiveIntercom* intercom = nullptr;
    } handler;
    handler.events = &events;
    handler.intercom = intercom;
    intercom->setCallback(&handler, 3);
    ASSERT_EQ(intercom->startTalk("cam02"), 0);
    ASSERT_TRUE(events.waitFor("ready", 4000));
    EXPECT_TRUE(events.waitFor("recorder end", 2000));
    EXPECT_TRUE(events.waitFor("end", 2000));
    std::lock_guard<std::mutex> lock(events.mutex);
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(IntercomTest, unknownDeviceIsReported)
{
    // The start itself succeeds; the cloud's refusal comes later, through the error callback.
    ASSERT_EQ(intercom->startTalk("nosuch"), 0);
    ASSERT_TRUE(events.waitFor("error", 4000));
    std::lock_guard<std::mutex> lock(events.mutex);
    EXPECT_EQ(events.errors[0].code, kZyErrorHttp);
    EXPECT_EQ(events.errors[0].subCode, 404);
    EXPECT_EQ(std::find(events.order.begin(), events.order.end(), "ready"), events.order.end());
}

TEST_F(IntercomTest, untrustedOrMisnamedCertificateIsReported)
{
    for (const char* listener : {"untrusted", "wrong_host"}) {
        configure(listener);
        // Each listener gets its own collector and intercom, so the first round's error cannot
        // satisfy the second round.
        TalkEvents talkEvents;
        IZyLiveIntercom* talk = createZyLiveIntercom(ZyIntercomConfig{16, 8000, 1, 1});
        talk->setCallback(&talkEvents, 3);
        ASSERT_EQ(talk->startTalk("cam01"), 0) << listener;
        EXPECT_TRUE(talkEvents.waitFor("error", 4000)) << listener;
        // Destroyed before the lock is taken, since a callback still under way needs the same
        // mutex.
        destroyZyLiveIntercom(&talk);
        std::lock_guard<std::mutex> lock(talkEvents.mutex);
        ASSERT_FALSE(talkEvents.errors.empty()) << listener;
        EXPECT_EQ(talkEvents.errors[0].code, kZyErrorTls) << listener;
        EXPECT_EQ(talkEvents.errors[0].subCode, kZySubTlsVerify) << listener;
        EXPECT_EQ(std::find(talkEvents.order.begin(), talkEvents.order.end(), "ready"), talkEvents.order.end())
            << listener;
    }
}

TEST_F(IntercomTest, missingMicrophoneIsReported)
{
    ZyMediaConfig config;
    config.talkTemplate = cloud().url("media", "/media/talk?device={device}");
    config.caFile = cloud().caPath();
    // The address and certificate file are good, so only opening this input can fail.
    config.captureFormat = "no-such-input";
    zyMediaConfigure(config);
    ASSERT_EQ(intercom->startTalk("cam01"), 0);
    ASSERT_TRUE(events.waitFor("error", 4000));
    std::lock_guard<std::mutex> lock(events.mutex);
    EXPECT_EQ(events.errors[0].code, kZyErrorCapture);
}

TEST_F(IntercomTest, unsupportedFormatAndMissingAddressAreRefused)
{
    IZyLiveIntercom* other = createZyLiveIntercom(ZyIntercomConfig{8, 8000, 1, 1});
    // The 8-bit format is refused when the talk starts, not when the intercom is made.
    EXPECT_EQ(other->startTalk("cam01"), kZyBadArgument);
    destroyZyLiveIntercom(&other);
    EXPECT_EQ(other, nullptr);
    zyMediaConfigure(ZyMediaConfig());
    EXPECT_EQ(intercom->startTalk("cam01"), kZyNotConfigured);
    // With no talk running, a stop still counts as success.
    EXPECT_EQ(intercom->stopTalk(), 0);
}
