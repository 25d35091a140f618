// The live stream's picture rate, on a quiet machine (this program runs alone).
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"

using namespace mediatest;

TEST(LiveRateTest, picturesComeAtTheStreamRateWithinFivePercentOverTenSeconds)
{
    configure();
    Events events;
    IZyLivePlayer* player = createZyLivePlayer();
    player->setCallback(&events, 0);
    player->setExternalRender(true, false, &events, 0);
    player->setDataSource("cam12", 0);
    ASSERT_EQ(player->start(), 0);
    ASSERT_TRUE(events.waitState(kZyStatePlaying, 2000));
    // Counted after the start-up burst the server sends ahead of time.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    size_t before;
    {
        auto guard = events.lock();
        before = events.frames.size();
    }
    std::this_thread::sleep_for(std::chrono::seconds(10));
    size_t count;
    {
        auto guard = events.lock();
        count = events.frames.size() - before;
    }
    destroyZyLivePlayer(&player);
    EXPECT_NEAR(static_cast<double>(count), 250.0, 12.5);
}
