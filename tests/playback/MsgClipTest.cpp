// The message-clip controller against the test cloud: the clip window around an alarm
// message's event, its one-record queries of both sources, what they add to VodModel, and
// requests overtaken by newer ones.

#include <QDate>

#include <gtest/gtest.h>

#include "BL_MsgPlayControl.h"
#include "VodModel.h"
#include "VodTestSupport.h"

using namespace vodtest;

namespace {

const qint64 kEvent = at("2024-03-01T10:00:00", "+00:00");

QStringList names(const QVector<CloudRecordInfo_t>& list)
{
    QStringList out;
    for (const CloudRecordInfo_t& r : list)
        out << r.fileName;
    return out;
}

class MsgClipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cloud().reset();
        m_id = QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(40);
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
        cloud().clearRequests();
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
    model()->ClearCloudRecords(m_id);
    model()->AddCloudRecord(m_id, earlier);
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
    EXPECT_EQ(m_signals.lines, QStringList({"play-cloud 0 " + m_id, "play-sd 0 " + m_id}));
}

TEST_F(MsgClipTest, noRecordingInTheWindowIsEmptyAndADeviceOfAnotherAccountAnError)
{
    m_scenario.send();
    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T12:00:00Z");
    ASSERT_TRUE(m_signals.waitFor("empty"));
    m_clip.slot_PlaySDVod(m_id, QDate(), "2024-03-01T12:00:00Z");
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

    Json::Value hold;
    hold["listener"] = "gateway";
    hold["path"] = kCloudDayPath;
    hold["action"] = "pass";
    hold["delay_ms"] = 1000;
    hold["times"] = 1;
    cloud().script(hold);
    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T10:00:00Z");
    ASSERT_TRUE(waitUntil([&] { return sent(kCloudDayPath).size() == 1; }));
    m_clip.slot_PlayCloudVod(m_id, QDate(), "2024-03-01T11:00:00Z");

    ASSERT_TRUE(m_signals.waitFor("play-cloud"));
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
    ASSERT_TRUE(waitUntil([&] { return model()->GetSDRecords(m_id + "-first").size() == 1; }));
    EXPECT_TRUE(m_signals.staysAt("play", 0));
}

}  // namespace
