// Recorded playback on real players against the test cloud: a day played from its oldest
// recording into the next, SD spans stopped at their end, pause and speed, the sound by its
// mute flag and the speed, seeks in every state of the player, restarts at an instant up to
// the device's day end, play ids outside the two, and a second set of players.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "BL_VodPlayControl.h"
#include "IotModel.h"
#include "RenderViewMgr.h"
#include "SoundTap.h"
#include "VodModel.h"
#include "VodTestSupport.h"
#include "zymedia/ZyMedia.h"

using namespace vodtest;

namespace {

const QDate kDay(2024, 3, 5);
const qint64 kTen = at("2024-03-05T10:00:00");  // +08:00
// The last second of the same day at the same offset, +08:00. A restart on a camera with that
// offset runs up to here.
const qint64 kDayEnd = at("2024-03-05T23:59:59");

// The controller and its signals are members, made before SetUp runs, but the players themselves
// come from InitVodPlayers, which is called last, once the media library, the cloud and the views
// are ready. Each test then sends its own scenario before it plays.
class VodPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepareMedia();
        cloud().reset();
        m_id = testDeviceId();
        resetPlaybackViews();
        m_vod.InitVodPlayers();
    }

    // The suffix gives a test several devices of its own, such as "-slow" or "-nvr", beside the
    // plain one.
    QString id(const char* suffix = "") const { return m_id + suffix; }
    // "status <id> <state>" has come n times.
    bool waitStatus(const QString& sIotId, int state, int n = 1, int timeoutMs = 15000)
    {
        return m_signals.waitFor(QString("status %1 %2").arg(sIotId).arg(state), n, timeoutMs);
    }
    // The day's cloud list in VodModel, nothing played.
    void listDay(const QString& sIotId)
    {
        // Fills the model and waits until the list is in. Seeks, events and recordings played by
        // name look up their target there, so the tests that use those directly call this first.
        m_vod.slot_QueryCloudRecord(sIotId, kDay);
        ASSERT_TRUE(m_signals.waitFor("refresh-cloud " + sIotId));
    }
    // Playback time gained per wall-clock time over the positions of the play id that arrive
    // in the next `ms`.
    double paceOver(int nPlayId, int ms)
    {
        // Only positions that arrive from now on count, and only those of this play id. 3000 ms of
        // playback gained in 1500 ms of wall-clock time give 2.0. With fewer than two positions,
        // or two that arrived at the same moment, the answer is 0, which also avoids a division by
        // zero; a paused player is expected to give 0.
        const int from = m_signals.positions.size();
        waitUntil([] { return false; }, ms);
        QVector<VodSignals::Position> seen;
        for (int i = from; i < m_signals.positions.size(); ++i)
            if (m_signals.positions[i].nPlayId == nPlayId)
                seen << m_signals.positions[i];
        if (seen.size() < 2 || seen.last().nAtMs == seen.first().nAtMs)
            return 0;
        return double(seen.last().nMs - seen.first().nMs) / double(seen.last().nAtMs - seen.first().nAtMs);
    }

    Scenario m_scenario;
    BL_VodPlayControl m_vod;
    // Declared after the controller because it is made from it; members are initialised in this
    // order and destroyed in the reverse one.
    VodSignals m_signals{m_vod};
    QString m_id;
};

bool nonDecreasing(const QVector<qint64>& values)
{
    // Equal neighbours pass, so a position may be reported twice, but a step back fails.
    return std::is_sorted(values.begin(), values.end());
}

TEST_F(VodPlay, aDayPlaysFromItsOldestRecordingIntoTheNextWithoutABreakAndCompletesOnceAfterTheLast)
{
    m_scenario.camera(id());
    Json::Value list(Json::arrayValue);
    list.append(recording("first.mp4", kTen, 4, "record-solid.mp4"));
    // Begins at the second in which the first one ends, so the day is one stretch of eight seconds
    // from kTen to kTen + 8.
    list.append(recording("second.mp4", kTen + 4, 4, "record-solid.mp4"));
    m_scenario.recordings(id(), list);
    m_scenario.send();

    m_vod.slot_PlayCloudVod(id(), kDay);
    ASSERT_TRUE(m_signals.waitFor("completion", 1, 30000));
    EXPECT_TRUE(m_signals.staysAt("completion", 1, 1500));

    const QVector<qint64> positions = m_signals.positionsOf(0);
    ASSERT_GT(positions.size(), 100);
    EXPECT_GE(positions.first(), kTen * 1000) << "the oldest recording first";
    EXPECT_LT(positions.first(), kTen * 1000 + 1000);
    // The last position has to fall into the final second, which shows that the second recording
    // was played out and not cut off.
    EXPECT_GE(positions.last(), (kTen + 7) * 1000);
    EXPECT_TRUE(nonDecreasing(positions));
    qint64 nLongestGapMs = 0;
    // The gaps are taken between arrival times, not between positions. A slow hand-over would show
    // here even if the positions themselves ran on without a jump.
    for (int i = 1; i < m_signals.positions.size(); ++i)
        nLongestGapMs = std::max(nLongestGapMs, m_signals.positions[i].nAtMs - m_signals.positions[i - 1].nAtMs);
    EXPECT_LT(nLongestGapMs, 2000) << "the hand-over to the second recording";

    EXPECT_EQ(m_signals.with("next-recording"), QStringList({"next-recording 0 " + id() + " second.mp4"}));
    EXPECT_EQ(m_signals.count("error"), 0);
    // Both lines are known to be there from the checks above, so the comparison is between real
    // places in the list.
    const int nHandOver = m_signals.lines.indexOf("next-recording 0 " + id() + " second.mp4");
    const int nCompletion = m_signals.lines.indexOf("completion " + id());
    EXPECT_LT(nHandOver, nCompletion);
    EXPECT_EQ(m_signals.count("first 0"), 2) << "one first picture per recording";
}

TEST_F(VodPlay, anSDSpanShorterThanItsStreamIsStoppedAtItsEndWithOneCompletion)
{
    m_scenario.camera(id());
    // The span is four seconds long while its stream goes on for twelve, so the end has to come
    // from the controller watching the position and not from the stream running out.
    m_scenario.spans(id(), kTen, kTen + 4);
    m_scenario.send();

    m_vod.slot_PlaySDVod(id(), kDay);
    ASSERT_TRUE(m_signals.waitFor("completion " + id(), 1, 20000));
    EXPECT_TRUE(m_signals.staysAt("completion", 1, 1500)) << "the stream itself runs 12 s";

    const QVector<qint64> positions = m_signals.positionsOf(0);
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_TRUE(nonDecreasing(positions));
    // No position past the span's end may be reported, and the last one must lie in its final
    // second: between kTen + 3 and kTen + 4.
    EXPECT_LE(positions.last(), (kTen + 4) * 1000);
    EXPECT_GE(positions.last(), (kTen + 3) * 1000);
    // The completion is the very last line, so the stopped status (0) looked for below came before
    // it.
    EXPECT_EQ(m_signals.lines.last(), "completion " + id());
    EXPECT_TRUE(m_signals.lines.contains(QString("status %1 0").arg(id())));
    EXPECT_EQ(m_signals.count("error"), 0);
}

TEST_F(VodPlay, pauseHoldsThePositionUntilResumed)
{
    m_scenario.camera(id());
    m_scenario.spans(id(), kTen, kTen + 12);
    m_scenario.send();
    m_vod.slot_PlaySDVod(id(), kDay);
    ASSERT_TRUE(m_signals.waitForPosition(0, (kTen + 1) * 1000, kDayEnd * 1000));

    m_vod.slot_VodPause(0, true);
    // Positions posted before the pause took hold may still arrive; they are let through before
    // the held place is noted.
    waitUntil([] { return false; }, 200);
    const qint64 nHeld = m_signals.positionsOf(0).last();
    EXPECT_EQ(paceOver(0, 1200), 0) << "no position moves on while paused";
    EXPECT_LE(m_signals.positionsOf(0).last(), nHeld + 100);

    m_vod.slot_VodPause(0, false);
    EXPECT_NEAR(paceOver(0, 1500), 1.0, 0.3);
    // The pause lasts at least 200 + 1200 = 1400 ms. Had the stream run on meanwhile, 1500 ms more
    // would put it about 2900 ms past the held place, beyond the 2500 allowed.
    EXPECT_LT(m_signals.positionsOf(0).last(), nHeld + 2500) << "resumed where it was held";
}

TEST_F(VodPlay, speedTwoDoublesThePaceAndAnSDDeviceWithoutTheFeatureKeepsItsOwn)
{
    m_scenario.camera(id());
    // The same camera but for one property, speed playback, which is switched off.
    m_scenario.camera(id("-slow"), "+08:00", [](Iot_DeviceProperty& p) { p.nSupportSpeedPlayBack = 0; });
    Json::Value list(Json::arrayValue);
    list.append(recording("six.mp4", kTen, 6));
    m_scenario.recordings(id(), list);
    m_scenario.spans(id("-slow"), kTen, kTen + 12);
    m_scenario.send();

    m_vod.slot_PlayCloudVod(id(), kDay);
    // Measuring starts early in the recording because 1.5 s at double speed uses up about three of
    // its six seconds.
    ASSERT_TRUE(m_signals.waitForPosition(0, kTen * 1000 + 500, (kTen + 6) * 1000));
    m_vod.slot_VodSetSpeed(0, 2.0f);
    EXPECT_NEAR(paceOver(0, 1500), 2.0, 0.4) << "cloud";

    m_vod.slot_PlaySDVod(id("-slow"), kDay);
    // Positions of the cloud recording may still be on their way: the span's come after it
    // plays.
    ASSERT_TRUE(m_signals.waitFor("status " + id("-slow") + " 2"));
    // Both sources begin at kTen, so their positions look alike. Passing the present number of
    // positions as the starting index leaves out those that came before the span was playing.
    ASSERT_TRUE(m_signals.waitForPosition(0, kTen * 1000 + 500, (kTen + 12) * 1000, m_signals.positions.size()));
    const size_t refusals = logLinesWith("Not SupportSpeedPlayBack").size();
    m_vod.slot_VodSetSpeed(0, 2.0f);
    EXPECT_EQ(logLinesWith("Not SupportSpeedPlayBack").size(), refusals + 1);
    // The refusal is logged, and the pace has to stay at 1.0 as well.
    EXPECT_NEAR(paceOver(0, 1500), 1.0, 0.3) << "SD without the feature";
}

TEST_F(VodPlay, theSoundIsHeardOnlyWhileUnmutedAndAtNormalSpeed)
{
    testsupport::SoundTap tap;
    ASSERT_TRUE(tap.ready()) << "no sound server: export PULSE_SERVER";
    m_scenario.camera(id());
    // Two twelve-second spans of the clip with its tone, streamed one after the other.
    Json::Value spans(Json::arrayValue);
    // Together the spans last 24 s, long enough for the five rows below, one of which runs at four
    // times the speed.
    for (qint64 begin : {kTen, kTen + 12}) {
        Json::Value entry = span(begin, begin + 12);
        entry["clip"] = "sd-day.mp4";
        spans.append(entry);
    }
    m_scenario.spans(id(), spans);
    m_scenario.send();
    m_vod.slot_PlaySDVod(id(), kDay);
    ASSERT_TRUE(m_signals.waitForPosition(0, kTen * 1000 + 300, (kTen + 24) * 1000));

    // Each change is heard once the half-second output buffer has played out; each mute
    // request reports the play id's sound.
    const struct {
        // The rows build on each other: each starts from the mute flag and the speed that the one
        // before left. In the reported lines %1 stands for the device id.
        const char* name;
        std::function<void(BL_VodPlayControl&)> change;
        bool bHeard;
        QStringList reported;
    } rows[] = {
        {"muted since the players were made", [](BL_VodPlayControl&) {}, false, {}},
        {"unmuted", [](BL_VodPlayControl& vod) { vod.slot_VodMute(0, false); }, true, {"mute %1 0"}},
        {"muted", [](BL_VodPlayControl& vod) { vod.slot_VodMute(0, true); }, false, {"mute %1 1"}},
        {"unmuted at 4x",
         [](BL_VodPlayControl& vod) {
             // The mute flag and the speed act separately. Unmuting is reported as usual, yet at
             // 4x nothing is heard; the last row only sets the speed back to 1x and the tone
             // returns without another unmute.
             vod.slot_VodMute(0, false);
             vod.slot_VodSetSpeed(0, 4.0f);
         },
         false, {"mute %1 0"}},
        {"back at 1x", [](BL_VodPlayControl& vod) { vod.slot_VodSetSpeed(0, 1.0f); }, true, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int nLines = m_signals.lines.size();
        row.change(m_vod);
        // Longer than the half-second buffer, so the loudness is not taken from sound produced
        // before the change.
        waitUntil([] { return false; }, 600);
        QStringList expected;
        for (const QString& line : row.reported)
            expected << line.arg(id());
        // The exact list is compared, so a change of speed alone must not report a mute.
        EXPECT_EQ(m_signals.lines.mid(nLines).filter("mute "), expected);
        EXPECT_EQ(tap.capture(), 1) << "the play id's output is on the server";
        const double rms = tap.loudness(500);
        if (row.bHeard)
            EXPECT_GT(rms, 500) << "the tone";
        else
            EXPECT_TRUE(rms >= 0 && rms < 50) << rms;
    }
    EXPECT_EQ(m_signals.count("completion"), 0) << "the day was still playing";
}

// Two recordings a hundred seconds apart and a twelve-second SD span.
class VodSeek : public VodPlay {
protected:
    // The base SetUp resets the test cloud, so it has to run before this scenario is sent.
    void SetUp() override
    {
        VodPlay::SetUp();
        m_scenario.camera(id());
        Json::Value list(Json::arrayValue);
        list.append(recording("early.mp4", kTen, 6));
        list.append(recording("late.mp4", kTen + 100, 6));
        m_scenario.recordings(id(), list);
        m_scenario.spans(id(), kTen, kTen + 12);
        m_scenario.send();
    }

    size_t cloudFetches() const { return cloud().requests("media", "/media/cloud").size(); }
};

TEST_F(VodSeek, whilePlayingACloudSeekRestartsInTheRecordingThereAndAnSDSeekMovesInItsStream)
{
    m_vod.slot_PlayCloudVod(id(), kDay);
    ASSERT_TRUE(waitStatus(id(), 2));
    // kTen + 102 lies two seconds into the recording that begins at kTen + 100, so a different
    // file is needed.
    m_vod.slot_VodSeekTo(0, kTen + 102);
    EXPECT_TRUE(m_signals.waitForPosition(0, (kTen + 102) * 1000, (kTen + 103) * 1000, m_signals.positions.size(),
                                          kSeekShowsWithinMs))
        << "cloud";
    // One fetch for each of the two recordings: the seek opened the later one once.
    EXPECT_EQ(cloudFetches(), 2u);

    m_vod.slot_PlaySDVod(id(), kDay);
    // The third "2": the early recording, the late one after the seek, and now the SD span.
    ASSERT_TRUE(waitStatus(id(), 2, 3));
    const int nStatuses = m_signals.count("status");
    m_vod.slot_VodSeekTo(0, kTen + 8);
    EXPECT_TRUE(m_signals.waitForPosition(0, (kTen + 8) * 1000, (kTen + 9) * 1000, m_signals.positions.size(),
                                          kSeekShowsWithinMs))
        << "SD";
    // Moved in its stream (the player may read on from another place of the same span),
    // not restarted at the target.
    for (const auto& fetched : fetchedSpans(id().toStdString()))
        EXPECT_EQ(fetched, std::make_pair(kTen, kTen + 12));
    EXPECT_EQ(m_signals.count("status"), nStatuses);
}

TEST_F(VodSeek, seeksWhileBufferingWaitAndOnlyTheLastIsDone)
{
    listDay(id());
    const size_t nQueued = logLinesWith("buffering, seek action join the queue.").size();
    const size_t nDone = logLinesWith("SeekList have data, seek to last action.").size();
    const size_t nRestarts = logLinesWith("ZyVodPlay[0] seek to ").size();
    m_vod.SetCloudRecordDataSource(0, id(), "early.mp4", 0);
    // Called straight after the source is set, with no events handled in between, so the player is
    // still buffering. The three targets lie in the early recording, then one and three seconds
    // into the late one.
    for (qint64 t : {kTen + 2, kTen + 101, kTen + 103})
        m_vod.slot_VodSeekTo(0, t);
    // Checked before any waiting, so the three seeks are known to have been queued and not carried
    // out.
    EXPECT_EQ(logLinesWith("buffering, seek action join the queue.").size(), nQueued + 3);
    ASSERT_TRUE(m_signals.waitForPosition(0, (kTen + 103) * 1000, (kTen + 104) * 1000));
    EXPECT_EQ(logLinesWith("SeekList have data, seek to last action.").size(), nDone + 1);
    const std::vector<std::string> restarts = logLinesWith("ZyVodPlay[0] seek to ");
    ASSERT_EQ(restarts.size(), nRestarts + 1) << "one restart";
    // kTen + 103 less the recording's begin at kTen + 100 gives the offset of 3 seconds.
    EXPECT_NE(restarts.back().find("late.mp4, offsetSec: 3"), std::string::npos) << restarts.back();
    for (qint64 ms : m_signals.positionsOf(0))
        EXPECT_FALSE(ms >= (kTen + 100) * 1000 && ms < (kTen + 102) * 1000 + 900) << ms;
}

TEST_F(VodSeek, onAnEndedPlayerASeekPastTheEndChangesNothingAndOneIntoAGapPlaysTheNextRecording)
{
    listDay(id());
    m_vod.SetCloudRecordDataSource(0, id(), "late.mp4", 0);
    ASSERT_TRUE(m_signals.waitFor("completion", 1, 20000));
    ASSERT_TRUE(waitStatus(id(), 3));

    // The last recording ends at kTen + 106, so there is nothing at or after this instant: no
    // status change and no further fetch.
    m_vod.slot_VodSeekTo(0, kTen + 1000);
    EXPECT_TRUE(m_signals.staysAt("status", m_signals.count("status"), 600));
    EXPECT_EQ(cloudFetches(), 1u);

    // The early recording ended at kTen + 6 and the late one begins at kTen + 100. A time in
    // between leads to the beginning of the later one.
    m_vod.slot_VodSeekTo(0, kTen + 50);
    EXPECT_TRUE(m_signals.waitForPosition(0, (kTen + 100) * 1000, (kTen + 101) * 1000, m_signals.positions.size(),
                                          kSeekShowsWithinMs))
        << "the recording after the gap, from its beginning";

    m_vod.slot_StopVod(0);
    ASSERT_TRUE(waitStatus(id(), 0, 2));
    const int nLines = m_signals.lines.size();
    const size_t nRefused = logLinesWith("Not Choose divice to play, please check the seek code.").size();
    // The target itself is good, since it lies in the early recording. It is refused because the
    // play id has no device after the stop.
    m_vod.slot_VodSeekTo(0, kTen + 2);
    EXPECT_EQ(logLinesWith("Not Choose divice to play, please check the seek code.").size(), nRefused + 1);
    EXPECT_TRUE(m_signals.staysAt("status", m_signals.count("status"), 500));
    EXPECT_EQ(m_signals.lines.size(), nLines);
}

TEST_F(VodPlay, restartsAtAnInstantRunToTheEndOfTheDevicesDay)
{
    // A recorder channel on the recorder's clock, +05:30, and a camera that keeps its
    // recordings on its card.
    const QString channel = m_scenario.recorder(id("-nvr"), "+05:30");
    m_scenario.camera(id(), "+08:00", [](Iot_DeviceProperty& p) { p.nStorageStatus = 1; });
    m_scenario.send();

    // 20:00 at +05:30 is 14:30 UTC. The recorder's day ends at 18:29:59 UTC, the camera's at
    // +08:00 already at 15:59:59 UTC, so the wrong offset would show in the span's end.
    const qint64 t = at("2024-03-05T20:00:00", "+05:30");
    m_vod.setSDRecordDataSource(0, channel, t, t + 12, 0);
    ASSERT_TRUE(waitStatus(channel, 2));
    m_vod.slot_VodSeekTo(0, t + 6);
    ASSERT_TRUE(waitStatus(channel, 2, 2)) << "a channel restarts rather than moving in its stream";
    const std::vector<std::pair<qint64, qint64>> spans = fetchedSpans(channel.toStdString());
    ASSERT_EQ(spans.size(), 2u);
    // The restart begins at the target but does not keep the first span's end, t + 12; it runs to
    // the last second of the recorder's own day.
    EXPECT_EQ(spans[1], std::make_pair(t + 6, at("2024-03-05T23:59:59", "+05:30")));

    // The test lists no spans for this camera: the event's time and the end of the device's day
    // are enough to make the request.
    m_vod.slot_VodEventMsg(1, id(), kTen + 30);
    ASSERT_TRUE(waitStatus(id(), 2));
    EXPECT_EQ(fetchedSpans(id().toStdString()), (std::vector<std::pair<qint64, qint64>>{{kTen + 30, kDayEnd}}));
}

TEST_F(VodPlay, anEventInACloudRecordingPlaysFromThereAndOneAfterEveryRecordingLeavesThePlayerStopped)
{
    m_scenario.camera(id());
    Json::Value list(Json::arrayValue);
    list.append(recording("six.mp4", kTen, 6));
    m_scenario.recordings(id(), list);
    m_scenario.send();
    // The event finds its recording in the model's list, so the list has to be there before the
    // event comes.
    listDay(id());

    m_vod.slot_VodEventMsg(0, id(), kTen + 3);
    EXPECT_TRUE(m_signals.waitForPosition(0, (kTen + 3) * 1000, (kTen + 4) * 1000));
    // The only recording ended at kTen + 6. The event stops what was playing and starts nothing,
    // so the single buffering status is the one of the first event.
    m_vod.slot_VodEventMsg(0, id(), kTen + 60);
    ASSERT_TRUE(waitStatus(id(), 0));
    EXPECT_TRUE(m_signals.staysAt(QString("status %1 1").arg(id()), 1, 800));
}

TEST_F(VodPlay, aNewSourceReportsItsFirstStatusAndPositionsAsItsOwn)
{
    m_scenario.camera(id("-sd"));
    m_scenario.camera(id("-cloud"));
    m_scenario.spans(id("-sd"), kTen, kTen + 12);
    Json::Value list(Json::arrayValue);
    // Two hours later than the SD span, so each position tells by its value which source it
    // belongs to.
    list.append(recording("noon.mp4", at("2024-03-05T12:00:00"), 6));
    m_scenario.recordings(id("-cloud"), list);
    m_scenario.send();
    listDay(id("-cloud"));

    m_vod.setSDRecordDataSource(0, id("-sd"), kTen, kTen + 12, 0);
    ASSERT_TRUE(waitStatus(id("-sd"), 2));
    const int nLines = m_signals.lines.size();
    const int nPositions = m_signals.positions.size();
    m_vod.SetCloudRecordDataSource(0, id("-cloud"), "noon.mp4", 0);
    ASSERT_TRUE(waitStatus(id("-cloud"), 2));
    // The stopped status still carries the old device's id, and it comes before the new device's
    // first one. The exact list also rules out a late status of the old stream among the new ones.
    EXPECT_EQ(m_signals.lines.mid(nLines).filter("status"),
              QStringList({"status " + id("-sd") + " 0", "status " + id("-cloud") + " 1",
                           "status " + id("-cloud") + " 2"}));
    ASSERT_TRUE(m_signals.waitForPosition(0, at("2024-03-05T12:00:00") * 1000, at("2024-03-05T12:00:06") * 1000,
                                          nPositions));
    for (qint64 ms : m_signals.positionsOf(0, nPositions))
        EXPECT_GE(ms, at("2024-03-05T12:00:00") * 1000) << "a position of the earlier source";
}

TEST_F(VodPlay, everySlotIgnoresPlayIdsOutsideTheTwo)
{
    m_scenario.camera(id());
    m_scenario.spans(id(), kTen, kTen + 12);
    m_scenario.send();
    m_vod.slot_PlaySDVod(id(), kDay);
    ASSERT_TRUE(m_signals.waitForPosition(0, kTen * 1000 + 300, (kTen + 12) * 1000));
    const int nLines = m_signals.lines.size();
    const size_t nFetches = fetchedSpans(id().toStdString()).size();

    // 2 is the first number past the two play ids, 25 lies far outside and -1 is below them.
    for (int bad : {2, 25, -1}) {
        SCOPED_TRACE(bad);
        // Apart from the play id the arguments are ones a valid id would act on, so anything that
        // happened would show in the pace, the lines or the fetches checked at the end.
        m_vod.slot_VodPause(bad, true);
        m_vod.slot_VodSetSpeed(bad, 4.0f);
        m_vod.slot_VodSeekTo(bad, kTen + 9);
        m_vod.slot_VodMute(bad, false);
        m_vod.slot_VodSnapShot(bad);
        m_vod.slot_VodRecorder(bad, true);
        m_vod.slot_VodRecorder(bad, false);
        m_vod.slot_VodEventMsg(bad, id(), kTen + 9);
        m_vod.SetCloudRecordDataSource(bad, id(), "any.mp4", 0);
        m_vod.setSDRecordDataSource(bad, id(), kTen, kTen + 12, 0);
        m_vod.slot_AutoSeekToNextCloudRecord(bad, id(), "any.mp4", 0);
        m_vod.slot_StopVod(bad);
        const std::string n = std::to_string(bad);
        // Counted after the slots, so only the callbacks below are measured. Six of them log:
        // state, error, completion, first frame, frame size and sound header.
        const size_t nComplaints = logLinesWith("nPlayNum").size();
        m_vod.onPlayerStateChange(kZyStateEnded, bad);
        m_vod.onError(ZyPlayerError{6, 1005, "lost"}, bad);
        m_vod.onVodCompletion(bad);
        m_vod.onRenderedFirstFrame(40, bad);
        m_vod.onVideoFrameUpdate(640, 360, 0, bad);
        const uint8_t pcm[64] = {};
        m_vod.onAudioHeader(16, 16000, 1, bad);
        // The sound data is answered with true and without a log line.
        EXPECT_TRUE(m_vod.onAudioData(pcm, sizeof pcm, 0, bad));
        EXPECT_EQ(logLinesWith("nPlayNum").size(), nComplaints + 6) << "every callback but the sound data says so";
    }
    EXPECT_NEAR(paceOver(0, 1000), 1.0, 0.3) << "play id 0 neither paused nor sped up";
    EXPECT_EQ(m_signals.lines.mid(nLines), QStringList());
    EXPECT_EQ(fetchedSpans(id().toStdString()).size(), nFetches);
}

// Holds the GUI thread, its events unhandled, until the log shows the text n times: what
// the players post meanwhile stays queued behind what the test does next.
bool holdUntilLogged(const std::string& text, size_t n, int timeoutMs = 15000)
{
    QElapsedTimer held;
    held.start();
    // Sleeps without running the event loop. This works because the awaited text is logged while
    // this thread is held; should it not come in time, the answer is false and the caller's
    // assertion fails.
    while (logLinesWith(text).size() < n) {
        if (held.elapsed() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(VodSeek, whatAStoppedOrReplacedSessionLeftQueuedIsDropped)
{
    listDay(id());
    const QString buffering = QString("status %1 1").arg(id());
    struct Row {
        const char* shows;
        std::function<void()> play;
        const char* logged;  // the session has left its result queued
        std::function<void()> replace;
        // Whether it was done all the same, by the lines since the row began and the seek
        // restarts since the replacement.
        std::function<bool(const QStringList& after, size_t nRestartsAfter)> followed;
    };
    // In the first row playback starts 4000 ms into the six-second recording, so its end comes
    // after two seconds. One buffering line belongs to that start; a second would mean the next
    // recording was begun after the stop.
    const Row rows[] = {
        {"the next recording of a stopped play id",
         [&] { m_vod.SetCloudRecordDataSource(0, id(), "early.mp4", 4000); }, "] autoSeekTo ",
         [&] { m_vod.slot_StopVod(0); },
         [&](const QStringList& after, size_t) { return after.count(buffering) > 1; }},
        {"the completion of a span the play id left for another",
         [&] { m_vod.setSDRecordDataSource(0, id(), kTen, kTen + 2, 0); }, "over EndTimeMs",
         [&] { m_vod.SetCloudRecordDataSource(0, id(), "late.mp4", 0); },
         [&](const QStringList& after, size_t) { return !after.filter("completion").isEmpty(); }},
        {"a seek queued while buffering, of a session replaced as it plays",
         [&] {
             // The seek comes right after the source is set, so it waits in the queue until the
             // player is ready. The source is then replaced after the seek has been taken from the
             // queue but before its restart is handled.
             m_vod.SetCloudRecordDataSource(0, id(), "early.mp4", 0);
             m_vod.slot_VodSeekTo(0, kTen + 102);
         },
         "SeekList have data, seek to last action.", [&] { m_vod.SetCloudRecordDataSource(0, id(), "late.mp4", 0); },
         [&](const QStringList&, size_t nRestarts) { return nRestarts > 0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const size_t nLogged = logLinesWith(row.logged).size();
        const int nLines = m_signals.lines.size();
        row.play();
        ASSERT_TRUE(holdUntilLogged(row.logged, nLogged + 1));
        // Taken after the hold and before the replacement, so only restarts that follow the
        // replacement count against the row.
        const size_t nRestarts = logLinesWith("ZyVodPlay[0] seek to ").size();
        row.replace();
        // Now the events run again, and whatever the old session left in the queue is delivered to
        // the new state.
        waitUntil([] { return false; }, 1000);
        EXPECT_FALSE(row.followed(m_signals.lines.mid(nLines), logLinesWith("ZyVodPlay[0] seek to ").size() - nRestarts))
            << m_signals.lines.mid(nLines).join('|').toStdString();
        // Each row starts from a stopped player, and the short wait keeps this row's last reports
        // out of the next row's lines.
        m_vod.slot_StopVod(0);
        waitUntil([] { return false; }, 300);
    }

    // Seeks queued while buffering are not done on the source that follows.
    const size_t nRestarts = logLinesWith("ZyVodPlay[0] seek to ").size();
    m_vod.SetCloudRecordDataSource(0, id(), "early.mp4", 0);
    m_vod.slot_VodSeekTo(0, kTen + 102);
    // The same recording again but from 1000 ms, so playback near kTen + 1 belongs to the second
    // source. The seek to kTen + 102 queued for the first must not be carried over, even though
    // the device and the file are the same.
    m_vod.SetCloudRecordDataSource(0, id(), "early.mp4", 1000);
    ASSERT_TRUE(m_signals.waitForPosition(0, (kTen + 1) * 1000, (kTen + 2) * 1000, m_signals.positions.size()));
    EXPECT_TRUE(m_signals.staysAt("status " + id() + " 1", m_signals.count("status " + id() + " 1"), 600));
    EXPECT_EQ(logLinesWith("ZyVodPlay[0] seek to ").size(), nRestarts);
}

TEST(VodPlayers, aSecondSetFreesTheFirstAndPlaysOnItsOwn)
{
    prepareMedia();
    std::atomic<int> nMade{0};
    std::atomic<int> nFreed{0};
    VodMediaSeams_t seams = VodMediaSeams_t::Zymedia();
    // The counters are captured by reference and live outside the inner block, so they can still
    // be read after the controller is gone.
    seams.createPlayer = [&] {
        ++nMade;
        return createZyVodPlayer();
    };
    seams.destroyPlayer = [&](IZyVodPlayer** player) {
        ++nFreed;
        destroyZyVodPlayer(player);
    };
    Scenario scenario;
    scenario.camera("second-set");
    scenario.spans("second-set", kTen, kTen + 12);
    scenario.send();
    {
        BL_VodPlayControl vod(seams);
        VodSignals seen(vod);
        vod.InitVodPlayers();
        vod.setSDRecordDataSource(0, "second-set", kTen, kTen + 12, 0);
        ASSERT_TRUE(seen.waitFor("status second-set 2"));
        // A second call replaces the players: two more are made, four in all, and the first two
        // are freed while one of them is playing.
        vod.InitVodPlayers();
        EXPECT_EQ(nMade.load(), 4);
        EXPECT_EQ(nFreed.load(), 2);
        EXPECT_TRUE(seen.waitFor("status second-set 0")) << "the first set's stream ended with it";

        // Uses the other play id, so the new set is shown to work on its own and not through what
        // was set up for play id 0.
        vod.setSDRecordDataSource(1, "second-set", kTen, kTen + 12, 0);
        EXPECT_TRUE(seen.waitForPosition(1, kTen * 1000, (kTen + 12) * 1000));
    }
    // Leaving the block destroyed the controller, which frees the second pair: as many freed as
    // made.
    EXPECT_EQ(nFreed.load(), 4);
}

}  // namespace
