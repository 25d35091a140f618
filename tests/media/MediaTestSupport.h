#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <json/json.h>

#include "MediaSetup.h"
#include "TestCloud.h"
#include "zymedia/ZyMedia.h"

namespace mediatest {

// The program's test cloud with its media made: started on first use, shared by the
// program's tests (they run one after another), stopped at exit.
testsupport::TestCloud& cloud();
// GET /control/media/info: cache folder, files, recordings.
const Json::Value& mediaInfo();
std::string mediaFile(const std::string& name);
Json::Value mediaStats();

// zymedia configured from this program's cloud (testsupport::configureMedia).
void configure(const std::string& liveListener = "media");
// A loopback port on which nothing listens.
int closedPort();

// Runs a command; its standard output, or empty on failure.
std::string run(const std::string& command);
// ffprobe's view of a file (testsupport::probe).
using testsupport::Probe;
using testsupport::probe;
std::string tempPath(const std::string& name);

// Everything a player reports, in order, for checks from the test thread. Handlers may be
// given extra work (hooks) that runs on the library's thread inside the callback.
class Events final : public IZyPlayerCallback, public IZyPlayerExternalRenderCallback {
public:
    struct Frame {
        int width;
        int height;
        int64_t ms;
        std::chrono::steady_clock::time_point at;
    };
    struct Chunk {
        int length;
        int64_t ms;
    };

    void onError(ZyPlayerError error, int index) override;
    void onPlayerStateChange(int state, int index) override;
    void onRenderedFirstFrame(int ms, int index) override;
    void onVideoSizeChanged(int width, int height, int index) override;
    void onSeekComplete(int64_t positionMs, int index) override;
    void onVodCompletion(int index) override;
    void onVideoFrameUpdate(int width, int height, int64_t ms, int index) override;
    void onAudioHeader(int bits, int rate, int channels, int index) override;
    bool onAudioData(const uint8_t* data, int length, int64_t ms, int index) override;

    // Waits (bounded) until the predicate holds over the events; true when it did.
    bool waitFor(const std::function<bool()>& predicate, int timeoutMs);
    bool waitState(int state, int timeoutMs);
    int stateCount(int state);
    size_t eventCount();
    std::vector<std::string> log();
    void clear();

    // Guarded by lock(); read them with it held.
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(m_mutex); }
    std::vector<int> states;
    std::vector<ZyPlayerError> errors;
    std::vector<Frame> frames;
    std::vector<Chunk> chunks;
    std::vector<std::vector<int>> headers;
    std::vector<int64_t> seeks;
    int firstFrameMs = -1;
    int completions = 0;
    std::vector<std::string> order;

    // Hooks, set before start; run on the library's threads.
    std::function<void(int state)> onState;
    std::function<void(const Frame&)> onFrame;
    std::function<void()> onAudio;

private:
    void note(const std::string& what);
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

using testsupport::threadCount;

}  // namespace mediatest
