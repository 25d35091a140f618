// Local recordings and snapshots of live windows into the user's folders, with real
// streams: what is kept, what is deleted, what is reported, and where files land.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "ConfigMgr.h"
#include "LiveTestSupport.h"
#include "TempHome.h"

using namespace livetest;

namespace {

// SetUp resets the cloud and then makes the players, so a test can play at once. The tests start
// and end recordings through the controller's slots and read the outcome from the signals
// collected in seen. The clock is declared first because the controller's media uses it until the
// controller is gone.
class LiveRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        cloud().reset();
        controller.InitLivePlayers();
    }

    // Returns once the device is playing, so a recording can be requested right after it. A failed
    // ASSERT_TRUE leaves only this helper: the test is marked as failed but runs on.
    void play(int window, const QString& device, int stream = 1)
    {
        controller.slot_StartPlay(window, device, stream);
        ASSERT_TRUE(seen.waitState(device, kZyStatePlaying)) << device.toStdString();
    }

    // The reports for a device, oldest first.
    QList<QList<QVariant>> recordsOf(const QString& device) const
    {
        // A report holds the device, the result code, the file path and the duration in
        // milliseconds, in that order.
        QList<QList<QVariant>> reports;
        for (const QList<QVariant>& report : seen.record)
            if (report.at(0).toString() == device)
                reports << report;
        return reports;
    }

    TestClock clock;
    BL_LivePlayControl controller{realMedia(clock)};
    Signals seen{controller};
};

}  // namespace

TEST_F(LiveRecord, sixSecondsAreKeptWithTheirThumbnailAndThreeSecondsAreDeleted)
{
    // kResolutionSQ selects the stream 1280 pixels wide, which the thumbnail's width is checked
    // against below.
    play(0, "cam01", kResolutionSQ);
    play(1, "cam02");
    const QStringList before = videoFolderFiles();
    controller.slot_LiveRecorder("cam01");
    controller.slot_LiveRecorder("cam02");
    settle(3000);
    // The same slot starts and ends a recording: this second request ends cam02 after about 3 s,
    // while cam01 records on to about 6 s.
    controller.slot_LiveRecorder("cam02");
    ASSERT_TRUE(waitUntil([&] { return recordsOf("cam02").size() == 1; }));
    const QList<QVariant> shortOne = recordsOf("cam02").first();
    EXPECT_EQ(shortOne.at(1).toInt(), kRecordTooShort);
    EXPECT_EQ(shortOne.at(2).toString(), QString());
    EXPECT_GT(shortOne.at(3).toLongLong(), 0) << "the duration the player gave";

    settle(3000);
    controller.slot_LiveRecorder("cam01");
    ASSERT_TRUE(waitUntil([&] { return recordsOf("cam01").size() == 1; }));
    const QList<QVariant> kept = recordsOf("cam01").first();
    EXPECT_EQ(kept.at(1).toInt(), kRecordSaved);
    EXPECT_NEAR(kept.at(3).toLongLong(), 6000, 1500) << "milliseconds";
    const QString sFile = kept.at(2).toString();
    const testsupport::Probe probe = testsupport::probe(sFile.toStdString());
    EXPECT_EQ(probe.codecs, (std::vector<std::string>{"h264", "aac"}));
    EXPECT_NEAR(probe.duration, 6.0, 1.5);
    // The thumbnail lies beside the recording under the same base name, so the last three
    // characters of the path are exchanged for jpg.
    const testsupport::Probe thumbnail = testsupport::probe((sFile.left(sFile.size() - 3) + "jpg").toStdString());
    EXPECT_EQ(thumbnail.codecs, (std::vector<std::string>{"mjpeg"}));
    EXPECT_EQ(thumbnail.width, 1280);

    // Taking away the names listed before leaves what the two recordings added. The comparison
    // also depends on the listing's order, with the jpg ahead of the recording.
    QStringList added = videoFolderFiles();
    for (const QString& name : before)
        added.removeAll(name);
    EXPECT_EQ(added, (QStringList{QFileInfo(sFile).completeBaseName() + ".jpg", QFileInfo(sFile).fileName()}))
        << "the short recording left nothing";
}

TEST_F(LiveRecord, aRecordRequestForADeviceThatIsNotPlayingIsAnsweredAsFailed)
{
    play(2, "cam03");
    controller.slot_StopPlay(2);
    // The stop has to be complete before the request, or cam03 could still count as playing. It
    // stands for a device that has played, cam99 for one that never did.
    ASSERT_TRUE(seen.waitState("cam03", kZyStateIdle));
    for (const char* device : {"cam03", "cam99"}) {
        SCOPED_TRACE(device);
        controller.slot_LiveRecorder(device);
        ASSERT_TRUE(waitUntil([&] { return recordsOf(device).size() == 1; }));
        const QList<QVariant> report = recordsOf(device).first();
        EXPECT_NE(report.at(1).toInt(), kRecordSaved);
        EXPECT_EQ(report.at(2).toString(), QString());
    }
}

TEST_F(LiveRecord, aLossWhileRecordingReportsOnceAndKeepsTheFile)
{
    play(3, "stall01");
    controller.slot_LiveRecorder("stall01");
    // No second request is sent here, so the report can only come from the loss itself.
    ASSERT_TRUE(waitUntil([&] { return recordsOf("stall01").size() == 1; }, 20000));
    const QList<QVariant> report = recordsOf("stall01").first();
    EXPECT_EQ(report.at(1).toInt(), kRecordSaved);
    EXPECT_GT(testsupport::probe(report.at(2).toString().toStdString()).duration, 1.0);
    // The window comes back by itself; the ended recording is not reported again.
    ASSERT_TRUE(waitUntil([&] { return seen.reconn.size() >= 1; }, 10000));
    settle(1000);
    EXPECT_EQ(recordsOf("stall01").size(), 1);
}

TEST_F(LiveRecord, theWatchEndsARecordingOfAnHourAndKeepsItWhole)
{
    play(4, "cam04");
    controller.slot_LiveRecorder("cam04");
    settle(1500);
    // The watch is called directly instead of waiting for its timer; this first call shows that it
    // leaves a young recording alone.
    controller.onTimerRecordTimeout();
    settle(100);
    EXPECT_TRUE(recordsOf("cam04").isEmpty()) << "not an hour yet";

    // The test clock jumps by 3,600,000 ms, one hour, so the limit is reached without waiting for
    // it.
    clock.advance(3600 * 1000);
    const size_t timeouts = logCount("Record Timeout, auto stop, code=  0, ");
    controller.onTimerRecordTimeout();
    ASSERT_TRUE(waitUntil([&] { return recordsOf("cam04").size() == 1; }));
    const QList<QVariant> report = recordsOf("cam04").first();
    EXPECT_EQ(report.at(1).toInt(), kRecordSaved);
    const QString sFile = report.at(2).toString();
    EXPECT_TRUE(QFile::exists(sFile));
    EXPECT_TRUE(QFile::exists(sFile.left(sFile.size() - 3) + "jpg"));
    EXPECT_EQ(logCount("Record Timeout, auto stop, code=  0, "), timeouts + 1);
}

TEST_F(LiveRecord, aFocusChangeEndsEveryRecordingOnceAndReportsTheFocusedDevice)
{
    play(5, "cam05", kResolutionSQ);
    play(6, "cam06");
    controller.slot_LiveRecorder("cam05");
    controller.slot_LiveRecorder("cam06");
    settle(1500);
    clock.advance(10000);
    // Starting the plays may already have emitted stream types, so the check below expects exactly
    // one more than this.
    const int streamTypes = seen.streamType.size();
    controller.slot_SelLiveView("cam05");
    // Both recordings end although only cam05 gets the focus.
    ASSERT_TRUE(waitUntil([&] { return seen.record.size() == 2; }));
    EXPECT_EQ(recordsOf("cam05").size(), 1);
    EXPECT_EQ(recordsOf("cam06").size(), 1);
    EXPECT_EQ(seen.refreshBar.last(), (QList<QVariant>{"cam05"}));
    EXPECT_EQ(seen.mute.last(), (QList<QVariant>{"cam05", true}));
    EXPECT_EQ(seen.intercom.last(), (QList<QVariant>{"cam05", kIntercomIdle}));
    ASSERT_EQ(seen.streamType.size(), streamTypes + 1);
    EXPECT_EQ(seen.streamType.last(), (QList<QVariant>{"cam05", kResolutionSQ}));

    // The focus moves to the other device, yet the count stays at two because both recordings have
    // already ended.
    controller.slot_SelLiveView("cam06");
    settle(300);
    EXPECT_EQ(seen.record.size(), 2) << "nothing left to end";
}

TEST_F(LiveRecord, aRecordingEndedBeforeAnyMediaIsAFailureThatLeavesNoFile)
{
    play(7, "cam07");
    const QStringList before = videoFolderFiles();
    // The recording begins at the stream's next key frame, a second away.
    controller.slot_LiveRecorder("cam07");
    // Ten seconds pass on the test clock but hardly any real time, so the next request still comes
    // before the key frame and ends a recording that holds no media.
    clock.advance(10000);
    controller.slot_LiveRecorder("cam07");
    ASSERT_TRUE(waitUntil([&] { return recordsOf("cam07").size() == 1; }));
    const QList<QVariant> report = recordsOf("cam07").first();
    EXPECT_NE(report.at(1).toInt(), kRecordSaved);
    EXPECT_EQ(report.at(2).toString(), QString());
    EXPECT_EQ(report.at(3).toLongLong(), 0);
    // An unchanged listing rules out a leftover thumbnail as well as a leftover recording.
    EXPECT_EQ(videoFolderFiles(), before);
}

TEST_F(LiveRecord, snapshotsAreJpegsOfTheStreamSizeInThePhotoFolderWhateverTheDeviceIsCalled)
{
    play(8, "cam08", kResolutionSQ);
    play(9, "cam09", kResolutionHQ);
    // A device name that would leave the folder, were it taken as it is.
    ConfigMgr::getInstance()->SetDeviceLookup([](const QString&) {
        DeviceFileName_t name;
        name.sPhotoName = "../../escape";
        // A slash, a newline and a control character are tried here too. The dot ends the hex
        // escape, which would otherwise take in any hex digits after it.
        name.sPhotoUUID = "a/b\n\x01..";
        return name;
    });
    struct Row {
        const char* device;
        int width;
        int height;
    };
    // The sizes follow the streams chosen above: 1280 x 720 for kResolutionSQ and 640 x 360 for
    // kResolutionHQ.
    for (const Row& row : {Row{"cam08", 1280, 720}, Row{"cam09", 640, 360}}) {
        SCOPED_TRACE(row.device);
        controller.slot_LiveSnapShot(row.device);
        ASSERT_TRUE(waitUntil([&] { return seen.countFor(seen.snapshot, row.device) == 1; }));
        const QList<QVariant> report = seen.snapshot.last();
        EXPECT_EQ(report.at(1).toInt(), 0);
        const QFileInfo file(report.at(2).toString());
        // Comparing the file's own folder with the photo folder catches a name that climbs out as
        // well as one that adds a level.
        EXPECT_EQ(file.absolutePath(), QDir(ConfigMgr::getInstance()->GetPhotoPath()).absolutePath());
        const testsupport::Probe probe = testsupport::probe(file.absoluteFilePath().toStdString());
        EXPECT_EQ(probe.codecs, (std::vector<std::string>{"mjpeg"}));
        EXPECT_EQ(probe.width, row.width);
        EXPECT_EQ(probe.height, row.height);
    }
    // The ConfigMgr instance outlives this test, so the lookup is replaced before the next part
    // and later tests use it.
    ConfigMgr::getInstance()->SetDeviceLookup(ConfigMgr::DeviceLookup());

    // A folder behind a regular file cannot be made, not even by root.
    const QString sBlocked = QString::fromStdString(testsupport::makeTempDir("live-snap-")) + "/file";
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. The photos folder set below would have to lie inside this file.
    QFile(sBlocked).open(QIODevice::WriteOnly);
    const QString sPhotoPath = ConfigMgr::getInstance()->GetPhotoPath();
    ConfigMgr::getInstance()->SetPhotoPath(sBlocked + "/photos");
    controller.slot_LiveSnapShot("cam08");
    // cam08 already has one report from the loop, so the failed snapshot is its second.
    ASSERT_TRUE(waitUntil([&] { return seen.countFor(seen.snapshot, "cam08") == 2; }));
    EXPECT_NE(seen.snapshot.last().at(1).toInt(), 0);
    ConfigMgr::getInstance()->SetPhotoPath(sPhotoPath);
}
