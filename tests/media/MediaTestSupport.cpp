#include "MediaTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "MediaSetup.h"
#include "TempHome.h"

namespace mediatest {

namespace {

Json::Value g_info;
std::string g_tempDir;

void removeTempDir()
{
    testsupport::removeTree(g_tempDir);
}

}  // namespace

testsupport::TestCloud& cloud()
{
    return testsupport::programMediaCloud();
}

const Json::Value& mediaInfo()
{
    if (g_info.isNull())
        g_info = cloud().controlGet("/control/media/info");
    return g_info;
}

std::string mediaFile(const std::string& name)
{
    return mediaInfo()["dir"].asString() + "/" + name;
}

Json::Value mediaStats()
{
    return cloud().controlGet("/control/media/stats");
}

void configure(const std::string& liveListener)
{
    testsupport::configureMedia(cloud(), liveListener);
}

int closedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

std::string run(const std::string& command)
{
    return testsupport::commandOutput(command);
}

std::string tempPath(const std::string& name)
{
    if (g_tempDir.empty()) {
        g_tempDir = testsupport::makeTempDir("zymedia-test-");
        std::atexit(removeTempDir);
    }
    return g_tempDir + "/" + name;
}

void Events::note(const std::string& what)
{
    order.push_back(what);
}

void Events::onError(ZyPlayerError error, int index)
{
    {
        auto guard = lock();
        errors.push_back(error);
        note("error " + std::to_string(error.code) + "/" + std::to_string(error.subCode));
    }
    m_changed.notify_all();
}

void Events::onPlayerStateChange(int state, int index)
{
    {
        auto guard = lock();
        states.push_back(state);
        note("state " + std::to_string(state));
    }
    m_changed.notify_all();
    if (onState)
        onState(state);
}

void Events::onRenderedFirstFrame(int ms, int index)
{
    {
        auto guard = lock();
        firstFrameMs = ms;
        note("first");
    }
    m_changed.notify_all();
}

void Events::onVideoSizeChanged(int width, int height, int index)
{
    auto guard = lock();
    note("size");
}

void Events::onSeekComplete(int64_t positionMs, int index)
{
    {
        auto guard = lock();
        seeks.push_back(positionMs);
        note("seek");
    }
    m_changed.notify_all();
}

void Events::onVodCompletion(int index)
{
    {
        auto guard = lock();
        ++completions;
        note("completion");
    }
    m_changed.notify_all();
}

void Events::onVideoFrameUpdate(int width, int height, int64_t ms, int index)
{
    Frame frame{width, height, ms, std::chrono::steady_clock::now()};
    {
        auto guard = lock();
        frames.push_back(frame);
        if (frames.size() == 1)
            note("frame");
    }
    m_changed.notify_all();
    if (onFrame)
        onFrame(frame);
}

void Events::onAudioHeader(int bits, int rate, int channels, int index)
{
    {
        auto guard = lock();
        headers.push_back({bits, rate, channels, static_cast<int>(chunks.size())});
        note("audio header");
    }
    m_changed.notify_all();
}

bool Events::onAudioData(const uint8_t* data, int length, int64_t ms, int index)
{
    {
        auto guard = lock();
        chunks.push_back({length, ms});
    }
    m_changed.notify_all();
    if (onAudio)
        onAudio();
    return true;
}

bool Events::waitFor(const std::function<bool()>& predicate, int timeoutMs)
{
    auto guard = lock();
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), predicate);
}

bool Events::waitState(int state, int timeoutMs)
{
    return waitFor([&] { return std::find(states.begin(), states.end(), state) != states.end(); }, timeoutMs);
}

int Events::stateCount(int state)
{
    auto guard = lock();
    return static_cast<int>(std::count(states.begin(), states.end(), state));
}

size_t Events::eventCount()
{
    auto guard = lock();
    return order.size() + frames.size() + chunks.size();
}

std::vector<std::string> Events::log()
{
    auto guard = lock();
    return order;
}

void Events::clear()
{
    auto guard = lock();
    states.clear();
    errors.clear();
    frames.clear();
    chunks.clear();
    headers.clear();
    seeks.clear();
    order.clear();
    firstFrameMs = -1;
    completions = 0;
}

}  // namespace mediatest
