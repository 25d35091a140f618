#pragma once

// The alarm-message controller: pages one device's events of one day from the cloud into
// EventMsgModel and passes the user's read and delete marks on to it.
// Lives on the GUI thread; its slots are called there. Page answers are handled on threads
// of the cloud API client, which emit both signals there; receivers get them queued.

#include <memory>

#include <QDate>
#include <QObject>
#include <QString>

class BL_EventMsg final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(BL_EventMsg)

public:
    BL_EventMsg();
    ~BL_EventMsg() override;

signals:
    // A further page is due; delivered queued to slot_ContinueQueryEventMsg.
    void sig_ContinueQueryEventMsg(QString sIotId, QString datestr, qlonglong nBeginTime,
                                   qlonglong nEndTime, int pageStart);
    // The first page of the latest day query, of this device (plain id), is in the store.
    // A query that another one followed stores its pages without this notice: the signal
    // names only the device, so a late first page of another day or device would pass for
    // the day shown.
    void sig_RefreshEventMsgPage(QString sIotId);

public slots:
    void slot_QueryEventMsg(QString sIotId, QDate date);
    // sIotId is the message key (device id "+" day), as the message page sends it.
    void slot_ReadEventMsg(QString sIotId, QString sEventId);
    void slot_DeleteEventMsg(QString sIotId, QString sEventId);
    void slot_ContinueQueryEventMsg(QString sIotId, QString datestr, qlonglong nBeginTime,
                                    qlonglong nEndTime, int pageStart);

private:
    struct Link;
    struct QueryContext;

    // nQuery: the number of the day query a first page belongs to (0 for later pages).
    void queryEventMsg(const QString& sIotId, const QString& datestr, qint64 nBeginTime,
                       qint64 nEndTime, int pageStart, bool bFirstPage, quint64 nQuery);

    // Shared with the completions of requests still in flight, so an answer that arrives
    // after the controller is gone finds out instead of touching it.
    std::shared_ptr<Link> m_link;
};
