/*
 * Keeps each device's event messages in memory and their read and deleted marks in an SQLite
 * table, so the marks outlast the lists. RefreshDbCache loads the stored rows of one user, device
 * and time span and sets the user id that later inserts and updates use, so it has to run before
 * AddEventMsg, which merges incoming messages with those rows. Reading or deleting a message
 * changes the list, the cached rows and the table under one lock. The mutex guards both maps, the
 * user id and the connection names, while each thread works through its own database connection.
 */
#include "EventMsgModel.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QThread>
#include <QVariant>

#include <glog/logging.h>

namespace {

const char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS tEventMsg (user_id TEXT, iot_id TEXT, event_id TEXT, "
    "gmt_create INTEGER, is_read INTEGER, is_delete INTEGER)";
// The index is not unique, so the table itself accepts a second row for the same event;
// AddEventMsg searches the cached rows before it inserts.
const char kCreateIndex[] =
    "CREATE INDEX IF NOT EXISTS tEventMsg_user_key_event ON tEventMsg (user_id, iot_id, event_id)";
// Both ends of the time span are included.
const char kSelectRows[] =
    "SELECT * FROM tEventMsg WHERE user_id = ? AND iot_id = ? AND gmt_create >= ? AND gmt_create <= ?";
const char kInsertRow[] =
    "INSERT INTO tEventMsg (user_id, iot_id, event_id, gmt_create, is_read, is_delete) "
    "VALUES (?, ?, ?, ?, ?, ?)";

// The connections a thread opened, closed on that thread when it ends: Qt lets only the
// opening thread use or close a connection, and cloud answers arrive on threads that
// come and go.
struct ThreadConnections {
    QVector<QString> names;
    ~ThreadConnections()
    {
        for (const QString& name : names)
            QSqlDatabase::removeDatabase(name);
    }
};
thread_local ThreadConnections t_connections;

QString defaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/Wex.db";
}

std::string text(const QString& s)
{
    return s.toStdString();
}

// Qt leaves the error empty when a statement cannot even be prepared on a closed database.
std::string errorText(const QSqlQuery& query)
{
    const QString error = query.lastError().text();
    return error.isEmpty() ? std::string("database is not open") : error.toStdString();
}

// Values are bound by position, so their order must follow the question marks in sql. False covers
// a failed prepare as well as a failed run; errorText then gives the reason.
bool exec(QSqlQuery& query, const char* sql, const QVariantList& values)
{
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

}  // namespace

EventMsgModel::EventMsgModel()
    : EventMsgModel(defaultDatabasePath())
{
}

// The object's address in the prefix keeps two models that live at the same time from sharing a
// connection name, since Qt's connection names are global to the process.
EventMsgModel::EventMsgModel(const QString& sDbPath)
    : m_sDbPath(sDbPath)
    , m_sConnectionPrefix(QString("EventMsgModel-%1-").arg(quintptr(this), 0, 16))
{
    LOG(INFO) << "EventMsgModel()";
    ConnectDatabase();
}

EventMsgModel::~EventMsgModel()
{
    LOG(INFO) << "~EventMsgModel()";
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QString& name : m_vecConnections)
        QSqlDatabase::removeDatabase(name);
}

void EventMsgModel::ConnectDatabase()
{
    QString drivers;
    for (const QString& driver : QSqlDatabase::drivers())
        drivers += driver + ", ";
    LOG(INFO) << "SQLDrivers: " << text(drivers);
    // SQLite creates the file but not its folder, and the data folder does not exist on a
    // first start.
    QDir().mkpath(QFileInfo(m_sDbPath).absolutePath());
    std::lock_guard<std::mutex> lock(m_mutex);
    threadConnection();
}

// Call with m_mutex held, because a thread's first call adds to m_vecConnections.
QSqlDatabase EventMsgModel::threadConnection()
{
    const QString name = m_sConnectionPrefix
        + QString::number(quintptr(QThread::currentThreadId()), 16);
    // The system may reuse the id of an ended thread. That thread's connection was removed as it
    // ended, so the name is unknown again and a new connection is opened. The false below means a
    // registered connection is handed back without another attempt to open it.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    m_vecConnections.push_back(name);
    t_connections.names.push_back(name);
    return openConnection(name);
}

// The connection is returned even when it could not be opened; the caller then notices when its
// statement fails to prepare.
QSqlDatabase EventMsgModel::openConnection(const QString& sName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", sName);
    db.setDatabaseName(m_sDbPath);
    // Another process or a test may hold the file briefly; wait for it instead of failing.
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
    if (!db.open()) {
        LOG(INFO) << "Error: Failed to connect database." << text(db.lastError().text());
        return db;
    }
    LOG(INFO) << "Succeed to connect database.";
    QSqlQuery query(db);
    // Every mark is its own statement; a write-ahead log keeps each one from waiting
    // for a full sync of the file.
    query.exec("PRAGMA journal_mode=WAL");
    query.exec("PRAGMA synchronous=NORMAL");
    // Runs for every new connection; IF NOT EXISTS makes the repeats do nothing. The second
    // statement is skipped when the first fails, so the logged error belongs to the one that
    // failed.
    if (!query.exec(kCreateTable) || !query.exec(kCreateIndex))
        LOG(ERROR) << "tEventMsg schema error: " << errorText(query);
    return db;
}

void EventMsgModel::RefreshDbCache(const QString& sUserId, const QString& sIotId, qint64 nBegin,
                                   qint64 nEnd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Emptied before the query, so a failed query leaves no rows from an earlier user or time
    // span.
    QVector<EventMsgState_t>& rows = m_mapDbRows[sIotId];
    rows.clear();
    // One user id serves all devices: a refresh for any device changes the user under which later
    // rows are written and marked.
    m_sUserId = sUserId;

    QSqlQuery query(threadConnection());
    if (!exec(query, kSelectRows, {sUserId, sIotId, nBegin, nEnd})) {
        LOG(INFO) << "RefreshDbCache exec failed: " << kSelectRows << " " << errorText(query);
        return;
    }
    // The query selects *, so columns are found by name and do not depend on their order in the
    // table; looking them up once spares the search for each row.
    const QSqlRecord record = query.record();
    const int userCol = record.indexOf("user_id");
    const int eventCol = record.indexOf("event_id");
    const int gmtCol = record.indexOf("gmt_create");
    const int readCol = record.indexOf("is_read");
    const int deleteCol = record.indexOf("is_delete");
    while (query.next()) {
        EventMsgState_t row;
        row.sUserId = query.value(userCol).toString();
        row.sKey = sIotId;
        row.sEventId = query.value(eventCol).toString();
        row.nGmtCreate = query.value(gmtCol).toLongLong();
        row.nIsRead = query.value(readCol).toInt();
        row.nIsDelete = query.value(deleteCol).toInt();
        rows.push_back(row);
    }
}

// Empties only the message list. The cached rows stay, so messages added again still get their
// read and deleted marks.
void EventMsgModel::ClearEventMsgs(const QString& sIotId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapEventMsgs.find(sIotId);
    if (it != m_mapEventMsgs.end())
        it->second.clear();
}

// A message with no stored row is listed as delivered and gets a new row. One stored with
// is_delete = 1 is not listed. One stored with is_read = 1 is listed as read, even if it arrives
// with nIsRead = 0.
void EventMsgModel::AddEventMsg(const QString& sIotId, const EventMsgInfo_t& msg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<EventMsgInfo_t>& list = m_mapEventMsgs[sIotId];
    const bool listed = std::any_of(list.begin(), list.end(), [&msg](const EventMsgInfo_t& m) {
        return m.sEventId == msg.sEventId;
    });
    // A repeated event id changes nothing; the copy that came first stays.
    if (listed)
        return;

    EventMsgState_t stored;
    if (!FindDbRow(sIotId, msg, &stored)) {
        list.push_back(msg);
        EventMsgState_t row;
        row.sUserId = m_sUserId;
        row.sKey = sIotId;
        row.sEventId = msg.sEventId;
        row.nGmtCreate = EventMsgRules::UtcSeconds(msg.sEventTimeUTC);
        // Cached as well as inserted: after ClearEventMsgs the same message may be added again,
        // and without this entry it would be inserted a second time.
        m_mapDbRows[sIotId].push_back(row);
        insertToDb(row);
        return;
    }
    if (stored.nIsDelete != 0)
        return;
    EventMsgInfo_t shown = msg;
    // Any non-zero mark becomes exactly 1, the value listMessages compares with.
    shown.nIsRead = stored.nIsRead != 0 ? 1 : 0;
    list.push_back(shown);
}

// Call with m_mutex held. Copies out the first row with the message's event id; on a miss *row is
// not touched.
bool EventMsgModel::FindDbRow(const QString& sIotId, const EventMsgInfo_t& msg,
                              EventMsgState_t* row) const
{
    auto it = m_mapDbRows.find(sIotId);
    if (it == m_mapDbRows.end())
        return false;
    for (const EventMsgState_t& candidate : it->second) {
        if (candidate.sEventId == msg.sEventId) {
            *row = candidate;
            return true;
        }
    }
    return false;
}

// A failure is only logged: the message stays in the list and in the cached rows for this run.
void EventMsgModel::insertToDb(const EventMsgState_t& row)
{
    QSqlQuery query(threadConnection());
    if (!exec(query, kInsertRow, {row.sUserId, row.sKey, row.sEventId, row.nGmtCreate,
                                  row.nIsRead, row.nIsDelete}))
        LOG(ERROR) << "insertToDb error: " << errorText(query);
}

// The cached row is marked too, so that a message cleared and added again comes back as read. The
// table is updated even when the event is in neither cache.
void EventMsgModel::ReadEventMsg(const QString& sIotId, const QString& sEventId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (EventMsgInfo_t& msg : m_mapEventMsgs[sIotId]) {
        if (msg.sEventId == sEventId)
            msg.nIsRead = 1;
    }
    for (EventMsgState_t& row : m_mapDbRows[sIotId]) {
        if (row.sEventId == sEventId)
            row.nIsRead = 1;
    }
    markInDb("is_read", "ReadEventMsg error: ", sIotId, sEventId);
}

void EventMsgModel::DeleteEventMsg(const QString& sIotId, const QString& sEventId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<EventMsgInfo_t>& list = m_mapEventMsgs[sIotId];
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&sEventId](const EventMsgInfo_t& m) { return m.sEventId == sEventId; }),
               list.end());
    // The row is flagged, not removed: AddEventMsg has to find it to keep the message hidden when
    // it is delivered again.
    for (EventMsgState_t& row : m_mapDbRows[sIotId]) {
        if (row.sEventId == sEventId)
            row.nIsDelete = 1;
    }
    markInDb("is_delete", "DeleteEventMsg error: ", sIotId, sEventId);
}

// Call with m_mutex held. An update that matches no row counts as success, so an unknown event
// logs no error.
void EventMsgModel::markInDb(const char* column, const char* failureText, const QString& sIotId,
                             const QString& sEventId)
{
    // The column is one of two fixed names; every value is bound.
    const QString sql = QString("UPDATE tEventMsg SET %1 = 1 WHERE user_id = ? AND iot_id = ? "
                                "AND event_id = ?").arg(column);
    LOG(INFO) << text(sql);
    QSqlQuery query(threadConnection());
    // The temporary from toUtf8() lives until the whole condition is evaluated, so the pointer
    // stays valid during exec.
    if (!exec(query, sql.toUtf8().constData(), {m_sUserId, sIotId, sEventId}))
        LOG(ERROR) << failureText << errorText(query);
}

QVector<EventMsgInfo_t> EventMsgModel::GetEventMsgs(const QString& sIotId)
{
    return listMessages(sIotId, ReadFilter::All,
                        "GetEventMsgs All EventMsgModel Cache is empty, sIotId:");
}

QVector<EventMsgInfo_t> EventMsgModel::GetReadEventMsgs(const QString& sIotId)
{
    return listMessages(sIotId, ReadFilter::Read,
                        "GetReadEventMsgs EventMsgModel Cache is empty, sIotId:");
}

QVector<EventMsgInfo_t> EventMsgModel::GetUnReadEventMsgs(const QString& sIotId)
{
    return listMessages(sIotId, ReadFilter::Unread,
                        "GetUnReadEventMsgs EventMsgModel Cache is empty, sIotId:");
}

// Returns a sorted copy, newest first, and leaves the stored list in arrival order.
QVector<EventMsgInfo_t> EventMsgModel::listMessages(const QString& sIotId, ReadFilter filter,
                                                    const char* emptyText)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<EventMsgInfo_t> result;
    auto it = m_mapEventMsgs.find(sIotId);
    if (it != m_mapEventMsgs.end()) {
        for (const EventMsgInfo_t& msg : it->second) {
            // The two comparisons must agree. Read with nIsRead 1 is true == true and is kept;
            // Unread with 0 is false == false and is kept; Unread with 1 is false == true and is
            // dropped.
            if (filter == ReadFilter::All || (filter == ReadFilter::Read) == (msg.nIsRead == 1))
                result.push_back(msg);
        }
    }
    // Also logged when the device has messages but none passes the filter.
    if (result.isEmpty())
        LOG(INFO) << emptyText << text(sIotId);
    // Stable: messages of one second keep their arrival order, so a page edge falls between
    // the same two messages on every fill and no message shows on two pages.
    std::stable_sort(result.begin(), result.end(),
                     [](const EventMsgInfo_t& a, const EventMsgInfo_t& b) { return a.nTime > b.nTime; });
    return result;
}
