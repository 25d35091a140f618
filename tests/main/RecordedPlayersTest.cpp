// The recorded-playback and message-clip controllers in the whole composition, against the
// program's private test cloud and its pattern cameras' recordings: a sign-in gives them
// their players, the main window's requests play a day and an alarm clip and the results
// reach the window; a sign-out ends what plays and records, and what a query still had on
// its way is neither shown nor played; the next sign-in plays again.

#include <QDateTime>
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "BL/BL_MsgPlayControl.h"
#include "BL/BL_VodPlayControl.h"
#include "Common/ConfigMgr.h"
#include "Common/MediaRecords.h"
#include "Common/VodModel.h"
#include "MainTestSupport.h"
#include "QtWait.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UiKit.h"
#include "zymedia/ZyTypes.h"

using maintest::cloud;
using testsupport::waitUntil;

namespace {

const char kCamera[] = "cam01";
const char kDayPath[] = "/vision/customer/record/query";

// The media day: a pattern camera's recordings begin at 08:00 UTC, 16:00 on its +08:00
// clock, so on the same date there.
QDate mediaDay()
{
    return QDateTime::currentDateTimeUtc().date();
}

// An alarm message of the camera five seconds into its first recording, as its text says.
QString eventTime()
{
    return mediaDay().toString(Qt::ISODate) + QStringLiteral("T08:00:05Z");
}

bool reports(const QSignalSpy& spy, int nArgument, const QVariant& value)
{
    for (const QList<QVariant>& call : spy)
        if (call.at(nArgument) == value)
            return true;
    return false;
}

QStringList recordingsOnDisk()
{
    return QDir(ConfigMgr::getInstance()->GetVideoPath()).entryList({"*.mp4", "*.jpg"}, QDir::Files);
}

class RecordedPlayersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maintest::mediaPrepared());
        VodModel::getInstance()->ClearCloudRecords(kCamera);
    }
};

TEST_F(RecordedPlayersTest, signedInTheWindowsRequestsPlayADayAndAClipAndASignOutEndsThemWithTheirRecording)
{
    maintest::Composed composed;
    UI_MainDlg* window = composed.window();
    BL_VodPlayControl* vod = composed.parts().vodPlay;
    BL_MsgPlayControl* clip = composed.parts().msgPlay;
    ASSERT_NE(vod, nullptr);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(composed.signInAtLoginWindow(maintest::kAnn));

    QSignalSpy status(vod, &BL_VodPlayControl::sig_VodPlayStatus);
    QSignalSpy records(vod, &BL_VodPlayControl::sig_VodRecordStatus);
    QSignalSpy clipStatus(clip, &BL_MsgPlayControl::sig_MsgVodPlayStatus);
    emit window->sig_MsgPlayCloudVod(kCamera, mediaDay(), eventTime());
    ASSERT_TRUE(waitUntil([&] { return reports(clipStatus, 1, kZyStatePlaying); }, 20000)) << "the clip plays";
    EXPECT_TRUE(waitUntil([&] { return composed.arrivals("BL_MsgPlayControl::sig_MsgVodPlayStatus") > 0; }, 5000))
        << "its states reach the window";

    // The first recording of the day lasts 6 s: recorded from its start, it still runs at
    // the sign-out.
    emit window->sig_PlayCloudVod(kCamera, mediaDay());
    ASSERT_TRUE(waitUntil([&] { return reports(status, 1, kZyStatePlaying); }, 20000)) << "the day plays";
    emit window->sig_VodRecorder(0, true);
    EXPECT_TRUE(waitUntil([&] { return composed.arrivals("BL_VodPlayControl::sig_CurVodPosition") > 0; }, 5000))
        << "its positions reach the window";
    EXPECT_GT(composed.arrivals("BL_VodPlayControl::sig_RefreshCloudRecord"), 0);
    EXPECT_GT(composed.arrivals("BL_VodPlayControl::sig_VodPlayStatus"), 0);

    // The sign-out ends the recording (too short to keep) and both players.
    const int nClipStates = clipStatus.size();
    window->slot_Logout();
    ASSERT_EQ(composed.root().state(), WindowManage::SessionState::SignedOut);
    ASSERT_EQ(records.size(), 1) << "the running recording is reported once";
    EXPECT_EQ(records.at(0).at(1).toInt(), kRecordTooShort);
    EXPECT_EQ(records.at(0).at(2).toString(), QString());
    EXPECT_EQ(recordingsOnDisk(), QStringList());
    EXPECT_TRUE(reports(status, 1, kZyStateIdle));
    EXPECT_GT(clipStatus.size(), nClipStates);
    EXPECT_EQ(clipStatus.last().at(1).toInt(), kZyStateIdle);
    uikit::settle(200);
    const int nPositions = composed.arrivals("BL_VodPlayControl::sig_CurVodPosition");
    uikit::settle(1000);
    EXPECT_EQ(composed.arrivals("BL_VodPlayControl::sig_CurVodPosition"), nPositions) << "nothing plays on";

    // The next sign-in makes the players again.
    status.clear();
    ASSERT_TRUE(composed.signInAtLoginWindow(maintest::kAnn));
    emit window->sig_PlayCloudVod(kCamera, mediaDay());
    EXPECT_TRUE(waitUntil([&] { return reports(status, 1, kZyStatePlaying); }, 20000)) << "the day plays again";
}

TEST_F(RecordedPlayersTest, aDayListAndAClipStillOnTheirWayAtTheSignOutNeitherShowNorPlayOnTheNextSignIn)
{
    maintest::Composed composed;
    UI_MainDlg* window = composed.window();
    ASSERT_TRUE(composed.signInAtLoginWindow(maintest::kAnn));
    QSignalSpy status(composed.parts().vodPlay, &BL_VodPlayControl::sig_VodPlayStatus);
    QSignalSpy clipStatus(composed.parts().msgPlay, &BL_MsgPlayControl::sig_MsgVodPlayStatus);

    Json::Value hold;
    hold["listener"] = "gateway";
    hold["path"] = kDayPath;
    hold["action"] = "pass";
    hold["delay_ms"] = 1500;
    hold["times"] = 2;
    cloud().script(hold);
    cloud().clearRequests();
    emit window->sig_PlayCloudVod(kCamera, mediaDay());
    emit window->sig_MsgPlayCloudVod(kCamera, mediaDay(), eventTime());
    ASSERT_TRUE(waitUntil([] { return cloud().requests("gateway", kDayPath).size() == 2; }, 10000));
    window->slot_Logout();
    ASSERT_TRUE(composed.signInAtLoginWindow(maintest::kAnn));

    // The held answers have come by now.
    uikit::settle(2500);
    EXPECT_EQ(composed.arrivals("BL_VodPlayControl::sig_RefreshCloudRecord"), 0);
    EXPECT_EQ(composed.arrivals("BL_VodPlayControl::sig_VodPlayError"), 0);
    EXPECT_TRUE(VodModel::getInstance()->GetCloudRecords(kCamera).isEmpty());
    EXPECT_EQ(composed.arrivals("BL_MsgPlayControl::sig_MsgVodEmpty"), 0);
    EXPECT_EQ(composed.arrivals("BL_MsgPlayControl::sig_MsgVodPlayError"), 0);
    EXPECT_FALSE(reports(status, 1, kZyStatePlaying)) << "nothing plays that the new session did not ask for";
    EXPECT_FALSE(reports(clipStatus, 1, kZyStatePlaying));
    EXPECT_EQ(cloud().requests("gateway", kDayPath).size(), 2u) << "no next page asked for";
}

}  // namespace
