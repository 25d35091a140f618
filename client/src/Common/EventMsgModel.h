#pragma once

// The process-wide store of alarm messages, per message key (device id "+" day), with each
// message's read and deleted marks kept per user in the local database "Wex.db".
// Every public operation may be called from any thread: one mutex serialises them all, and
// each thread talks to the database through a connection of its own, because a Qt
// database connection may only be used by the thread that opened it.

#include <map>
#include <mutex>

#include <QString>
#include <QVector>

#include "EventMsgRecords.h"
#include "SingletonTemplate.h"

class QSqlDatabase;

class EventMsgModel final : public SingletonTemplate<EventMsgModel> {
    friend class SingletonTemplate<EventMsgModel>;

public:
    // A store on a database file of its own; the process-wide one uses "Wex.db" in the
    // per-user data folder.
    explicit EventMsgModel(const QString& sDbPath);
    ~EventMsgModel();
    EventMsgModel(const EventMsgModel&) = delete;
    EventMsgModel& operator=(const EventMsgModel&) = delete;

    // Reloads the key's rows of the user whose gmt_create lies in [nBegin, nEnd] (seconds,
    // inclusive) and makes that user the one later inserts and marks belong to.
    void RefreshDbCache(const QString& sUserId, const QString& sIotId, qint64 nBegin, qint64 nEnd);
    void ClearEventMsgs(const QString& sIotId);
    // Adds a fetched message unless the key already lists its event id; its stored marks
    // decide whether it is shown read, or not at all.
    void AddEventMsg(const QString& sIotId, const EventMsgInfo_t& msg);
    void ReadEventMsg(const QString& sIotId, const QString& sEventId);
    void DeleteEventMsg(const QString& sIotId, const QString& sEventId);

    // Copies of the key's messages, newest first; messages of one second in arrival order.
    QVector<EventMsgInfo_t> GetEventMsgs(const QString& sIotId);
    QVector<EventMsgInfo_t> GetReadEventMsgs(const QString& sIotId);
    QVector<EventMsgInfo_t> GetUnReadEventMsgs(const QString& sIotId);

    const QString& DatabasePath() const { return m_sDbPath; }

private:
    enum class ReadFilter { All, Read, Unread };

    EventMsgModel();
    void ConnectDatabase();
    // The calling thread's connection, opened on first use. Mutex held.
    QSqlDatabase threadConnection();
    QSqlDatabase openConnection(const QString& sName);
    bool FindDbRow(const QString& sIotId, const EventMsgInfo_t& msg, EventMsgState_t* row) const;
    void insertToDb(const EventMsgState_t& row);
    void markInDb(const char* column, const char* failureText, const QString& sIotId,
                  const QString& sEventId);
    QVector<EventMsgInfo_t> listMessages(const QString& sIotId, ReadFilter filter,
                                         const char* emptyText);

    const QString m_sDbPath;
    const QString m_sConnectionPrefix;
    std::map<QString, QVector<EventMsgInfo_t>> m_mapEventMsgs;
    QString m_sUserId;
    std::map<QString, QVector<EventMsgState_t>> m_mapDbRows;
    QVector<QString> m_vecConnections;
    std::mutex m_mutex;
};
