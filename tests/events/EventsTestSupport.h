#pragma once

// Small helpers shared by the event tests: the Qt application object, and a reader of the
// message table through a connection of its own, as another program would see the file.

#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QVariant>

#include "EventMsgRecords.h"

namespace eventstest {

// The per-user data folder is named after the program.
constexpr const char* kProgramName = "ombrel_events_test";

inline QCoreApplication* ensureApp()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "ombrel_events_test";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    return QCoreApplication::instance();
}

class TableReader final {
public:
    explicit TableReader(const QString& path)
        : m_name("reader-" + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
        db.open();
    }
    ~TableReader() { QSqlDatabase::removeDatabase(m_name); }
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    std::vector<EventMsgState_t> rows(const QString& where = QString(),
                                      const QVariantList& values = {}) const
    {
        std::vector<EventMsgState_t> out;
        QSqlQuery query(QSqlDatabase::database(m_name));
        query.prepare("SELECT user_id, iot_id, event_id, gmt_create, is_read, is_delete "
                      "FROM tEventMsg" + (where.isEmpty() ? QString() : " WHERE " + where));
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec())
            return out;
        while (query.next()) {
            EventMsgState_t row;
            row.sUserId = query.value(0).toString();
            row.sKey = query.value(1).toString();
            row.sEventId = query.value(2).toString();
            row.nGmtCreate = query.value(3).toLongLong();
            row.nIsRead = query.value(4).toInt();
            row.nIsDelete = query.value(5).toInt();
            out.push_back(row);
        }
        return out;
    }

    // {is_read, is_delete} of one stored row; {-1, -1} when there is no such row.
    std::pair<int, int> marks(const QString& user, const QString& key, const QString& eventId) const
    {
        const auto found = rows("user_id = ? AND iot_id = ? AND event_id = ?", {user, key, eventId});
        if (found.size() != 1)
            return {-1, -1};
        return {found[0].nIsRead, found[0].nIsDelete};
    }

private:
    QString m_name;
};

}  // namespace eventstest
