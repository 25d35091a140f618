// The message-clip controller against the test cloud: the clip window around an alarm
// message's event, its one-record queries of both sources, what they add to VodModel,
// requests overtaken by newer ones, and the clip played on a real player: from a stored
// message to its end, a clip replaced while it plays, the answer's record played though the
// page adds another first, a card played before its answer, a recording cut off half-way,
// and play id 1.

#include <atomic>
#include <chrono>
#include <thread>

#include <QDate>
#include <QElapsedTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "BL_EventMsg.h"
#include "BL_MsgPlayControl.h"
#include "EventMsgModel.h"
#include "RenderViewMgr.h"
#include "VodModel.h"
#include "VodTestSupport.h"
#include "zymedia/ZyTypes.h"

using namespace vodtest;

namespace {

// 10:00 UTC, the instant from which recordings, spans and events are placed. On the +08:00 clock
// it is 18:00 of the same day.
const qint64 kEvent = at("2024-03-01T10:00:00", "+00:00");

// Keeps the list's order, so a comparison checks which records are there and also which came
// first.
QStringList names(const QVector<CloudRecordInfo_t>& list)
{
    QStringList out;
    for (const CloudRecordInfo_t& r : list)
        out << r.fileName;
    return out;
}

class MsgClipTest : public ::testing::Test {
protected:
    // Sets up one recording and one SD span around the event, and a second span an hour later that
    // the clip window must not pick up. Nothing goes to the cloud yet: a test may still replace
    // parts of the scenario and then has to call send() itself.
    void SetUp() override
    {
        cloud().reset();
        m_id = testDeviceId();
        m_scenario.camera(m_id);
        Json::Value list(Json::arrayValue);
        list.append(recording("around.mp4", kEvent - 60, 120));
        m_scenario.recordings(m_id, list);
        Json::Value spans(Json::arrayValue);
        spans.append(span(kEvent - 20, kEvent + 40));
        spans.append(span(kEvent + 3600, kEvent + 3660));
        m_scenario.spans(m_id, spans);
    }

    VodModel* model() const { return VodModel::getInstance(); }

    Scenario m_scenario;
    // m_signals is initialised with m_clip, so m_clip must stay declared before it.
    BL_MsgPlayControl m_clip;
    VodSignals m_signals{m_clip};
    QString m_id;
};

TEST_F(MsgClipTest, theWindowRunsFromFiveSecondsBeforeTheEventToTwentyFiveAfterAtTheInstantTheMessageNames)
{
    m_scenario.send();
    struct Row {
        const char* shows;
        QString event;
        qint64 instant;
    } rows[] = {
        {"a time without zone is UTC", "2024-03-01T10:00:00", kEvent},
        {"a zone designator is applied", "2024-03-01T18:00:00+08:00", kEvent},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Forgets the requests of the row before; otherwise the wait for exactly one request of
        // each kind could not be met in the second row.
        cloud().clearRequests();
        // The date is far from the event on purpose: the window has to come from the message's
        // time text alone. For both rows it runs from 09:59:55 to 10:00:25 UTC.
        m_clip.slot_PlayCloudVod(m_id, QDate(2000, 1, 1), row.event);
        m_clip.slot_PlaySDVod(m_id, QDate(2000, 1, 1), row.event);
        ASSERT_TRUE(waitUntil([&] {
            return sent(kCloudDayPath).size() == 1 && sent(kServicePath, "QueryRecordTimeList").size() == 1;
        }));
        const Json::Value cloudParams = sent(kCloudDayPath)[0].params;
        EXPECT_EQ(cloudParams["beginTime"].asInt64(), row.instant - 5);
        EXPECT_EQ(cloudParams["endTime"].asInt64(), row.instant + 25);
        EXPECT_EQ(cloudParams["pageSize"].asInt(), 1);
        EXPECT_EQ(cloudParams["pageStart"].asInt(), 0);
        EXPECT_EQ(cloudParams["recordType"].asInt(), 99);
        const Json::Value args = sent(kServicePath, "QueryRecordTimeList")[0].params["args"];
        EXPECT_EQ(args["BeginTime"].asInt64(), row.instant - 5);
        EXPECT_EQ(args["EndTime"].asInt64(), row.instant + 25);
        EXPECT_EQ(args["QuerySize"].asInt(), 1);
        EXPECT_EQ(args["Type"].asInt(), 99);
    }
}

TEST_F(MsgClipTest, aFoundRecordingJoinsTheDevicesListsAndIsPlayed)
{
    m_scenario.send();
    // The playback page's list of the device stays; the clip's record comes behind it.
    CloudRecordInfo_t earlier;
    earlier.fileName = "from-the-playback-page.mp4";
    // The list is seeded with a record the answer does not contain, so the final order shows that
    // the cloud clip is appended and nothing is replaced.
    model()->ClearCloudRecords(m_id);
    model()->AddCloudRecord(m_id, earlier);
    // A seeded span that must be gone afterwards: unlike the cloud list, the SD list is replaced
    // by the answer.
    model()->AddSDRecord(m_id, {1, 2, 1});

    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T10:00:00Z");
    ASSERT_TRUE(m_signals.waitFor("play-cloud"));
    EXPECT_EQ(names(model()->GetCloudRecords(m_id)), QStringList({"from-the-playback-page.mp4", "around.mp4"}));

    // The SD list holds the answer's span alone.
    m_clip.slot_PlaySDVod(m_id, QDate(), "2024-03-01T10:00:00Z");
    ASSERT_TRUE(m_signals.waitFor("play-sd"));
    const QVector<SDRecordInfo_t> spans = model()->GetSDRecords(m_id);
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0].BeginTime, kEvent - 20);
    // One play request for each source and nothing else; the 0 is the play id.
    EXPECT_EQ(m_signals.lines, QStringList({"play-cloud 0 " + m_id, "play-sd 0 " + m_id}));
}

TEST_F(MsgClipTest, noRecordingInTheWindowIsEmptyAndADeviceOfAnotherAccountAnError)
{
    m_scenario.send();
    // 12:00 is two hours after the event, past the recording and past the later span, which ends
    // at 11:01.
    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T12:00:00Z");
    ASSERT_TRUE(m_signals.waitFor("empty"));
    m_clip.slot_PlaySDVod(m_id, QDate(), "2024-03-01T12:00:00Z");
    // The cloud query has already left one "empty" line, so the SD query's own is the second.
    ASSERT_TRUE(m_signals.waitFor("empty", 2));
    m_clip.slot_PlayCloudVod("not-this-accounts", QDate(), "2024-03-01T10:00:00Z");
    ASSERT_TRUE(m_signals.waitFor("error"));
    EXPECT_EQ(m_signals.lines,
              QStringList({"empty 0 " + m_id, "empty 0 " + m_id, "error 0 403 403 403"}));
}

TEST_F(MsgClipTest, aClipOvertakenByTheNextMessageChangesNothing)
{
    Json::Value list(Json::arrayValue);
    list.append(recording("first.mp4", kEvent - 60, 120));
    list.append(recording("second.mp4", kEvent + 3600 - 60, 120));
    m_scenario.recordings(m_id, list);
    m_scenario.send();
    model()->ClearCloudRecords(m_id);

    // Only the first query's answer is held for a second, which lets the answer of the second
    // query overtake it.
    holdNextAnswer(kCloudDayPath, 1000);
    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T10:00:00Z");
    // The first request must have reached the cloud before the second is made, or the hold could
    // fall on the wrong one.
    ASSERT_TRUE(waitUntil([&] { return sent(kCloudDayPath).size() == 1; }));
    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T11:00:00Z");

    ASSERT_TRUE(m_signals.waitFor("play-cloud"));
    // Checking earlier would prove nothing: the late answer has to have arrived and been dropped
    // before the play count and the list are looked at.
    ASSERT_TRUE(waitUntil([&] { return !logLinesWith("answer of an earlier clip, dropped").empty(); }, 5000));
    EXPECT_TRUE(m_signals.staysAt("play-cloud", 1));
    EXPECT_EQ(names(model()->GetCloudRecords(m_id)), QStringList({"second.mp4"}));
}

TEST_F(MsgClipTest, aDeviceThatPlaysItsCardFirstOnlyFillsTheListFromTheAnswer)
{
    m_scenario.camera(m_id + "-first", "+08:00", [](Iot_DeviceProperty& p) { p.nSDPlayFirst = 1; });
    Json::Value spans(Json::arrayValue);
    spans.append(span(kEvent - 20, kEvent + 40));
    m_scenario.spans(m_id + "-first", spans);
    m_scenario.send();

    m_clip.slot_PlaySDVod(m_id + "-first", QDate(), "2024-03-01T10:00:00Z");
    // The filled list is the sign that the answer was handled. Only then does the absence of a
    // play signal mean that the answer did not ask for a play.
    ASSERT_TRUE(waitUntil([&] { return model()->GetSDRecords(m_id + "-first").size() == 1; }));
    EXPECT_TRUE(m_signals.staysAt("play", 0));
}

}  // namespace

namespace {

Json::Value event(const std::string& id, qint64 at)
{
    Json::Value e;
    e["eventId"] = id;
    e["eventType"] = 1;
    e["eventTimeUTC"] = isoUtc(at);
    e["eventDesc"] = "motion";
    return e;
}

// The clip controller with its player, drawing into the message view.
class MsgClipPlay : public MsgClipTest {
protected:
    // The base set-up resets the cloud and fills the scenario, so it has to be called here by
    // hand. The player is created last, once the media and the message view are ready.
    void SetUp() override
    {
        prepareMedia();
        MsgClipTest::SetUp();
        RenderViewMgr::getInstance()->ResetMsgView(0);
        m_clip.InitMsgVodPlayer();
    }

    // Waits for the n-th report of a state for the test's device. The tests use 2 for playing and
    // 3 for ended, so waitStatus(2, 2) waits until a second clip plays.
    bool waitStatus(int state, int n = 1, int timeoutMs = 15000)
    {
        return m_signals.waitFor(QString("status %1 %2").arg(m_id).arg(state), n, timeoutMs);
    }
};

TEST_F(MsgClipPlay, aMessageFromTheAlarmStorePlaysItsClipToTheEndAndOneOutsideEveryRecordingIsEmpty)
{
    Json::Value events(Json::arrayValue);
    events.append(event("inside", kEvent));
    events.append(event("outside", kEvent + 3 * 3600));
    m_scenario.events(m_id, events);
    m_scenario.send();
    BL_EventMsg messages;
    int nRefreshed = 0;
    // The queued connection with the receiver as context runs the lambda in this thread's event
    // loop, wherever the signal is sent from, so a plain int is enough for the count.
    QObject::connect(&messages, &BL_EventMsg::sig_RefreshEventMsgPage, &messages, [&] { ++nRefreshed; },
                     Qt::QueuedConnection);
    // The events fall at 18:00 and 21:00 on that clock, so one query for the day returns both.
    const QDate day(2024, 3, 1);  // of the device's clock, +08:00
    messages.slot_QueryEventMsg(m_id, day);
    ASSERT_TRUE(waitUntil([&] { return nRefreshed == 1; }));
    const QVector<EventMsgInfo_t> stored =
        EventMsgModel::getInstance()->GetEventMsgs(EventMsgRules::MessageKey(m_id, EventMsgRules::DayText(day)));
    ASSERT_EQ(stored.size(), 2);

    // The message outside the recording goes first: its "empty" comes without a play, which fixes
    // the first two lines of the log for the check below.
    for (const EventMsgInfo_t& message : stored)
        if (message.sEventId == "outside")
            m_clip.slot_PlayCloudVod(m_id, day, message.sEventTimeUTC);
    ASSERT_TRUE(m_signals.waitFor("empty"));
    for (const EventMsgInfo_t& message : stored)
        if (message.sEventId == "inside")
            m_clip.slot_PlayCloudVod(m_id, day, message.sEventTimeUTC);
    ASSERT_TRUE(m_signals.waitFor("completion", 1, 20000));
    // The ended state comes from the player's thread, the completion through the session:
    // either may arrive first.
    EXPECT_TRUE(waitStatus(3));
    EXPECT_EQ(m_signals.lines.mid(0, 2), QStringList({"empty 0 " + m_id, "play-cloud 0 " + m_id}));
    EXPECT_EQ(m_signals.with("status"),
              QStringList({"status " + m_id + " 1", "status " + m_id + " 2", "status " + m_id + " 3"}));
    EXPECT_EQ(m_signals.count("first 0"), 1);
    // Waits another second, so that a completion reported twice would be noticed.
    EXPECT_TRUE(m_signals.staysAt("completion", 1, 1000));
    EXPECT_EQ(m_signals.with("completion"), QStringList({"completion 0 " + m_id}));
    EXPECT_EQ(m_signals.count("error"), 0);
}

TEST_F(MsgClipPlay, aClipAskedForWhileAnotherPlaysStopsItBeforeItsQuery)
{
    m_scenario.send();
    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T10:00:00Z");
    ASSERT_TRUE(waitStatus(2));
    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T10:00:10Z");
    // An empty search text matches each log line, so the indexes below give the order in which
    // things happened. The log is read as soon as the slot returns, so the stop and the second
    // query must both have been logged within the call.
    const std::vector<std::string> all = logLinesWith("");
    const std::string stopped = "MsgZyVodPlay[0] state change to 0";
    const std::string asked = "queryCloudRecordByTime sIotId: " + m_id.toStdString();
    size_t nStop = 0;
    size_t nSecondQuery = 0;
    int nQueries = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].find(stopped) != std::string::npos)
            nStop = i;
        if (all[i].find(asked) != std::string::npos && ++nQueries == 2)
            nSecondQuery = i;
    }
    ASSERT_EQ(nQueries, 2);
    // Index 0 doubles as "not found", so the stop line has to be shown to exist before its place
    // is compared.
    EXPECT_GT(nStop, 0u);
    EXPECT_LT(nStop, nSecondQuery);
    ASSERT_TRUE(waitStatus(2, 2)) << "the second clip plays";
}

TEST_F(MsgClipPlay, aDeviceThatPlaysItsCardFirstStartsTheWindowBeforeTheAnswer)
{
    const QString first = m_id + "-first";
    m_scenario.camera(first, "+08:00", [](Iot_DeviceProperty& p) { p.nSDPlayFirst = 1; });
    m_scenario.spans(first, kEvent - 20, kEvent + 40);
    m_scenario.send();
    // The two seconds give the player time to start while the answer is outstanding; playing with
    // an empty list proves that it did not wait.
    holdNextAnswer(kServicePath, 2000);

    m_clip.slot_PlaySDVod(first, QDate(), "2024-03-01T10:00:00Z");
    ASSERT_TRUE(m_signals.waitFor("status " + first + " 2"));
    EXPECT_TRUE(model()->GetSDRecords(first).isEmpty()) << "the answer is still on its way";
    // The player asked for the clip window, five seconds before to twenty-five after the event,
    // and not for the stored span, which runs from -20 to +40 seconds.
    EXPECT_EQ(fetchedSpans(first.toStdString()).front(), std::make_pair(kEvent - 5, kEvent + 25));
    ASSERT_TRUE(waitUntil([&] { return model()->GetSDRecords(first).size() == 1; }));
    EXPECT_EQ(m_signals.count("play"), 0);
}

// The recordings of the device the player fetched from the media listener, by file name.
QStringList fetchedRecordings(const QString& device)
{
    QStringList out;
    // Requests of other devices are left out. A recording may be listed more than once, as the
    // player can fetch it in several requests; callers that want the distinct names remove the
    // duplicates.
    for (const Json::Value& entry : cloud().requests("media", "/media/cloud")) {
        const QUrlQuery query(QString::fromStdString(entry["query"].asString()));
        if (query.queryItemValue("device") == device)
            out << query.queryItemValue("file");
    }
    return out;
}

TEST_F(MsgClipPlay, theClipPlaysItsAnswersRecordWhenThePageAddsAnotherBeforeThePlayStarts)
{
    m_scenario.send();
    // The answer asks for its play on the answer thread; the play itself waits on this
    // thread, where the playback page puts a later recording of the device in the list.
    std::atomic<bool> bAnswered{false};
    // Without a context object the lambda runs directly on the thread that sends the signal, which
    // is the answer thread here, hence the atomic flag.
    QObject::connect(&m_clip, &BL_MsgPlayControl::sig_playCloudRecord, [&bAnswered] { bAnswered = true; });
    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T10:00:00Z");
    QElapsedTimer waited;
    waited.start();
    // Sleeps instead of using waitUntil, which would let this thread's events run: the play
    // waiting in the queue would then start before the later record is in the list.
    while (!bAnswered && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(bAnswered);
    CloudRecordInfo_t later;
    later.fileName = "later-from-the-page.mp4";
    later.beginTimeUTC = QString::fromStdString(isoUtc(kEvent + 600));
    later.endTimeUTC = QString::fromStdString(isoUtc(kEvent + 660));
    // The new record becomes the last of the list. A play that simply took the last record would
    // fetch this one instead of around.mp4.
    model()->AddCloudRecord(m_id, later);

    ASSERT_TRUE(waitStatus(2));
    QStringList fetched = fetchedRecordings(m_id);
    fetched.removeDuplicates();
    EXPECT_EQ(fetched, QStringList({"around.mp4"}));
}

TEST_F(MsgClipPlay, aRecordingCutOffHalfWayEndsInAnErrorAndStateThreeNeverACompletion)
{
    Json::Value list(Json::arrayValue);
    Json::Value cut = recording("cut.mp4", kEvent - 2, 6);
    // This recording breaks off half-way. The ended state 3 follows an error as well, so it does
    // not by itself mean that a clip was played to its end.
    cut["cut"] = true;
    list.append(cut);
    m_scenario.recordings(m_id, list);
    m_scenario.send();
    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T10:00:00Z");
    ASSERT_TRUE(m_signals.waitFor("error", 1, 20000));
    ASSERT_TRUE(waitStatus(3));
    EXPECT_TRUE(m_signals.staysAt("completion", 0, 1500));
    EXPECT_TRUE(m_signals.lines.contains("first 0")) << "it played up to the cut";
}

TEST_F(MsgClipPlay, playIdOneIsIgnoredByTheSlotsAndTheCallbacks)
{
    m_scenario.send();
    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T10:00:00Z");
    ASSERT_TRUE(waitStatus(2));
    const int nLines = m_signals.lines.size();
    m_clip.slot_MsgVodPause(1, true);
    m_clip.slot_MsgVodMute(1, false);
    m_clip.slot_MsgVodStop(1);
    // Counted after the slots, so that whatever they logged is left out and the increase below
    // belongs to the callbacks alone.
    const size_t nComplaints = logLinesWith("nPlayNum").size();
    m_clip.onPlayerStateChange(kZyStateEnded, 1);
    m_clip.onError(ZyPlayerError{6, 1005, "lost"}, 1);
    m_clip.onVodCompletion(1);
    m_clip.onRenderedFirstFrame(40, 1);
    m_clip.onVideoSizeChanged(640, 360, 1);
    m_clip.onVideoFrameUpdate(640, 360, 0, 1);
    m_clip.onAudioHeader(16, 16000, 1, 1);
    const uint8_t pcm[64] = {};
    EXPECT_FALSE(m_clip.onAudioData(pcm, sizeof pcm, 0, 1));
    // Eight callbacks were called with play id 1, the last being onAudioData inside the
    // expectation, and each has to log one complaint.
    EXPECT_EQ(logLinesWith("nPlayNum").size(), nComplaints + 8);
    // Neither paused nor stopped: the six-second clip ends on time.
    ASSERT_TRUE(m_signals.waitFor("completion", 1, 9000));
    // The ended state may come after the completion, so it is awaited before the lines are
    // compared. Its result needs no check: a missing line would fail the comparison.
    waitStatus(3);
    QStringList after = m_signals.lines.mid(nLines);
    // The two lines may arrive in either order; sorting makes the comparison independent of it.
    after.sort();
    EXPECT_EQ(after, QStringList({"completion 0 " + m_id, "status " + m_id + " 3"}));
}

}  // namespace
