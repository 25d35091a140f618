// A device's day of alarm messages paged in from the test cloud by the controller, kept in
// the process-wide store and its "Wex.db", which the test reads through a connection of
// its own.

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include "AccountInfoModel.h"
#include "BL_EventMsg.h"
#include "EventMsgModel.h"
#include "EventsCloud.h"
#include "EventsTestSupport.h"
#include "IotModel.h"

using namespace eventstest;

namespace {

const char kQueryPath[] = "/vision/customer/event/query";
const char kUserId[] = "event-user-id";

std::string isoUtc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString("yyyy-MM-ddThh:mm:ssZ").toStdString();
}

// The text carries no zone, so fromString() reads it as local time. setTimeSpec() then relabels
// the same clock reading as UTC without converting it, which makes the result independent of the
// machine's zone: "2024-03-04T16:00:00" gives 1709568000.
qint64 utc(const char* iso)
{
    QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t.toSecsSinceEpoch();
}

Json::Value event(const std::string& id, int type, qint64 utcSeconds)
{
    Json::Value e;
    e["eventId"] = id;
    e["eventType"] = type;
    e["eventTimeUTC"] = isoUtc(utcSeconds);
    e["eventDesc"] = "motion";
    e["eventPicThumbUrl"] = "https://pictures.invalid/" + id + "-t.jpg";
    e["eventPicUrl"] = "https://pictures.invalid/" + id + ".jpg";
    // The same instant as eventTimeUTC, but as a string of milliseconds: 1709568000 becomes
    // "1709568000000".
    e["eventTime"] = std::to_string(utcSeconds * 1000);
    return e;
}

// `count` events of type 1, one a minute from a minute after `begin`, ids prefix + index.
Json::Value everyMinute(const std::string& prefix, int count, qint64 begin)
{
    Json::Value events(Json::arrayValue);
    for (int i = 0; i < count; ++i)
        events.append(event(prefix + std::to_string(i), 1, begin + 60 + i * 60));
    return events;
}

// Most tests give just the id. The default zone is why the day 2024-03-05 starts at
// 2024-03-04T16:00:00 UTC in them.
struct Device {
    QString id;
    QString zone = "+08:00";
    int dstEnable = 0;
};

// The device in the client's model and in the cloud's scenario, with its events.
void setUpDevice(const Device& device, const Json::Value& events, bool repeatPages = false)
{
    Iot_DeviceInfo info;
    info.sIotId = device.id;
    // The category decides which event types are kept: a camera's type 2 events are dropped, while
    // the recorder channel further down keeps them.
    info.sCategoryKey = "Camera";
    IotModel::getInstance()->AddDevice(info);
    Iot_DeviceProperty prop;
    prop.sTimeZone = device.zone;
    prop.nDSTEnable = device.dstEnable;
    // POSIX-style rules: from the second Sunday in March to the first Sunday in November, at
    // 02:00. 2024-07-10 lies inside this window and 2024-03-05 before it.
    prop.sDSTBeginTime = "M3.2.0/2";
    prop.sDSTEndTime = "M11.1.0/2";
    prop.nDSTOffset = 60;
    IotModel::getInstance()->SetDeviceProperty(device.id, prop);

    Json::Value scenario;
    Json::Value dev;
    dev["iotId"] = device.id.toStdString();
    dev["owned"] = 1;
    scenario["devices"][kAccount].append(dev);
    scenario["events"][device.id.toStdString()] = events;
    // Written even when no device repeats its pages, so the scenario states an empty list instead
    // of leaving the member out.
    scenario["event_repeat_pages"] = Json::Value(Json::arrayValue);
    if (repeatPages)
        scenario["event_repeat_pages"].append(device.id.toStdString());
    cloud().loadScenario(scenario);
}

class EventMsgCloudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cloud().reset();
        AccountInfo_t account;
        account.user_id = kUserId;
        // Must be in place before a query, because the rows are stored under this user id and the
        // tests look them up by it.
        AccountInfoModel::getInstance()->SetAccountInfo(account);
        // Queued delivery runs the lambda in the thread of m_relay, which is the test's own,
        // wherever the signal was emitted. m_order therefore needs no lock, but it grows only
        // while that thread processes events.
        QObject::connect(&m_controller, &BL_EventMsg::sig_RefreshEventMsgPage, &m_relay,
                         [this](QString id) { m_order << "refresh:" + id; }, Qt::QueuedConnection);
        QObject::connect(&m_controller, &BL_EventMsg::sig_ContinueQueryEventMsg, &m_relay,
                         [this](QString, QString, qlonglong, qlonglong, int page) {
                             m_order << QString("page:%1").arg(page);
                         },
                         Qt::QueuedConnection);
    }

    // Queries the day and waits until `requests` pages were asked for and `stored` messages
    // listed, then makes sure no further page is asked for.
    void queryDay(const QString& id, const QDate& date, int requests, int stored)
    {
        m_order.clear();
        // A test may query twice, and the cloud keeps the earlier requests, so pages are counted
        // from here.
        const int before = int(gatewayRequests(kQueryPath).size());
        m_controller.slot_QueryEventMsg(id, date);
        // One refresh, then one notice per further page.
        ASSERT_TRUE(waitUntil([&] {
            // For 3 requests m_order must reach 3 entries: one refresh and the notices for pages 1
            // and 2. The stored count is checked as well, since a request is recorded before its
            // events are listed.
            return int(gatewayRequests(kQueryPath).size()) - before >= requests && m_order.size() >= requests
                && EventMsgModel::getInstance()->GetEventMsgs(key(id, date)).size() >= stored;
        })) << m_order.join(" ").toStdString();
        // This wait is meant to run out: a request beyond the expected number has to be given time
        // to show up.
        EXPECT_FALSE(waitUntil([&] { return int(gatewayRequests(kQueryPath).size()) - before > requests; }, 600))
            << "paging went on";
        // Holds the requests from `before` onwards, so m_pages[0] is the first page of this query
        // even when the test has queried before.
        m_pages.clear();
        const Json::Value all = gatewayRequests(kQueryPath);
        for (Json::ArrayIndex i = before; i < all.size(); ++i)
            m_pages.push_back(all[i]["body"]);
    }

    // Builds the name under which a device's day is kept, such as "cam-paged+2024.03.05". The same
    // text is the key in the store and the value of the iot_id column, so one device has a
    // separate list for each day.
    static QString key(const QString& id, const QDate& date) { return id + "+" + date.toString("yyyy.MM.dd"); }

    // Keeps the order of the list, so comparing the result with expected ids also checks the
    // sorting.
    static QStringList ids(const QVector<EventMsgInfo_t>& list)
    {
        QStringList out;
        for (const EventMsgInfo_t& m : list)
            out << m.sEventId;
        return out;
    }

    static std::string dbPath() { return dataDir() + "/Wex.db"; }

    BL_EventMsg m_controller;
    // Context object of the connections: it sets the thread the lambdas run in, and its
    // destruction ends the connections.
    QObject m_relay;
    QStringList m_order;
    std::vector<Json::Value> m_pages;  // request bodies of the last query
};

TEST_F(EventMsgCloudTest, dayOfManyEventsIsPagedInTurnAndTheMainWindowIsToldOnce)
{
    const Device device{"cam-paged"};
    const QDate day(2024, 3, 5);
    // Midnight of 5 March at +08:00, written in UTC.
    const qint64 begin = utc("2024-03-04T16:00:00");
    Json::Value events(Json::arrayValue);
    const int types[] = {1, 1, 2, 9};
    // The types repeat in fours with two of type 1, so 260 events leave 260 / 4 * 2 = 130. The
    // last one lies 259 * 332 = 85988 seconds after the start, still inside the day's 86399.
    for (int i = 0; i < 260; ++i)
        events.append(event("p" + std::to_string(i), types[i % 4], begin + i * 332));
    setUpDevice(device, events);

    // 260 events at 100 a page need pages of 100, 100 and 60. The 130 kept ones would fit on two,
    // so the third request shows that unwanted types are dropped after fetching and not by the
    // cloud.
    queryDay(device.id, day, 3, 130);

    // The refresh comes once, ahead of the page notices, and is not repeated when later pages
    // arrive.
    EXPECT_EQ(m_order, QStringList({"refresh:cam-paged", "page:1", "page:2"}));
    ASSERT_EQ(m_pages.size(), 3u);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const Json::Value& body = m_pages[page];
        EXPECT_EQ(body["request"]["apiVer"].asString(), "2.1.5");
        const Json::Value& params = body["params"];
        EXPECT_EQ(params["iotId"].asString(), "cam-paged");
        EXPECT_EQ(params["beginTime"].asInt64(), begin * 1000);
        // The end is the day's last second, not the next midnight, so neighbouring days do not
        // share an instant.
        EXPECT_EQ(params["endTime"].asInt64(), (begin + 86399) * 1000);
        EXPECT_EQ(params["eventType"].asInt(), 0);
        EXPECT_EQ(params["pictureType"].asInt(), 0);
        EXPECT_EQ(params["pageSize"].asInt(), 100);
        EXPECT_EQ(params["pageStart"].asInt(), page);
    }
    // Types 9 never, 2 not for a camera: half of the day is kept.
    const auto listed = EventMsgModel::getInstance()->GetEventMsgs(key(device.id, day));
    EXPECT_EQ(listed.size(), 130);
    for (const EventMsgInfo_t& msg : listed)
        EXPECT_EQ(msg.nEventType, 1);
    TableReader table(QString::fromStdString(dbPath()));
    // The dropped types must not reach the table either, so its row count equals the list's.
    EXPECT_EQ(table.rows("iot_id = ? AND user_id = ?", {key(device.id, day), kUserId}).size(), 130u);
}

TEST_F(EventMsgCloudTest, dayBoundsFollowTheDevicesTimeWithAndWithoutDaylightSaving)
{
    // A device five hours behind UTC on a summer day, its daylight-saving window open.
    const QDate day(2024, 7, 10);
    // Midnight at -05:00 is 05:00 UTC. With daylight saving the clock runs at -04:00, so the same
    // date already starts at 04:00 UTC, 3600 seconds earlier.
    const qint64 standardBegin = utc("2024-07-10T05:00:00");
    const qint64 standardEnd = utc("2024-07-11T04:59:59");
    Json::Value events(Json::arrayValue);
    // The six events sit on the edges of the two possible days, one second inside or outside. Each
    // row keeps four: the daylight day loses afterDaylightEnd and standardEnd, the standard day
    // loses daylightBegin and beforeStandardBegin.
    events.append(event("daylightBegin", 1, standardBegin - 3600));
    events.append(event("beforeStandardBegin", 1, standardBegin - 1));
    events.append(event("standardBegin", 1, standardBegin));
    events.append(event("daylightEnd", 1, standardEnd - 3600));
    events.append(event("afterDaylightEnd", 1, standardEnd - 3599));
    events.append(event("standardEnd", 1, standardEnd));

    struct Row {
        const char* shows;
        Device device;
        qint64 begin;
        qint64 end;
        QStringList kept;  // newest first
        const char* standardBeginShown;
    };
    const Row rows[] = {
        {"daylight saving on: the day starts and ends an hour earlier", {"cam-dst-on", "-05:00", 1},
         standardBegin - 3600, standardEnd - 3600,
         {"daylightEnd", "standardBegin", "beforeStandardBegin", "daylightBegin"}, "2024-07-10 01:00:00"},
        {"daylight saving off: the standard day", {"cam-dst-off", "-05:00", 0}, standardBegin, standardEnd,
         {"standardEnd", "afterDaylightEnd", "daylightEnd", "standardBegin"}, "2024-07-10 00:00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Both rows load the same events, but under different device ids, so the lists and table
        // rows of the first do not count for the second.
        setUpDevice(row.device, events);
        queryDay(row.device.id, day, 1, row.kept.size());
        ASSERT_EQ(m_pages.size(), 1u);
        EXPECT_EQ(m_pages[0]["params"]["beginTime"].asInt64(), row.begin * 1000);
        EXPECT_EQ(m_pages[0]["params"]["endTime"].asInt64(), row.end * 1000);
        const auto listed = EventMsgModel::getInstance()->GetEventMsgs(key(row.device.id, day));
        EXPECT_EQ(ids(listed), row.kept);
        for (const EventMsgInfo_t& msg : listed) {
            // This event is in both kept lists, so the shown time is checked in both rows: 05:00
            // UTC reads 01:00 with daylight saving and 00:00 without.
            if (msg.sEventId == "standardBegin") {
                EXPECT_EQ(msg.sShowTime, row.standardBeginShown);
            }
        }
    }
}

TEST_F(EventMsgCloudTest, eventIdOnTwoPagesIsStoredOnce)
{
    const Device device{"cam-dup"};
    const QDate day(2024, 3, 5);
    const qint64 begin = utc("2024-03-04T16:00:00");
    // Event i is i + 1 minutes after the start. Newest first, page 0 carries indexes 149 to 50 and
    // page 1 carries 49 to 0.
    Json::Value events = everyMinute("d", 150, begin);
    // Newest first: index 120 is on page 0, index 5 on page 1.
    events[120]["eventId"] = "dup";
    events[5]["eventId"] = "dup";
    // A different description makes it visible which of the two copies was kept.
    events[5]["eventDesc"] = "second copy";
    setUpDevice(device, events);

    // 150 events with one id used twice leave 149. The duplicate on page 1 must not make the other
    // events of that page disappear.
    queryDay(device.id, day, 2, 149);

    const auto listed = EventMsgModel::getInstance()->GetEventMsgs(key(device.id, day));
    EXPECT_EQ(listed.size(), 149);
    EXPECT_EQ(ids(listed).count("dup"), 1);
    for (const EventMsgInfo_t& msg : listed) {
        if (msg.sEventId == "dup") {
            EXPECT_EQ(msg.sEventDesc, "motion") << "the first copy stays";
        }
    }
    TableReader table(QString::fromStdString(dbPath()));
    EXPECT_EQ(table.rows("iot_id = ? AND event_id = ?", {key(device.id, day), "dup"}).size(), 1u);
}

TEST_F(EventMsgCloudTest, readAndDeleteMarksReachWexDbAndHoldOnTheNextQuery)
{
    const Device device{"cam-marks"};
    const QDate day(2024, 3, 5);
    const qint64 begin = utc("2024-03-04T16:00:00");
    setUpDevice(device, everyMinute("m", 3, begin));
    const QString messageKey = key(device.id, day);

    queryDay(device.id, day, 1, 3);
    // The marks are set on messages the first query has listed: m0 read, m1 deleted, and m2 left
    // alone for comparison.
    m_controller.slot_ReadEventMsg(messageKey, "m0");
    m_controller.slot_DeleteEventMsg(messageKey, "m1");

    TableReader table(QString::fromStdString(dbPath()));
    // The pair is the read mark and then the delete mark. The table is read without waiting, so
    // the slots must have written their marks by the time they return.
    EXPECT_EQ(table.marks(kUserId, messageKey, "m0"), std::make_pair(1, 0));
    EXPECT_EQ(table.marks(kUserId, messageKey, "m1"), std::make_pair(0, 1));
    EXPECT_EQ(table.marks(kUserId, messageKey, "m2"), std::make_pair(0, 0));

    // The cloud still sends the three events. Two are expected because the stored delete mark
    // hides m1 again.
    queryDay(device.id, day, 1, 2);
    EventMsgModel* store = EventMsgModel::getInstance();
    EXPECT_EQ(ids(store->GetEventMsgs(messageKey)), QStringList({"m2", "m0"}));
    EXPECT_EQ(ids(store->GetReadEventMsgs(messageKey)), QStringList({"m0"}));
    EXPECT_EQ(ids(store->GetUnReadEventMsgs(messageKey)), QStringList({"m2"}));
    // Deleting sets a mark and leaves the row in place. That row is what keeps m1 hidden when the
    // cloud sends it again, and the second query adds no further rows.
    EXPECT_EQ(table.rows("iot_id = ?", {messageKey}).size(), 3u);
}

TEST_F(EventMsgCloudTest, serverRepeatingItsPagesEndsThePagingAtTheFirstRepeat)
{
    const Device device{"cam-repeat"};
    const QDate day(2024, 3, 5);
    const qint64 begin = utc("2024-03-04T16:00:00");
    setUpDevice(device, everyMinute("r", 120, begin), true);

    // Page 1 has to be requested before the repeat can be noticed, hence two requests. Had it
    // brought the remaining 20 events, 120 would be listed instead of 100.
    queryDay(device.id, day, 2, 100);

    EXPECT_EQ(m_order, QStringList({"refresh:cam-repeat", "page:1"}));
    EXPECT_EQ(EventMsgModel::getInstance()->GetEventMsgs(key(device.id, day)).size(), 100);
    EXPECT_FALSE(logLinesWith("page 1 brought no new event").empty());
}

TEST_F(EventMsgCloudTest, recorderChannelKeepsTypeTwoAndUsesItsRecordersClock)
{
    // The channel has no record of its own: its recorder's zone and daylight saving count.
    const QDate day(2024, 7, 10);
    Iot_DeviceInfo channel;
    channel.sIotId = "nvr-1-ch2";
    channel.sParentIotId = "nvr-1";
    channel.nChannelNum = 2;
    Iot_DeviceInfo recorder;
    recorder.sIotId = "nvr-1";
    recorder.sCategoryKey = "NVR";
    // Stores a copy, so the channel's fields must be set before this line, and the recorder must
    // be complete before AddDevice() below.
    recorder.vecSubDev.push_back(channel);
    IotModel::getInstance()->AddDevice(recorder);
    Iot_DeviceProperty prop;
    prop.sTimeZone = "-05:00";
    prop.nDSTEnable = 1;
    prop.sDSTBeginTime = "M3.2.0/2";
    prop.sDSTEndTime = "M11.1.0/2";
    // Set for the recorder's id alone. The query names the channel, so the right day bounds can
    // come only by way of sParentIotId or the recorder's list of sub-devices.
    IotModel::getInstance()->SetDeviceProperty("nvr-1", prop);

    Json::Value events(Json::arrayValue);
    // Type 2, dropped for a camera, must stay for a recorder's channel, while type 9 is dropped
    // here too. That leaves two messages.
    events.append(event("alarm", 1, utc("2024-07-10T12:00:00")));
    events.append(event("channelOnly", 2, utc("2024-07-10T13:00:00")));
    events.append(event("never", 9, utc("2024-07-10T14:00:00")));
    Json::Value scenario;
    Json::Value dev;
    dev["iotId"] = "nvr-1-ch2";
    dev["owned"] = 1;
    scenario["devices"][kAccount].append(dev);
    scenario["events"]["nvr-1-ch2"] = events;
    cloud().loadScenario(scenario);

    queryDay("nvr-1-ch2", day, 1, 2);

    // -05:00 with an hour of daylight saving is -04:00, so midnight falls at 04:00 UTC. The alarm
    // at 12:00 UTC is shown as 08:00 for the same reason.
    EXPECT_EQ(m_pages[0]["params"]["beginTime"].asInt64(), utc("2024-07-10T04:00:00") * 1000);
    const auto listed = EventMsgModel::getInstance()->GetEventMsgs(key("nvr-1-ch2", day));
    ASSERT_EQ(ids(listed), QStringList({"channelOnly", "alarm"}));
    EXPECT_EQ(listed[1].sShowTime, "2024-07-10 08:00:00");
}

TEST_F(EventMsgCloudTest, refusedFirstPageLeavesTheDayEmptyAndTellsNobody)
{
    const Device device{"cam-refused"};
    const QDate day(2024, 3, 5);
    Json::Value events(Json::arrayValue);
    // Lies inside the queried day, so the empty list at the end is due to the refusal and not to a
    // day without events.
    events.append(event("x1", 1, utc("2024-03-05T01:00:00")));
    setUpDevice(device, events);
    Json::Value answer;
    answer["path"] = kQueryPath;
    answer["code"] = 460;
    answer["message"] = "refused";
    answer["times"] = 1;
    // The prepared answer must be in place before the query is started.
    cloud().control("/control/gateway/answer", answer);

    // queryDay() is not used here because it waits for a refresh, which a refused first page must
    // not cause.
    m_order.clear();
    m_controller.slot_QueryEventMsg(device.id, day);
    ASSERT_TRUE(waitUntil([] { return !logLinesWith("queryEventMsg error, response code :460").empty(); }));
    // The signals are delivered through a queue and could come after the log line, so the test
    // goes on watching for a while and expects the wait to run out.
    EXPECT_FALSE(waitUntil([this] { return !m_order.isEmpty(); }, 500));
    EXPECT_TRUE(EventMsgModel::getInstance()->GetEventMsgs(key(device.id, day)).isEmpty());
    // A single request also shows that the refused page is not asked for again.
    EXPECT_EQ(gatewayRequests(kQueryPath).size(), 1u);
}

}  // namespace
