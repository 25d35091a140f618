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
    // The first page of a query of this device (plain id) is in the store.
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

    void queryEventMsg(const QString& sIotId, const QString& datestr, qint64 nBeginTime,
                       qint64 nEndTime, int pageStart, bool bFirstPage);

    // Shared with the completions of requests still in flight, so an answer that arrives
    // after the controller is gone finds out instead of touching it.
    std::shared_ptr<Link> m_link;
};
