// Snapshots and local recordings of recorded playback with real players against the test
// cloud: what is kept and where, what is removed, what is reported and how often, the hour
// watch, and the failures with the media library's own codes.

#include <atomic>
#include <memory>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "BL_VodPlayControl.h"
#include "ConfigMgr.h"
#include "MediaSetup.h"
#include "ScriptedPlayer.h"
#include "VodTestSupport.h"
#include "zymedia/ZyMedia.h"

using namespace vodtest;

namespace {

const QDate kDay(2024, 3, 5);
// Epoch seconds, while positions arrive in milliseconds: that is why the bounds in the tests
// multiply by 1000. The SD span and the first recording that start() sends both begin at this
// instant.
const qint64 kTen = at("2024-03-05T10:00:00");  // +08:00

// The controller's monotonic clock, which a test moves on.
std::atomic<qint64> g_nClockShiftMs{0};

// The clock that came with the seams is copied out first, because the new function takes its place
// and would otherwise call itself. The shift is read at each call, so a test can move time on
// while a recording is running.
VodMediaSeams_t shiftedClock(VodMediaSeams_t seams)
{
    const auto real = seams.monotonicMs;
    seams.monotonicMs = [real] { return real() + g_nClockShiftMs.load(); };
    return seams;
}

// Sorted by name, so a test can compare the whole folder at once: "x.jpg" comes before "x.mp4". A
// folder that was never made gives an empty list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Each test calls start() once, plays something by playSD() or the cloud slot, and then checks
// what VodSignals noted. The settings are shared by the whole process and the clock shift is a
// global, so SetUp sets both anew before each test.
class VodActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepareMedia();
        cloud().reset();
        m_id = testDeviceId();
        // Folders of this test alone; a device name that would leave them, were it taken as
        // it is.
        ConfigMgr* settings = ConfigMgr::getInstance();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on while its
        // pictures would land in some other folder.
        ASSERT_TRUE(settings->SetPhotoPath(m_folders.filePath("photos")));
        ASSERT_TRUE(settings->SetVideoPath(m_folders.filePath("videos")));
        settings->SetDeviceLookup([](const QString&) {
            DeviceFileName_t name;
            name.sPhotoName = "../../escape";
            name.sPhotoUUID = "a/b\n..";
            return name;
        });
        resetPlaybackViews();
        g_nClockShiftMs = 0;
    }

    // The settings outlive the fixture. Without this the odd device name would stay in force for
    // whatever test the program runs next.
    void TearDown() override { ConfigMgr::getInstance()->SetDeviceLookup({}); }

    // The device with a twelve-second SD span and a six-second recording followed by a
    // four-second one, and the controller made with the seams given.
    void start(const VodMediaSeams_t& seams = VodMediaSeams_t::Zymedia())
    {
        // The order matters: the scenario is with the test cloud before anything plays, and the
        // signals are attached before the players are made, so no early report is missed. The two
        // recordings meet at kTen + 6, one covering seconds 0 to 6 and the other 6 to 10.
        m_scenario.camera(id());
        m_scenario.spans(id(), kTen, kTen + 12);
        Json::Value list(Json::arrayValue);
        list.append(recording("six.mp4", kTen, 6));
        list.append(recording("four.mp4", kTen + 6, 4, "record-solid.mp4"));
        m_scenario.recordings(id(), list);
        m_scenario.send();
        m_vod = std::make_unique<BL_VodPlayControl>(shiftedClock(seams));
        m_signals = std::make_unique<VodSignals>(*m_vod);
        m_vod->InitVodPlayers();
    }

    // The SD span plays on the play id.
    void playSD(int nPlayId)
    {
        // Two play ids may show the same device, and the status line names only the device. So the
        // lines already there are counted and one more is awaited: with play id 0 playing, play id
        // 1 needs the second "2".
        const int n = m_signals->count(QString("status %1 2").arg(id()));
        m_vod->setSDRecordDataSource(nPlayId, id(), kTen, kTen + 12, 0);
        ASSERT_TRUE(m_signals->waitFor(QString("status %1 2").arg(id()), n + 1));
    }

    QString id() const { return m_id; }
    QString photos() const { return m_folders.filePath("photos"); }
    QString videos() const { return m_folders.filePath("videos"); }

    // Members are destroyed from last to first: the signals go before the controller they were
    // made on, and the folders go after both.
    QTemporaryDir m_folders;
    Scenario m_scenario;
    std::unique_ptr<BL_VodPlayControl> m_vod;
    std::unique_ptr<VodSignals> m_signals;
    QString m_id;
};

TEST_F(VodActions, snapshotsAreJpegsOfTheStreamSizeInThePhotoFolderWhateverTheDeviceIsCalled)
{
    start();
    struct Row {
        const char* shows;
        bool cloud;
        int width;
        int height;
    };
    // The two sources differ in picture size, so the size checked below also tells which stream
    // the picture came from.
    for (const Row& row : {Row{"SD span", false, 640, 360}, Row{"cloud recording", true, 320, 240}}) {
        SCOPED_TRACE(row.shows);
        if (row.cloud) {
            m_vod->slot_PlayCloudVod(id(), kDay);
            ASSERT_TRUE(m_signals->waitFor("next-recording", 1, 20000)) << "the four-second recording is due";
            // The four-second recording covers kTen + 6 to kTen + 10. A position from kTen + 7 on
            // means its own pictures are showing, not the last of the six-second one.
            ASSERT_TRUE(m_signals->waitForPosition(0, (kTen + 7) * 1000, (kTen + 10) * 1000));
        } else {
            playSD(0);
        }
        m_vod->slot_VodSnapShot(0);
        ASSERT_TRUE(m_signals->waitFor("snapshot", row.cloud ? 2 : 1));
        const VodSignals::File shot = m_signals->snapshots.last();
        EXPECT_EQ(shot.sIotId, id());
        EXPECT_EQ(shot.nStatus, 0);
        const QFileInfo file(shot.sFile);
        // Taken as it is, the name "../../escape" would lead two folders up. The file lying
        // directly in the photo folder shows that it did not.
        EXPECT_EQ(file.absolutePath(), QDir(photos()).absolutePath());
        const testsupport::Probe probe = testsupport::probe(file.absoluteFilePath().toStdString());
        EXPECT_EQ(probe.codecs, (std::vector<std::string>{"mjpeg"}));
        EXPECT_EQ(probe.width, row.width);
        EXPECT_EQ(probe.height, row.height);
    }
    EXPECT_EQ(filesIn(photos()).size(), 2);

    m_vod->slot_StopVod(0);
    m_vod->slot_VodSnapShot(0);
    EXPECT_TRUE(m_signals->staysAt("snapshot", 2)) << "nothing plays";
}

TEST_F(VodActions, aRecordingOfFiveSecondsIsKeptWithItsThumbnailAndOneOfThreeIsRemoved)
{
    start();
    playSD(0);
    playSD(1);
    // Both recordings start together. The second is stopped after 3 s and the first after 3 + 2.5
    // = 5.5 s, so one falls short of the least length and the other passes it. The 5000 expected
    // below with its tolerance of 1500 admits 3500 to 6500 ms.
    m_vod->slot_VodRecorder(0, true);
    m_vod->slot_VodRecorder(1, true);
    // A condition that never holds turns waitUntil into a plain wait of the given time.
    waitUntil([] { return false; }, 3000);
    m_vod->slot_VodRecorder(1, false);
    ASSERT_TRUE(m_signals->waitFor("record", 1));
    const VodSignals::File shortOne = m_signals->records.last();
    EXPECT_EQ(shortOne.nStatus, kRecordTooShort);
    EXPECT_EQ(shortOne.sFile, QString());
    EXPECT_GT(shortOne.nDuration, 0) << "the duration the player gave";

    waitUntil([] { return false; }, 2500);
    m_vod->slot_VodRecorder(0, false);
    ASSERT_TRUE(m_signals->waitFor("record", 2));
    const VodSignals::File kept = m_signals->records.last();
    EXPECT_EQ(kept.sIotId, id());
    EXPECT_EQ(kept.nStatus, kRecordSaved);
    EXPECT_NEAR(kept.nDuration, 5000, 1500) << "milliseconds";
    const testsupport::Probe probe = testsupport::probe(kept.sFile.toStdString());
    EXPECT_EQ(probe.codecs, (std::vector<std::string>{"h264", "aac"}));
    EXPECT_NEAR(probe.duration, 5.0, 1.5);
    EXPECT_EQ(QFileInfo(kept.sFile).absolutePath(), QDir(videos()).absolutePath());
    // Taking off three letters leaves the dot: "x.mp4" becomes "x." and then "x.jpg".
    const QString thumbnail = kept.sFile.left(kept.sFile.size() - 3) + "jpg";
    EXPECT_EQ(testsupport::probe(thumbnail.toStdString()).codecs, (std::vector<std::string>{"mjpeg"}));
    EXPECT_EQ(filesIn(videos()), QStringList({QFileInfo(thumbnail).fileName(), QFileInfo(kept.sFile).fileName()}))
        << "the short recording left nothing";
}

TEST_F(VodActions, aRecordingRunningIntoTheEndOfACloudRecordingIsReportedOnceThere)
{
    start();
    m_vod->slot_PlayCloudVod(id(), kDay);
    // The local recording starts at least one second into the six-second one, so at most five
    // seconds are left to record, which the 4.0 with its tolerance of 1.5 below allows for.
    ASSERT_TRUE(m_signals->waitForPosition(0, kTen * 1000 + 1000, (kTen + 6) * 1000));
    m_vod->slot_VodRecorder(0, true);
    // Ten seconds more on the controller's clock make the recording count as long enough to keep,
    // though only some four seconds of media remain. Otherwise it might be removed as too short,
    // like the three-second one in the test before.
    g_nClockShiftMs = 10000;
    ASSERT_TRUE(m_signals->waitFor("next-recording", 1, 20000));
    ASSERT_TRUE(m_signals->waitFor("record", 1));
    ASSERT_TRUE(m_signals->waitFor(QString("status %1 1").arg(id()), 2)) << "the second recording buffers";
    const QStringList& lines = m_signals->lines;
    // The order of the lines is what counts: ended (3), the record report, then buffering (1) of
    // the second recording. That "1" is looked for from the ended line on, because the first
    // recording gave one of its own earlier.
    const int nEnded = lines.indexOf(QString("status %1 3").arg(id()));
    const int nReport = lines.indexOf(QString("record %1 0").arg(id()));
    EXPECT_GT(nReport, nEnded);
    EXPECT_LT(nReport, lines.indexOf(QString("status %1 1").arg(id()), nEnded)) << lines.join('|').toStdString();
    const VodSignals::File report = m_signals->records.last();
    EXPECT_EQ(report.nStatus, kRecordSaved);
    EXPECT_NEAR(testsupport::probe(report.sFile.toStdString()).duration, 4.0, 1.5) << "the rest of the first";

    ASSERT_TRUE(m_signals->waitForPosition(0, (kTen + 7) * 1000, (kTen + 10) * 1000));
    m_vod->slot_VodRecorder(0, false);
    EXPECT_TRUE(m_signals->staysAt("record", 1, 800)) << "ended once, at the first recording's end";
}

TEST_F(VodActions, theWatchEndsARecordingOfAnHourAndKeepsIt)
{
    start();
    playSD(0);
    m_vod->slot_VodRecorder(0, true);
    waitUntil([] { return false; }, 1500);
    // The watch's handler is called by hand, so the test does not depend on when its timer fires.
    m_vod->onTimerRecordTimeout();
    EXPECT_TRUE(m_signals->staysAt("record", 0, 200)) << "not an hour yet";

    // 3600 * 1000 ms is exactly an hour; the 1.5 s already recorded put the running time past it.
    g_nClockShiftMs = 3600 * 1000;
    // The log may hold the same line from before, so only the difference is checked.
    const size_t nTimeouts = logLinesWith("Record Timeout, auto stop, code=  0, ").size();
    m_vod->onTimerRecordTimeout();
    ASSERT_TRUE(m_signals->waitFor("record", 1));
    const VodSignals::File report = m_signals->records.last();
    EXPECT_EQ(report.nStatus, kRecordSaved);
    EXPECT_TRUE(QFile::exists(report.sFile));
    EXPECT_TRUE(QFile::exists(report.sFile.left(report.sFile.size() - 3) + "jpg"));
    EXPECT_EQ(logLinesWith("Record Timeout, auto stop, code=  0, ").size(), nTimeouts + 1);
    m_vod->onTimerRecordTimeout();
    EXPECT_TRUE(m_signals->staysAt("record", 1, 300));
}

TEST_F(VodActions, recordRequestsFollowTheirFlagAndFailuresCarryTheLibrarysCode)
{
    start();
    playSD(0);
    m_vod->slot_VodRecorder(0, false);
    EXPECT_TRUE(m_signals->staysAt("record", 0, 300)) << "nothing runs that could stop";
    m_vod->slot_VodRecorder(0, true);
    m_vod->slot_VodRecorder(0, true);
    // The shift again lets a recording of about 1.5 s pass the least length, so the single report
    // is that of a saved file.
    g_nClockShiftMs = 10000;
    waitUntil([] { return false; }, 1500);
    m_vod->slot_VodRecorder(0, false);
    ASSERT_TRUE(m_signals->waitFor("record", 1));
    EXPECT_EQ(m_signals->records.last().nStatus, kRecordSaved);
    EXPECT_TRUE(m_signals->staysAt("record", 1, 300)) << "the second start found the first running";

    // Folders that cannot be made: the library's own code comes back.
    QFile plain(m_folders.filePath("plain"));
    // A plain file stands where a folder is needed, so "plain/photos" and "plain/videos" cannot be
    // made below it, whatever rights the test runs with.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ConfigMgr::getInstance()->SetPhotoPath(m_folders.filePath("plain/photos"));
    ConfigMgr::getInstance()->SetVideoPath(m_folders.filePath("plain/videos"));
    m_vod->slot_VodSnapShot(0);
    ASSERT_TRUE(m_signals->waitFor("snapshot", 1));
    EXPECT_EQ(m_signals->snapshots.last().nStatus, kZyFileError);
    // The two failures report differently: a snapshot still names the file it was to write, while
    // a recording gives an empty name and a duration of 0.
    EXPECT_TRUE(m_signals->snapshots.last().sFile.startsWith(m_folders.filePath("plain/photos/")));
    m_vod->slot_VodRecorder(0, true);
    ASSERT_TRUE(m_signals->waitFor("record", 2));
    EXPECT_EQ(m_signals->records.last().nStatus, kZyFileError) << "the thumbnail";
    EXPECT_EQ(m_signals->records.last().sFile, QString());
    EXPECT_EQ(m_signals->records.last().nDuration, 0);

    // Not playing: a failure rather than silence, so the tool bar does not show a recording.
    m_vod->slot_StopVod(0);
    m_vod->slot_VodRecorder(0, true);
    ASSERT_TRUE(m_signals->waitFor("record", 3));
    EXPECT_EQ(m_signals->records.last().sIotId, id());
    EXPECT_EQ(m_signals->records.last().nStatus, kZyNotPlaying);
    EXPECT_EQ(m_signals->records.last().sFile, QString());
}

TEST_F(VodActions, aThumbnailThatFailsEndsTheRecordingItBeganAndLeavesNothing)
{
    testsupport::ForwardingVodPlayer* forwarding = nullptr;
    VodMediaSeams_t seams = VodMediaSeams_t::Zymedia();
    // Called for each player while start() makes them. The first one made is kept, and the test
    // takes it to be that of play id 0. It is captured by reference, so the pointer is set by the
    // time failSnapshots is called.
    seams.createPlayer = [&forwarding]() -> IZyVodPlayer* {
        auto* player = new testsupport::ForwardingVodPlayer;
        if (forwarding == nullptr)
            forwarding = player;
        return player;
    };
    // Players made with new here have to be freed with delete here; the library's destroy function
    // belongs to its own create function.
    seams.destroyPlayer = [](IZyVodPlayer** player) {
        delete *player;
        *player = nullptr;
    };
    start(seams);
    playSD(0);
    forwarding->failSnapshots(kZyFileError);
    m_vod->slot_VodRecorder(0, true);
    ASSERT_TRUE(m_signals->waitFor("record", 1));
    EXPECT_EQ(m_signals->records.last().nStatus, kZyFileError);
    EXPECT_EQ(m_signals->records.last().sFile, QString());
    // The stream brings a key frame every second: a recording left running would open its
    // file by then.
    waitUntil([] { return false; }, 2500);
    EXPECT_EQ(filesIn(videos()), QStringList());
    m_vod->slot_VodRecorder(0, false);
    EXPECT_TRUE(m_signals->staysAt("record", 1, 300)) << "nothing runs";
}

}  // namespace
