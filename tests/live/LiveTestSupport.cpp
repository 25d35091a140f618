#include "LiveTestSupport.h"

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QProcess>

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

QRect pictureArea(const QSize& view, const QSize& picture)
{
    const QSize shown = picture.scaled(view, Qt::KeepAspectRatio);
    return QRect(QPoint((view.width() - shown.width()) / 2, (view.height() - shown.height()) / 2), shown);
}

namespace {

// The corner the mark is drawn in, as shares of the picture (the box lies within it with a
// margin), and the size every mark is compared at.
constexpr double kMarkRight = 0.17;
constexpr double kMarkTop = 0.74;
constexpr double kMarkBottom = 0.98;
const QSize kMarkSize(80, 40);
// How white a pixel is, by its darkest channel and against the corner's whitest (the text:
// a view's colour conversion draws it darker than the decoded clip): none up to a share
// of it (the pattern's saturated colours and grey shapes, the pattern dimmed behind the
// box), fully from another. In between is a soft edge, so scaling blurs both marks alike.
constexpr double kMarkGrey = 0.6;
constexpr double kMarkWhite = 0.9;

int darkest(QRgb c)
{
    return qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
}

// The corner cut out, brought to one size and reduced to how white each pixel is.
QImage numberMark(const QImage& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    const QRect corner(0, qRound(h * kMarkTop), qRound(w * kMarkRight), qRound(h * (kMarkBottom - kMarkTop)));
    const QImage scaled = picture.copy(corner)
                              .scaled(kMarkSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    int whitest = 1;
    for (int y = 0; y < kMarkSize.height(); ++y)
        for (int x = 0; x < kMarkSize.width(); ++x)
            whitest = qMax(whitest, darkest(scaled.pixel(x, y)));
    const double grey = kMarkGrey * whitest;
    const double span = (kMarkWhite - kMarkGrey) * whitest;
    QImage mark(kMarkSize, QImage::Format_Grayscale8);
    for (int y = 0; y < kMarkSize.height(); ++y)
        for (int x = 0; x < kMarkSize.width(); ++x)
            mark.scanLine(y)[x] = uchar(qBound(0.0, (darkest(scaled.pixel(x, y)) - grey) * 255 / span, 255.0));
    return mark;
}

}  // namespace

QImage firstPicture(const testsupport::TestCloud& in, const std::string& clip)
{
    const QString file = QString::fromStdString(in.controlGet("/control/media/info")["dir"].asString() + "/" + clip);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-i", file, "-frames:v", "1", "-f", "image2pipe",
                                            "-c:v", "png", "-"});
    if (!ffmpeg.waitForFinished(10000) || ffmpeg.exitCode() != 0)
        return {};
    return QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG");
}

namespace {

// 1 - the white both share / the white of either, at the best of small shifts: scaling
// and the grab move a mark by a pixel or two.
double markDistance(const QImage& a, const QImage& b)
{
    double best = 1;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            long both = 0;
            long either = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const int bx = x + dx;
                    const int by = y + dy;
                    const int inA = a.constScanLine(y)[x];
                    const int inB = bx >= 0 && by >= 0 && bx < b.width() && by < b.height() ? b.constScanLine(by)[bx] : 0;
                    both += qMin(inA, inB);
                    either += qMax(inA, inB);
                }
            if (either)
                best = qMin(best, 1.0 - double(both) / either);
        }
    return best;
}

}  // namespace

MarkMatch matchMark(const QImage& picture, const QMap<int, QImage>& cameras)
{
    const QImage mark = numberMark(picture);
    MarkMatch match;
    for (auto it = cameras.cbegin(); it != cameras.cend(); ++it) {
        // At the picture's size the camera's mark is as soft as the one shown.
        const QImage own = it.value().scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double d = markDistance(mark, numberMark(own));
        if (d < match.bestDistance || match.best == 0) {
            match.second = match.best;
            match.secondDistance = match.bestDistance;
            match.best = it.key();
            match.bestDistance = d;
        } else if (d < match.secondDistance || match.second == 0) {
            match.second = it.key();
            match.secondDistance = d;
        }
    }
    return match;
}

::testing::AssertionResult showsMark(const QImage& picture, int number, const QMap<int, QImage>& cameras)
{
    // A window of the layout of 25 shows its own mark about 0.15 to 0.26 from the clip's
    // (scaled twice, compressed), the nearest other number 0.33 or more; a snapshot at the
    // clip's size is closer still.
    constexpr double kClearMargin = 0.06;
    const MarkMatch match = matchMark(picture, cameras);
    ::testing::AssertionResult result =
        match.best == number && match.secondDistance - match.bestDistance >= kClearMargin
        ? ::testing::AssertionSuccess()
        : ::testing::AssertionFailure();
    return result << "mark " << number << " expected: best " << match.best << " at " << match.bestDistance
                  << ", next " << match.second << " at " << match.secondDistance;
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
