// Live players at both stream sizes for a while: pictures per second per player, process CPU
// per stream, time to the first picture, resident memory per player and thread count.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "MediaSetup.h"
#include "TestCloud.h"
#include "zymedia/ZyMedia.h"

namespace {

using Clock = std::chrono::steady_clock;

// Collects one player's callbacks while runSize sleeps and reads the totals from its own thread,
// which is why the fields are atomic. It must outlive the player that holds its address.
class Counter final : public IZyPlayerCallback, public IZyPlayerExternalRenderCallback {
public:
    void onError(ZyPlayerError error, int index) override { ++errors; }
    void onPlayerStateChange(int state, int index) override {}
    void onRenderedFirstFrame(int ms, int index) override { firstFrameMs = ms; }
    void onVideoFrameUpdate(int width, int height, int64_t ms, int index) override { ++frames; }
    bool onAudioData(const uint8_t* data, int length, int64_t ms, int index) override { return true; }
    std::atomic<int64_t> frames{0};
    // Stays -1 until the first picture; the wait in runSize tests for a negative value.
    std::atomic<int> firstFrameMs{-1};
    std::atomic<int> errors{0};
};

// User plus system time of the whole process, all threads included. The total runs from process
// start, so only the difference of two calls measures a window.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Rounds to the nearest rank in a sorted copy. With 25 values, p 0.95 gives 0.95 * 24 + 0.5 =
// 23.3, so index 23, the second largest.
int percentile(std::vector<int> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    size_t at = static_cast<size_t>(p * (values.size() - 1) + 0.5);
    return values[at];
}

// Needs at least one player, as the per-player figures divide by the count.
void runSize(int stream, const char* label, int players, int seconds)
{
    // Taken before any player exists, so the later differences cover what the players add.
    const long rssBefore = testsupport::residentKb();
    const int threadsBefore = testsupport::threadCount();
    // Held by pointer so that each Counter keeps its address while the vector grows.
    std::vector<std::unique_ptr<Counter>> counters;
    std::vector<IZyLivePlayer*> live;
    for (int i = 0; i < players; ++i) {
        counters.push_back(std::make_unique<Counter>());
        IZyLivePlayer* player = createZyLivePlayer();
        player->setCallback(counters.back().get(), i);
        player->setExternalRender(true, true, counters.back().get(), i);
        char device[8];
        // Numbers run from cam01 to cam30, then repeat: player 30 gets cam01 again.
        std::snprintf(device, sizeof device, "cam%02d", i % 30 + 1);
        player->setDataSource(device, stream);
        player->start();
        live.push_back(player);
    }
    // Wait for every first picture (bounded), then measure over the window.
    auto deadline = Clock::now() + std::chrono::seconds(20);
    // The 20 s are shared by all players; after that the measurement goes ahead even if some have
    // no picture.
    while (Clock::now() < deadline
           && std::any_of(counters.begin(), counters.end(), [](auto& c) { return c->firstFrameMs.load() < 0; }))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Pictures counted before the window are subtracted later: 1,600 at the end less 100 here over
    // 60 s is 25 per second.
    std::vector<int64_t> startFrames;
    for (auto& c : counters)
        startFrames.push_back(c->frames.load());
    const double cpuStart = cpuSeconds();
    const auto wallStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // The sleep can overrun, so rates divide by the time really elapsed.
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    const double cpu = cpuSeconds() - cpuStart;
    const long rssDuring = testsupport::residentKb();
    const int threadsDuring = testsupport::threadCount();
    double total = 0;
    // Starts above any real rate, so the first player replaces it.
    double lowest = 1e9;
    std::vector<int> firstFrames;
    int errors = 0;
    for (size_t i = 0; i < counters.size(); ++i) {
        double fps = (counters[i]->frames.load() - startFrames[i]) / wall;
        total += fps;
        lowest = std::min(lowest, fps);
        // A player without a picture adds -1, which sorts first and pulls the percentiles down.
        firstFrames.push_back(counters[i]->firstFrameMs.load());
        errors += counters[i]->errors.load();
    }
    auto destroyStart = Clock::now();
    // The players go before their counters, which live until the function returns.
    for (IZyLivePlayer*& player : live)
        destroyZyLivePlayer(&player);
    double destroyMs = std::chrono::duration<double, std::milli>(Clock::now() - destroyStart).count();
    std::printf("%s: %d players, %.0f s\n", label, players, wall);
    std::printf("  pictures per second per player: mean %.2f, lowest %.2f (stream rate 25)\n", total / players,
                lowest);
    // Can pass 100 %: 90 CPU seconds over a 60 s window is 150 %, or 6 % for each of 25 streams.
    std::printf("  process CPU: %.1f %% of one core in all, %.2f %% per stream\n", 100 * cpu / wall,
                100 * cpu / wall / players);
    std::printf("  first picture: p50 %d ms, p95 %d ms\n", percentile(firstFrames, 0.5),
                percentile(firstFrames, 0.95));
    std::printf("  resident memory: %.1f MB more in all, %.2f MB per player\n", (rssDuring - rssBefore) / 1024.0,
                (rssDuring - rssBefore) / 1024.0 / players);
    std::printf("  threads: %d more while playing (%.1f per player)\n", threadsDuring - threadsBefore,
                static_cast<double>(threadsDuring - threadsBefore) / players);
    std::printf("  errors: %d; destroying all took %.0f ms\n", errors, destroyMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    int players = argc > 2 ? std::atoi(argv[2]) : 25;
    std::string error;
    // Held until main returns, so it spans both runs.
    auto cloud = testsupport::startMediaCloud(&error);
    if (!cloud) {
        std::fprintf(stderr, "test cloud: %s\n", error.c_str());
        return 1;
    }
    runSize(1, "smooth stream (640x360)", players, seconds);
    runSize(0, "high-definition stream (1280x720)", players, seconds);
    return 0;
}
