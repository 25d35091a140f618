// Sets of players: made again at the next sign-in, ended at logout and at exit with every
// stream, recording and talk they had.

#include <QAudioDeviceInfo>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "ConfigMgr.h"
#include "LiveTestSupport.h"

using namespace livetest;

namespace {

// Names without their folder, sorted; pictures saved beside the recordings are left out.
QStringList recordings()
{
    return QDir(ConfigMgr::getInstance()->GetVideoPath()).entryList({"*.mp4"}, QDir::Files, QDir::Name);
}

// Takes a full path. The codecs are compared in order, video before audio, and the picture beside
// the recording is checked too.
void expectPlayable(const QString& sFile)
{
    SCOPED_TRACE(sFile.toStdString());
    const testsupport::Probe probe = testsupport::probe(sFile.toStdString());
    EXPECT_EQ(probe.codecs, (std::vector<std::string>{"h264", "aac"}));
    EXPECT_GT(probe.duration, 0.5);
    // Cuts the three letters of the extension and keeps the dot: "a.mp4" becomes "a.jpg".
    const QString sThumbnail = sFile.left(sFile.size() - 3) + "jpg";
    EXPECT_EQ(testsupport::probe(sThumbnail.toStdString()).codecs, (std::vector<std::string>{"mjpeg"}));
}

class LiveSets : public ::testing::Test {
protected:
    void SetUp() override { cloud().reset(); }

    // Starts every stream before waiting for the first, so they come up side by side. The device's
    // place in the list is its window index. A failed ASSERT ends only this helper, not the test
    // that called it.
    void playAll(BL_LivePlayControl& controller, Signals& seen, const QStringList& devices)
    {
        for (int i = 0; i < devices.size(); ++i)
            controller.slot_StartPlay(i, devices[i], 1);
        for (const QString& device : devices)
            ASSERT_TRUE(seen.waitState(device, kZyStatePlaying)) << device.toStdString();
    }

    // Held by reference in the media seams, so it must outlive the controller. As a fixture member
    // it does: controllers are locals of the test bodies.
    TestClock clock;
};

}  // namespace

TEST_F(LiveSets, aSecondSignInEndsTheFirstSetAndItsStreams)
{
    BL_LivePlayControl controller(realMedia(clock));
    Signals seen(controller);
    controller.InitLivePlayers();
    // The sound system's own thread lives as long as the process, from its first use on.
    QAudioDeviceInfo::defaultOutputDevice();
    settle(300);
    // Counted with one idle set in place, so returning to exactly this number later means the
    // first set's threads are gone and only the second set's remain.
    const int baseline = testsupport::threadCount();
    playAll(controller, seen, {"cam01", "cam02", "cam03"});
    EXPECT_GT(testsupport::threadCount(), baseline);

    controller.InitLivePlayers();
    EXPECT_TRUE(waitUntil([&] { return testsupport::threadCount() == baseline; }, 5000))
        << testsupport::threadCount() << " threads, " << baseline << " with one idle set";
    EXPECT_TRUE(waitUntil([] { return openLiveConnections() == 0; }, 5000));
    controller.slot_StartPlay(7, "cam04", 1);
    EXPECT_TRUE(seen.waitState("cam04", kZyStatePlaying));
}

TEST_F(LiveSets, aLogoutEndsRecordingsOnceAndTalkAndLeavesNothingToRestart)
{
    BL_LivePlayControl controller(realMedia(clock));
    Signals seen(controller);
    controller.InitLivePlayers();
    playAll(controller, seen, {"cam05", "cam06", "cam07"});
    controller.slot_LiveRecorder("cam05");
    controller.slot_LiveRecorder("cam06");
    controller.slot_LiveInterCom("cam07");
    ASSERT_TRUE(waitUntil([&] {
        return !seen.intercom.isEmpty() && seen.intercom.last() == (QList<QVariant>{"cam07", kIntercomTalkReady});
    }));
    ASSERT_TRUE(waitUntil([] { return talkBytes("cam07") > 0; }));
    settle(2000);  // some media in the files
    // Moves the controller's clock ten seconds on without waiting for them.
    clock.advance(10000);

    controller.slot_DestroyLivePlayers();
    ASSERT_TRUE(waitUntil([&] { return seen.record.size() >= 2; }));
    for (const QList<QVariant>& report : seen.record) {
        SCOPED_TRACE(report.at(0).toString().toStdString());
        EXPECT_EQ(report.at(1).toInt(), kRecordSaved);
        expectPlayable(report.at(2).toString());
    }
    EXPECT_TRUE(waitUntil([] { return openLiveConnections() == 0; }, 5000));
    // Taken after the connections are closed; a count that stays the same for a second shows that
    // no more sound is sent.
    const long long talked = talkBytes("cam07");
    settle(1000);
    EXPECT_EQ(talkBytes("cam07"), talked) << "the talk ended";
    EXPECT_EQ(seen.record.size(), 2) << "each recording reported once";

    controller.InitLivePlayers();
    // Leaves time for a restart to show up. The session count is not reduced when a stream closes,
    // so 1 means the first start and no other.
    settle(3600);
    for (const char* device : {"cam05", "cam06", "cam07"})
        EXPECT_EQ(liveSessions(device), 1) << device << ": nothing restarts in the new set";
    EXPECT_EQ(seen.reconn.size(), 0);
}

TEST_F(LiveSets, theProgramEndingWhileARecordingRunsLeavesAPlayableFile)
{
    // Earlier tests may have left recordings in the folder, so the new file is found by
    // difference.
    const QStringList before = recordings();
    {
        // The block ends with the recording still running: destroying the controller is what has
        // to finish the file. The spies, declared later, go first.
        BL_LivePlayControl controller(realMedia(clock));
        Signals seen(controller);
        controller.InitLivePlayers();
        playAll(controller, seen, {"cam08"});
        controller.slot_LiveRecorder("cam08");
        settle(2000);
        clock.advance(10000);
    }
    QStringList added = recordings();
    for (const QString& name : before)
        added.removeAll(name);
    ASSERT_EQ(added.size(), 1);
    expectPlayable(QDir(ConfigMgr::getInstance()->GetVideoPath()).filePath(added.first()));
}
