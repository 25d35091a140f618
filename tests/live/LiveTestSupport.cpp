#include "LiveTestSupport.h"

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>

#include "CloudSession.h"
#include "ConfigMgr.h"
#include "LogCapture.h"
#include "harnet/IotAsyncManager.h"

namespace livetest {

namespace {

bool g_signedIn = false;

// The SDK's transfer loop stops before the process ends, so no SDK thread still works
// while it does.
class SdkEnvironment final : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (g_signedIn)
            IotAsyncManager::getInstance()->deInit();
        g_signedIn = false;
    }
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new SdkEnvironment);

}  // namespace

testsupport::TestCloud& cloud()
{
    return testsupport::programMediaCloud();
}

void signIn(const std::string& account, const Json::Value& devices)
{
    Json::Value scenario;
    scenario["devices"][account] = devices;
    cloud().loadScenario(scenario);
    if (g_signedIn)
        return;
    IotAsyncManager::getInstance()->init();
    std::string error;
    ASSERT_FALSE(channeltest::signInToCloud(cloud(), account, &error).empty()) << error;
    g_signedIn = true;
}

qint64 TestClock::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
               .count()
        + m_nOffsetMs.load();
}

LiveMediaSeams_t realMedia(TestClock& clock)
{
    LiveMediaSeams_t seams = LiveMediaSeams_t::Zymedia();
    seams.monotonicMs = [&clock] { return clock.now(); };
    return seams;
}

Signals::Signals(BL_LivePlayControl& c)
    : status(&c, &BL_LivePlayControl::sig_LivePlayStatus),
      error(&c, &BL_LivePlayControl::sig_LivePlayError),
      firstFrame(&c, &BL_LivePlayControl::sig_LiveFirstFrameArrived),
      reconn(&c, &BL_LivePlayControl::sig_LiveReConn),
      snapshot(&c, &BL_LivePlayControl::sig_LiveSnapShotStatus),
      record(&c, &BL_LivePlayControl::sig_LiveRecordStatus),
      mute(&c, &BL_LivePlayControl::sig_LiveMuteStatus),
      intercom(&c, &BL_LivePlayControl::sig_LiveInterComStatus),
      intercomError(&c, &BL_LivePlayControl::sig_LiveInterComError),
      streamType(&c, &BL_LivePlayControl::sig_LiveStreamTypeStatus),
      refreshBar(&c, &BL_LivePlayControl::sig_refreshLiveBar),
      masking(&c, &BL_LivePlayControl::sig_OneClickMaskingStatus),
      ptzStatus(&c, &BL_LivePlayControl::sig_PTZ_Status),
      ptzSpeed(&c, &BL_LivePlayControl::sig_Ptz_Speed_Status),
      remainConn(&c, &BL_LivePlayControl::sig_RemainConnNumStatus)
{
}

int Signals::lastState(const QString& sIotId) const
{
    for (int i = status.size() - 1; i >= 0; --i)
        if (status.at(i).at(0).toString() == sIotId)
            return status.at(i).at(1).toInt();
    return -1;
}

bool Signals::waitState(const QString& sIotId, int state, int timeoutMs) const
{
    return waitUntil([&] { return lastState(sIotId) == state; }, timeoutMs);
}

int Signals::countFor(const QSignalSpy& spy, const QVariant& first) const
{
    int n = 0;
    for (const QList<QVariant>& emission : spy)
        n += emission.at(0) == first;
    return n;
}

namespace {

Json::Value stats(const testsupport::TestCloud& in)
{
    return in.controlGet("/control/media/stats");
}

}  // namespace

int liveSessions(const std::string& device, const testsupport::TestCloud& in)
{
    return stats(in)["live_sessions"].get(device, 0).asInt();
}

int liveOpen(const std::string& device, const testsupport::TestCloud& in)
{
    return stats(in)["live_open"].get(device, 0).asInt();
}

int openLiveConnections(const testsupport::TestCloud& in)
{
    // The answer is held: a loop over a member of the temporary would read freed memory.
    const Json::Value open = stats(in)["live_open"];
    int n = 0;
    for (const Json::Value& count : open)
        n += count.asInt();
    return n;
}

long long talkBytes(const std::string& device, const testsupport::TestCloud& in)
{
    return stats(in)["talk_bytes"].get(device, 0).asInt64();
}

void settle(int ms)
{
    waitUntil([] { return false; }, ms);
}

int brightness(const QImage& image, const QRect& area)
{
    long long sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            sum += c.red() + c.green() + c.blue();
            ++n;
        }
    return n ? static_cast<int>(sum / (3 * n)) : 0;
}

bool differs(const QImage& a, const QImage& b, const QRect& cell)
{
    const QRect inner = cell.adjusted(4, 4, -4, -4);
    for (int y = inner.top(); y <= inner.bottom(); y += 2)
        for (int x = inner.left(); x <= inner.right(); x += 2)
            if (a.pixel(x, y) != b.pixel(x, y))
                return true;
    return false;
}

QStringList videoFolderFiles()
{
    return QDir(ConfigMgr::getInstance()->GetVideoPath()).entryList({"*.mp4", "*.jpg"}, QDir::Files, QDir::Name);
}

void scriptGateway(const std::string& path, const std::string& action, int delayMs, int times)
{
    Json::Value script;
    script["listener"] = "gateway";
    script["path"] = path;
    script["action"] = action;
    script["delay_ms"] = delayMs;
    script["times"] = times;
    cloud().script(script);
}

size_t logCount(const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : testsupport::logLines())
        n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace livetest
