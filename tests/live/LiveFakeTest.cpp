// Cases a real player or intercom does not produce, with scripted ones in their place:
// callbacks with indexes outside the windows, recordings whose start, thumbnail or stop
// fails, a talk that will not stop, and results of sessions that a later start or stop
// replaced.

#include <memory>
#include <vector>

#include <QFile>

#include <gtest/gtest.h>

#include "IotModel.h"
#include "LiveTestSupport.h"
#include "ScriptedPlayer.h"

using namespace livetest;
using testsupport::ScriptedIntercom;
using testsupport::ScriptedLivePlayer;

namespace {

// Runs a real controller on scripted players and intercoms, handed in through the seams. The tests
// reach the same objects through the two vectors, where the index is the window's number, because
// InitLivePlayers creates them in window order.
class LiveFake : public ::testing::Test {
protected:
    LiveFake()
    {
        LiveMediaSeams_t seams;
        // The raw pointer is kept for the tests while the controller owns the player, so an entry
        // must not be used after the controller has destroyed its set.
        seams.createPlayer = [this] {
            players.push_back(new ScriptedLivePlayer);
            return players.back();
        };
        seams.destroyPlayer = [](IZyLivePlayer** player) {
            delete *player;
            *player = nullptr;
        };
        seams.createIntercom = [this](const ZyIntercomConfig&) {
            intercoms.push_back(new ScriptedIntercom);
            return intercoms.back();
        };
        seams.destroyIntercom = [](IZyLiveIntercom** intercom) {
            delete *intercom;
            *intercom = nullptr;
        };
        // Time moves only when a test advances the clock, so a recording of 10 s costs no waiting.
        seams.monotonicMs = [this] { return clock.now(); };
        controller = std::make_unique<BL_LivePlayControl>(seams);
        seen = std::make_unique<Signals>(*controller);
        // Called after the spies are in place, so whatever the controller emits from here on is
        // seen.
        controller->InitLivePlayers();
    }

    // Starts the window and lets its player report playing.
    void play(int window, const QString& device)
    {
        controller->slot_StartPlay(window, device, 1);
        players[window]->reportState(kZyStatePlaying);
        // The state reaches the signal later than the call, and the tests build on a window that
        // is known to play.
        ASSERT_TRUE(seen->waitState(device, kZyStatePlaying));
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // controller goes while the clock and the vectors that its seams use through `this` still
    // exist.
    TestClock clock;
    std::vector<ScriptedLivePlayer*> players;  // owned by the controller
    std::vector<ScriptedIntercom*> intercoms;
    std::unique_ptr<BL_LivePlayControl> controller;
    std::unique_ptr<Signals> seen;
};

// Sums seven of the signals; snapshot and reconnect requests are not among them. Equal sums before
// and after mean that none of the seven was emitted.
int emissions(const Signals& seen)
{
    int n = 0;
    for (const QSignalSpy* spy : {&seen.status, &seen.error, &seen.firstFrame, &seen.mute, &seen.intercom,
                                  &seen.intercomError, &seen.record})
        n += spy->size();
    return n;
}

}  // namespace

TEST_F(LiveFake, callbacksForWindowsThatDoNotExistAreIgnored)
{
    // A playing window gives a misdirected callback something to disturb; the last check looks at
    // its state again.
    play(0, "cam01");
    const int before = emissions(*seen);
    IZyPlayerCallback* callback = players[0]->callback();
    // One past the last window and one below the first.
    for (int index : {25, -1}) {
        SCOPED_TRACE(index);
        const std::string n = std::to_string(index);
        // The log counts prove that each callback really arrived and was turned away. Without them
        // the test would also pass if the calls had no effect for another reason.
        const size_t states = logCount("Live onPlayerStateChange nPlayNum: " + n);
        const size_t errors = logCount("Live onError nPlayNum: " + n);
        const size_t frames = logCount("onRenderedFirstFrame nPlayNum: " + n);
        callback->onPlayerStateChange(kZyStateEnded, index);
        callback->onError(ZyPlayerError{6, 1005, "lost"}, index);
        callback->onRenderedFirstFrame(40, index);
        EXPECT_EQ(logCount("Live onPlayerStateChange nPlayNum: " + n), states + 1);
        EXPECT_EQ(logCount("Live onError nPlayNum: " + n), errors + 1);
        EXPECT_EQ(logCount("onRenderedFirstFrame nPlayNum: " + n), frames + 1);
        auto* render = static_cast<IZyPlayerExternalRenderCallback*>(controller.get());
        const uint8_t pcm[64] = {};
        render->onVideoFrameUpdate(640, 360, 0, index);
        render->onAudioHeader(16, 16000, 1, index);
        // True even for a window that does not exist, so the caller is not told of a failure.
        EXPECT_TRUE(render->onAudioData(pcm, sizeof pcm, 0, index));
        auto* talk = static_cast<IZyLiveIntercomCallback*>(controller.get());
        talk->onRecorderStart(index);
        talk->onTalkReady(index);
        talk->onIntercomError(ZyPlayerError{9, 1400, "no microphone"}, index);
    }
    // Emissions may be queued, so time has to pass before an unchanged count means anything.
    settle(200);
    EXPECT_EQ(emissions(*seen), before);
    EXPECT_EQ(seen->lastState("cam01"), kZyStatePlaying);
}

TEST_F(LiveFake, aRecordingWhoseStartThumbnailOrStopFailsIsReportedAndLeavesNoStrayFile)
{
    struct Row {
        const char* shows;
        ScriptedLivePlayer::Results results;
        int status;
        bool kept;
        int stopRecords;
    };
    // The expected status repeats the code of the step that fails, -5, -3 or -1. In the last row
    // each call succeeds, yet the empty file still has to be reported as -1.
    const Row rows[] = {
        {"the thumbnail fails after a good start: stopped, both files gone", {0, -5, 0, 0, 0, true}, -5, false, 1},
        {"the start fails: no thumbnail taken", {0, 0, -3, 0, 0, true}, -3, false, 0},
        {"a kept recording whose stop fails: reported with its file", {0, 0, 0, -1, 7000, true}, -1, true, 1},
        {"a stop that leaves an empty file: a failure, nothing kept", {0, 0, 0, 0, 7000, false}, -1, false, 1},
    };
    // Each row uses a window and a device of its own, cam01 to cam04, so one row's reports and
    // call counts do not mix with the next.
    int window = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        const QString device = QString("cam%1").arg(window, 2, 10, QChar('0'));
        play(window, device);
        players[window]->setResults(row.results);
        const QStringList before = videoFolderFiles();
        const int snapshots = players[window]->snapshotCalls();
        controller->slot_LiveRecorder(device);
        // Only when the start and the thumbnail both succeed is a recording running, and the
        // second call then ends it after 10 s on the clock. In the other rows the first call has
        // already failed and reported, and a second would begin a new recording.
        if (row.results.nStartRecord == 0 && row.results.nSnapshot == 0) {
            clock.advance(10000);
            controller->slot_LiveRecorder(device);
        }
        ASSERT_TRUE(waitUntil([&] { return seen->countFor(seen->record, device) == 1; }));
        const QList<QVariant> report = seen->record.last();
        EXPECT_EQ(report.at(1).toInt(), row.status);
        EXPECT_EQ(players[window]->stopRecordCalls(), row.stopRecords);
        // A failed start must end the attempt before the thumbnail, so the number of snapshots
        // stays as it was.
        if (row.results.nStartRecord != 0) {
            EXPECT_EQ(players[window]->snapshotCalls(), snapshots);
        }
        if (row.kept) {
            const QString sFile = report.at(2).toString();
            // The length is the 7000 the player was scripted to return, not the 10000 by which the
            // clock moved.
            EXPECT_EQ(report.at(3).toLongLong(), 7000);
            EXPECT_TRUE(QFile::exists(sFile));
            // Replaces the last three letters, so "x.mp4" leads to the picture "x.jpg" beside it.
            EXPECT_TRUE(QFile::exists(sFile.left(sFile.size() - 3) + "jpg"));
        } else {
            EXPECT_EQ(report.at(2).toString(), QString());
            EXPECT_EQ(report.at(3).toLongLong(), 0);
            // Comparing the folder's whole listing catches a stray picture as well as a stray
            // video.
            EXPECT_EQ(videoFolderFiles(), before);
        }
        ++window;
    }
}

TEST_F(LiveFake, aTalkThatWillNotStopIsReportedAndStillEndsForThePage)
{
    play(6, "cam06");
    // The first value is the result of the start and the second that of the stop, so the talk
    // begins well and fails only when it should end.
    intercoms[6]->setResults(0, -9);
    controller->slot_LiveInterCom("cam06");
    // The intercom answers as a real one would.
    static_cast<IZyLiveIntercomCallback*>(controller.get())->onTalkReady(6);
    const size_t failures = logCount("stoptLiveInterCom fail, code: -9");
    // The same slot switches the talk on and off; this second call is the one that runs into -9.
    controller->slot_LiveInterCom("cam06");
    ASSERT_EQ(seen->intercomError.size(), 1);
    EXPECT_EQ(seen->intercomError.last(), (QList<QVariant>{"cam06", -9, QStringLiteral("stop LiveInterCom fail.")}));
    EXPECT_EQ(logCount("stoptLiveInterCom fail, code: -9"), failures + 1);
    EXPECT_EQ(seen->mute.last(), (QList<QVariant>{"cam06", true}));
    // The shared device state has to drop the talk although the intercom refused to stop, or the
    // page would go on showing a talk that the user ended.
    EXPECT_FALSE(IotModel::getInstance()->GetPropertyById("cam06").bInterCom);
}

TEST_F(LiveFake, resultsOfASessionThatALaterStartOrStopReplacedNeverReachThePage)
{
    play(7, "cam07");
    {
        SCOPED_TRACE("an error under way when the window gets another device");
        // The error is raised and the window given to cam08 without a wait in between, so the
        // error is still on its way when its session ends.
        players[7]->callback()->onError(ZyPlayerError{7, 1300, "codec"}, 7);
        controller->slot_StartPlay(7, "cam08", 1);
        settle(200);
        EXPECT_EQ(seen->error.size(), 0);
        EXPECT_EQ(seen->lastState("cam08"), kZyStateBuffering);
        EXPECT_EQ(seen->countFor(seen->status, "cam08"), 1) << "only the new session's own state";
    }
    {
        SCOPED_TRACE("a stream that ended, then started anew: its last idle stays behind");
        players[7]->reportState(kZyStatePlaying);
        players[7]->reportState(kZyStateEnded);
        // Lets the states of the old session arrive first, so the count taken next is a clean
        // starting point.
        settle(100);
        const int reports = seen->countFor(seen->status, "cam09");
        controller->slot_StartPlay(7, "cam09", 1);
        settle(200);
        // One more report, the buffering of the new session. An idle left over from the stream
        // that ended would make it two.
        EXPECT_EQ(seen->countFor(seen->status, "cam09"), reports + 1);
        EXPECT_EQ(seen->lastState("cam09"), kZyStateBuffering);
    }
    {
        SCOPED_TRACE("a recording's result when the window gets another device");
        players[7]->reportState(kZyStatePlaying);
        ASSERT_TRUE(seen->waitState("cam09", kZyStatePlaying));
        controller->slot_LiveRecorder("cam09");
        clock.advance(10000);
        // Starting another device ends the recording in progress, whose result belongs to cam09
        // and must not be reported for a window that now shows cam10.
        controller->slot_StartPlay(7, "cam10", 1);
        settle(200);
        EXPECT_EQ(seen->record.size(), 0);
    }
    {
        SCOPED_TRACE("an error under way when the user stops the window");
        players[7]->reportState(kZyStatePlaying);
        ASSERT_TRUE(seen->waitState("cam10", kZyStatePlaying));
        players[7]->callback()->onError(ZyPlayerError{3, 404, "gone"}, 7);
        controller->slot_StopPlay(7);
        settle(200);
        EXPECT_EQ(seen->error.size(), 0);
        // The late error is dropped, but the stop itself must still be reported, or the page would
        // go on showing the window as playing.
        EXPECT_EQ(seen->lastState("cam10"), kZyStateIdle) << "the stop's own idle reaches the page";
    }
}

TEST_F(LiveFake, theWindowThatPlaysADeviceIsFoundBeforeTheOneThatLastShowedIt)
{
    // Leaves window 3 as one that showed cam03 earlier but plays nothing, to compete with window
    // 7.
    play(3, "cam03");
    controller->slot_StopPlay(3);
    play(7, "cam03");
    EXPECT_EQ(controller->FindPlayNum("cam03"), 7) << "started in 3, then in 7";
    controller->slot_StartPlay(3, "cam03", 1);
    // A buffering window does not outrank a playing one, even though its start is the more recent.
    EXPECT_EQ(controller->FindPlayNum("cam03"), 7) << "7 plays, 3 only buffers";
    players[3]->reportState(kZyStatePlaying);
    controller->slot_StopPlay(7);
    EXPECT_EQ(controller->FindPlayNum("cam03"), 3) << "moved from 7 to 3: the one that plays";
    controller->slot_StopPlay(3);
    // Window 3 was the last to play it, so this answer shows that the window number decides here
    // and not the time.
    EXPECT_EQ(controller->FindPlayNum("cam03"), 7) << "none plays: the highest that showed it";
    // A device that no window has shown gives -1.
    EXPECT_EQ(controller->FindPlayNum("cam04"), -1);
}

TEST_F(LiveFake, aQueuedRestartAfterTheUsersStopOrNewStartChangesNothing)
{
    for (int window : {8, 9})
        play(window, QString("cam%1").arg(window, 2, 10, QChar('0')));
    for (int window : {8, 9})
        players[window]->reportState(kZyStateEnded);
    // Called directly instead of waiting for the timer. It only asks for the restarts, one request
    // for each ended window; the restarts run later from the event loop.
    controller->onTimerReconn();
    ASSERT_EQ(seen->reconn.size(), 2);
    // Before the queued restarts run: the user stops one window and starts another device in the other.
    controller->slot_StopPlay(8);
    controller->slot_StartPlay(9, "cam19", 1);
    // Counted after the user's own start of cam19, so that start is already included and an
    // unchanged number means that the queued restart did nothing.
    const int starts8 = players[8]->startCalls();
    const int starts9 = players[9]->startCalls();
    // Runs the event loop, in which the two queued restarts now take their turn.
    settle(200);
    EXPECT_EQ(players[8]->startCalls(), starts8);
    EXPECT_EQ(players[9]->startCalls(), starts9);
    EXPECT_EQ(controller->FindPlayNum("cam19"), 9);
    EXPECT_EQ(controller->FindPlayNum("cam09"), -1) << "the old device was not started again";
    EXPECT_EQ(seen->lastState("cam19"), kZyStateBuffering);
}

TEST_F(LiveFake, withoutASetNothingThatNeedsAPlayerHappens)
{
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "after the set was destroyed" : "before any set");
        LiveMediaSeams_t seams;
        // Declared before the controller whose seam counts into it by reference, so it outlives
        // that controller.
        int made = 0;
        seams.createPlayer = [&made]() -> IZyLivePlayer* {
            ++made;
            return new ScriptedLivePlayer;
        };
        seams.destroyPlayer = [](IZyLivePlayer** player) {
            delete *player;
            *player = nullptr;
        };
        seams.createIntercom = [](const ZyIntercomConfig&) -> IZyLiveIntercom* { return new ScriptedIntercom; };
        seams.destroyIntercom = [](IZyLiveIntercom** intercom) {
            delete *intercom;
            *intercom = nullptr;
        };
        seams.monotonicMs = [this] { return clock.now(); };
        // A controller of its own, because the fixture's already has its set of players.
        BL_LivePlayControl idle(seams);
        Signals idleSeen(idle);
        if (destroyed) {
            idle.InitLivePlayers();
            idle.slot_DestroyLivePlayers();
        }
        // In the first round nothing has been made yet and this is 0; in the second it is the size
        // of the destroyed set, so only players made later would show.
        const int madeBefore = made;
        // Each of these calls needs a player. None may create one or crash, and the timer handlers
        // are called as well because a timer could fire with no set in place.
        idle.slot_StartPlay(0, "cam01", 1);
        idle.slot_StopPlay(0);
        idle.slot_LiveSnapShot("cam01");
        idle.slot_LiveInterCom("cam01");
        idle.slot_LiveRecorder("cam01");
        idle.onTimerRender();
        idle.onTimerReconn();
        idle.slot_LiveReConn(0);
        idle.onTimerRecordTimeout();
        settle(100);
        EXPECT_EQ(made, madeBefore);
        EXPECT_EQ(idleSeen.status.size(), 0);
        EXPECT_EQ(idleSeen.snapshot.size(), 0);
        EXPECT_EQ(idleSeen.reconn.size(), 0);
        // The one signal that is still due: the request came from a user who waits for an answer,
        // so it gets exactly one, and that one is not a success.
        ASSERT_EQ(idleSeen.record.size(), 1) << "the record request is answered";
        EXPECT_NE(idleSeen.record.last().at(1).toInt(), kRecordSaved);
    }
}
