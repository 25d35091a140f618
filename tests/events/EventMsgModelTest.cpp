// The alarm-message store against real SQLite files: what it lists, and what another
// connection finds in the table afterwards.

#include <thread>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include "EventMsgModel.h"
#include "EventsTestSupport.h"
#include "TempHome.h"

namespace {

const QString kKey = "dev-1+2024.03.05";
const QString kUser = "user-a";
// 2024-03-05 00:00:00 and 23:59:59 at UTC+08:00.
const qint64 kDayBegin = 1709568000;
// The last second that belongs to the day; the store treats both bounds as inclusive.
const qint64 kDayEnd = kDayBegin + 86399;

// The UTC text and nTime are passed separately and nothing here ties them together, so a test can
// use small numbers such as 100 or 200 where the real instant does not matter.
EventMsgInfo_t message(const QString& id, const QString& utc, qint64 nTime, int type = 1)
{
    EventMsgInfo_t msg;
    msg.sEventId = id;
    msg.sEventDesc = "desc " + id;
    msg.nEventType = type;
    msg.sEventTimeUTC = utc;
    msg.nTime = nTime;
    return msg;
}

QStringList ids(const QVector<EventMsgInfo_t>& list)
{
    QStringList out;
    for (const EventMsgInfo_t& msg : list)
        out << msg.sEventId;
    return out;
}

// Each test gets a folder of its own and with it a fresh Wex.db, so no rows carry over from one
// test to the next.
class EventMsgModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt's SQL drivers need an application object before the first database is opened.
        eventstest::ensureApp();
        m_path = QString::fromStdString(m_dir.path()) + "/Wex.db";
    }

    // A further call opens a new store on the same file, with nothing in memory but the rows still
    // there. That is how the tests imitate a restart of the program.
    std::unique_ptr<EventMsgModel> openModel()
    {
        return std::make_unique<EventMsgModel>(m_path);
    }

    // Prepares the database file as another program left it.
    void seedDatabase(const QStringList& statements)
    {
        {
            // The connection has a name, so it does not become Qt's default one. The inner block
            // ends the database handle and the query before removeDatabase(), which would
            // otherwise complain that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
            db.setDatabaseName(m_path);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const QString& sql : statements)
                ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase("seed");
    }

    testsupport::TempHome m_dir;
    QString m_path;
};

TEST_F(EventMsgModelTest, newMessageIsListedUnreadAndItsRowIsWrittenToTheTable)
{
    auto model = openModel();
    // Has to come before AddEventMsg(), which is given no user: the account named here is the one
    // written into the row.
    model->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
    model->AddEventMsg(kKey, message("e1", "2024-03-05T01:30:00Z", 1709602200));

    const auto listed = model->GetEventMsgs(kKey);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].nIsRead, 0);
    EXPECT_EQ(listed[0].sEventDesc, "desc e1");

    eventstest::TableReader table(m_path);
    const auto rows = table.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].sUserId, kUser);
    EXPECT_EQ(rows[0].sKey, kKey);
    EXPECT_EQ(rows[0].sEventId, "e1");
    // 2024-03-05T01:30:00Z in seconds since the epoch.
    EXPECT_EQ(rows[0].nGmtCreate, 1709602200);
    EXPECT_EQ(rows[0].nIsRead, 0);
    EXPECT_EQ(rows[0].nIsDelete, 0);
}

TEST_F(EventMsgModelTest, repeatedEventIdKeepsTheFirstCopyAndWritesOneRow)
{
    auto model = openModel();
    model->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
    model->AddEventMsg(kKey, message("e1", "2024-03-05T01:30:00Z", 1709602200, 1));
    // The same id with a later time, another type and another description, so an overwrite of any
    // listed field checked below would show.
    EventMsgInfo_t changed = message("e1", "2024-03-05T02:00:00Z", 1709604000, 4);
    changed.sEventDesc = "other";
    model->AddEventMsg(kKey, changed);

    const auto listed = model->GetEventMsgs(kKey);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].sEventDesc, "desc e1");
    EXPECT_EQ(listed[0].nEventType, 1);
    EXPECT_EQ(eventstest::TableReader(m_path).rows().size(), 1u);
}

TEST_F(EventMsgModelTest, readAndDeleteMarksSurviveANewStoreOnTheSameFile)
{
    {
        // The block destroys the first store before the second one is opened, so the marks can
        // reach the second only through the file.
        auto model = openModel();
        model->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
        model->AddEventMsg(kKey, message("e1", "2024-03-05T01:30:00Z", 1709602200));
        model->AddEventMsg(kKey, message("e2", "2024-03-05T02:30:00Z", 1709605800));
        model->AddEventMsg(kKey, message("e3", "2024-03-05T03:30:00Z", 1709609400));
        model->ReadEventMsg(kKey, "e1");
        model->DeleteEventMsg(kKey, "e2");
        EXPECT_EQ(ids(model->GetEventMsgs(kKey)), QStringList({"e3", "e1"}));
    }

    eventstest::TableReader table(m_path);
    EXPECT_EQ(table.marks(kUser, kKey, "e1"), std::make_pair(1, 0));
    EXPECT_EQ(table.marks(kUser, kKey, "e2"), std::make_pair(0, 1));
    EXPECT_EQ(table.marks(kUser, kKey, "e3"), std::make_pair(0, 0));

    auto again = openModel();
    again->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
    // Messages are added again as a new query would do. The marks come from the rows
    // RefreshDbCache() loaded: e1 is read at once and e2 stays hidden, although message() sets
    // neither mark.
    again->AddEventMsg(kKey, message("e1", "2024-03-05T01:30:00Z", 1709602200));
    again->AddEventMsg(kKey, message("e2", "2024-03-05T02:30:00Z", 1709605800));
    again->AddEventMsg(kKey, message("e3", "2024-03-05T03:30:00Z", 1709609400));
    EXPECT_EQ(ids(again->GetEventMsgs(kKey)), QStringList({"e3", "e1"}));
    EXPECT_EQ(ids(again->GetReadEventMsgs(kKey)), QStringList({"e1"}));
    EXPECT_EQ(ids(again->GetUnReadEventMsgs(kKey)), QStringList({"e3"}));
    EXPECT_EQ(table.rows().size(), 3u) << "known rows are not inserted again";
}

TEST_F(EventMsgModelTest, listsAreNewestFirstAndSplitByReadMark)
{
    auto model = openModel();
    model->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
    // Added in neither rising nor falling order of time, so a list that merely kept or reversed
    // the order of insertion would fail.
    model->AddEventMsg(kKey, message("mid", "2024-03-05T02:00:00Z", 200));
    model->AddEventMsg(kKey, message("old", "2024-03-05T01:00:00Z", 100));
    model->AddEventMsg(kKey, message("new", "2024-03-05T03:00:00Z", 300));
    model->AddEventMsg(kKey, message("newest", "2024-03-05T04:00:00Z", 400));
    model->ReadEventMsg(kKey, "old");
    model->ReadEventMsg(kKey, "newest");

    EXPECT_EQ(ids(model->GetEventMsgs(kKey)), QStringList({"newest", "new", "mid", "old"}));
    EXPECT_EQ(ids(model->GetReadEventMsgs(kKey)), QStringList({"newest", "old"}));
    EXPECT_EQ(ids(model->GetUnReadEventMsgs(kKey)), QStringList({"new", "mid"}));
    // A key that was never added gives an empty list.
    EXPECT_TRUE(model->GetEventMsgs("unknown+2024.03.05").isEmpty());
}

TEST_F(EventMsgModelTest, selectBoundsAreInclusiveAndRowsOutsideAreNotLoaded)
{
    {
        auto model = openModel();
        // Wide bounds, so that the message one second before the day is also inside the range
        // while the rows are written.
        model->RefreshDbCache(kUser, kKey, 0, kDayEnd + 10);
        model->AddEventMsg(kKey, message("atBegin", "2024-03-04T16:00:00Z", kDayBegin));
        model->AddEventMsg(kKey, message("atEnd", "2024-03-05T15:59:59Z", kDayEnd));
        model->AddEventMsg(kKey, message("before", "2024-03-04T15:59:59Z", kDayBegin - 1));
        // Deleting the three makes loading visible: a message whose row is loaded stays hidden
        // when it is added again, and one whose row is not loaded appears.
        for (const char* id : {"atBegin", "atEnd", "before"})
            model->DeleteEventMsg(kKey, id);
    }
    auto model = openModel();
    // The same file with the day's real bounds, so the row at kDayBegin - 1 now falls outside.
    model->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
    model->AddEventMsg(kKey, message("atBegin", "2024-03-04T16:00:00Z", kDayBegin));
    model->AddEventMsg(kKey, message("atEnd", "2024-03-05T15:59:59Z", kDayEnd));
    model->AddEventMsg(kKey, message("before", "2024-03-04T15:59:59Z", kDayBegin - 1));
    // Rows at both bounds are loaded (deleted, so hidden); the one a second early is not,
    // so that message comes back as new.
    EXPECT_EQ(ids(model->GetEventMsgs(kKey)), QStringList({"before"}));
}

TEST_F(EventMsgModelTest, marksOfOneAccountDoNotReachAnother)
{
    auto model = openModel();
    model->RefreshDbCache("ann", kKey, kDayBegin, kDayEnd);
    model->AddEventMsg(kKey, message("e1", "2024-03-05T01:30:00Z", 1709602200));
    model->ReadEventMsg(kKey, "e1");

    model->RefreshDbCache("bob", kKey, kDayBegin, kDayEnd);
    // The list is kept by key, not by account. Without clearing it, ann's copy of e1 with its read
    // mark would remain, because a repeated id keeps the first copy.
    model->ClearEventMsgs(kKey);
    model->AddEventMsg(kKey, message("e1", "2024-03-05T01:30:00Z", 1709602200));
    EXPECT_EQ(ids(model->GetUnReadEventMsgs(kKey)), QStringList({"e1"}));
    model->DeleteEventMsg(kKey, "e1");

    eventstest::TableReader table(m_path);
    // Both accounts have a row for the same key and event. Bob's delete must leave ann's read mark
    // as it was.
    EXPECT_EQ(table.marks("ann", kKey, "e1"), std::make_pair(1, 0));
    EXPECT_EQ(table.marks("bob", kKey, "e1"), std::make_pair(0, 1));
}

TEST_F(EventMsgModelTest, marksOfEventsNoListHoldsStillReachTheTable)
{
    {
        auto model = openModel();
        model->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
        model->AddEventMsg(kKey, message("e1", "2024-03-05T01:30:00Z", 1709602200));
    }
    auto model = openModel();
    model->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
    // This store has been given no message, so there is no list entry to mark. The row from the
    // first store must be updated all the same.
    model->ReadEventMsg(kKey, "e1");
    EXPECT_EQ(eventstest::TableReader(m_path).marks(kUser, kKey, "e1"), std::make_pair(1, 0));
}

TEST_F(EventMsgModelTest, databaseWithoutTheTableGetsItInsteadOfFailingEveryWrite)
{
    // The file exists and is a valid database, but without tEventMsg. Whether the table has to be
    // created therefore cannot be judged from the file being new.
    seedDatabase({"CREATE TABLE tOther (x INTEGER)"});

    auto model = openModel();
    model->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
    model->AddEventMsg(kKey, message("e1", "2024-03-05T01:30:00Z", 1709602200));
    model->ReadEventMsg(kKey, "e1");
    EXPECT_EQ(eventstest::TableReader(m_path).marks(kUser, kKey, "e1"), std::make_pair(1, 0));
}

TEST_F(EventMsgModelTest, tableWithFurtherColumnsIsReadByColumnName)
{
    // The columns stand in a different order, with an unknown one in front. Read by position, 'x'
    // or the delete mark would end up in the wrong field.
    seedDatabase({"CREATE TABLE tEventMsg (extra TEXT, is_delete INTEGER, event_id TEXT, is_read INTEGER, "
                  "gmt_create INTEGER, iot_id TEXT, user_id TEXT)",
                  QString("INSERT INTO tEventMsg VALUES ('x', 0, 'e1', 1, %1, '%2', '%3')")
                      .arg(1709602200)
                      .arg(kKey, kUser)});

    auto model = openModel();
    model->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
    model->AddEventMsg(kKey, message("e1", "2024-03-05T01:30:00Z", 1709602200));
    // ReadEventMsg() was not called here, so the read mark can only come from the seeded row.
    EXPECT_EQ(ids(model->GetReadEventMsgs(kKey)), QStringList({"e1"}));
}

TEST_F(EventMsgModelTest, quotesInIdsAreDataNotStatementText)
{
    // Pasted into a statement, the quote and bracket would close the value and the rest would run
    // as SQL. The user and event ids carry a quote as well, so the three texts are tested
    // together.
    const QString key = "dev'); DROP TABLE tEventMsg; --+2024.03.05";
    auto model = openModel();
    model->RefreshDbCache("o'brien", key, kDayBegin, kDayEnd);
    model->AddEventMsg(key, message("e'1", "2024-03-05T01:30:00Z", 1709602200));
    model->ReadEventMsg(key, "e'1");
    // Finding the row under the exact texts shows that they were stored unchanged and that the
    // table still exists.
    EXPECT_EQ(eventstest::TableReader(m_path).marks("o'brien", key, "e'1"), std::make_pair(1, 0));
}

TEST_F(EventMsgModelTest, writesFromAnotherThreadUseThatThreadsOwnConnection)
{
    auto model = openModel();
    model->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
    // Qt allows a connection to be used only in the thread that created it, so a write from this
    // thread needs one of its own.
    std::thread worker([&model] {
        for (int i = 0; i < 20; ++i)
            model->AddEventMsg(kKey, message(QString("w%1").arg(i), "2024-03-05T01:30:00Z", i));
    });
    // Joined before the model is used again, so the threads take turns. The test covers the change
    // of thread, not simultaneous access.
    worker.join();
    // A second worker after the first thread ended, and the GUI thread in between.
    model->ReadEventMsg(kKey, "w3");
    std::thread second([&model] { model->DeleteEventMsg(kKey, "w4"); });
    second.join();

    // 20 messages less the deleted w4. The table still has 20 rows, since deleting sets a mark
    // there.
    EXPECT_EQ(model->GetEventMsgs(kKey).size(), 19);
    eventstest::TableReader table(m_path);
    EXPECT_EQ(table.rows().size(), 20u);
    EXPECT_EQ(table.marks(kUser, kKey, "w3"), std::make_pair(1, 0));
    EXPECT_EQ(table.marks(kUser, kKey, "w4"), std::make_pair(0, 1));
}

TEST_F(EventMsgModelTest, unopenableDatabaseStillKeepsMarksInMemory)
{
    // A file where the database's folder should be: neither folder nor database can be made.
    QFile(m_path).open(QIODevice::WriteOnly);
    // The path runs through an ordinary file, so opening the database must fail without making the
    // store unusable.
    auto model = std::make_unique<EventMsgModel>(m_path + "/inside/Wex.db");
    model->RefreshDbCache(kUser, kKey, kDayBegin, kDayEnd);
    model->AddEventMsg(kKey, message("e1", "2024-03-05T01:30:00Z", 1));
    model->AddEventMsg(kKey, message("e2", "2024-03-05T01:30:00Z", 2));
    model->ReadEventMsg(kKey, "e1");
    model->DeleteEventMsg(kKey, "e2");
    // e1 was marked read and e2 deleted, so one message is in the read list and the unread list is
    // empty, with no table behind either.
    EXPECT_EQ(ids(model->GetReadEventMsgs(kKey)), QStringList({"e1"}));
    EXPECT_TRUE(model->GetUnReadEventMsgs(kKey).isEmpty());
}

TEST(EventMsgModelInstance, processWideStoreUsesWexDbInTheDataFolder)
{
    // Must exist before getInstance() is called: the store is created once and keeps its path,
    // which is expected to lie inside this folder.
    testsupport::TempHome home;
    eventstest::ensureApp();
    EventMsgModel* model = EventMsgModel::getInstance();
    EXPECT_EQ(model, EventMsgModel::getInstance());
    const QString expected = QString::fromStdString(home.dataDir(eventstest::kProgramName)) + "/Wex.db";
    EXPECT_EQ(model->DatabasePath(), expected);
    // Nothing has been refreshed or added yet, so obtaining the store is enough to create the
    // database file.
    EXPECT_TRUE(QFile::exists(expected));
}

}  // namespace
