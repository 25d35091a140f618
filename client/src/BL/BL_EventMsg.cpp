/*
 * Pages one device's events of one day from the cloud into EventMsgModel. slot_QueryEventMsg
 * clears what the store holds for that day and posts page 0; Link::handleAnswer then stores each
 * answer on a thread of the cloud API client. If a further page is due, it emits a signal whose
 * queued connection brings control back to the controller's own thread for the next request.
 * Requests hold the shared Link and not the controller, so an answer can outlive the controller.
 */
#include "BL_EventMsg.h"

#include <map>
#include <mutex>

#include <QJsonObject>
#include <QSet>

#include <glog/logging.h>

#include "AccountInfoModel.h"
#include "DeviceClock.h"
#include "EventMsgModel.h"
#include "EventMsgRecords.h"
#include "IotModel.h"
#include "OwnerLink.h"
#include "ParvexMgr.h"
#include "parvex/IParvex.h"

namespace {

const char kEventQueryPath[] = "/vision/customer/event/query";
const char kEventQueryApiVer[] = "2.1.5";
constexpr int kPageSize = 100;
constexpr int kCodeSuccess = 200;

// Formats in the device's zone rather than the computer's, so the logged day bounds read as the
// device's own midnight to midnight.
std::string minutes(qint64 nSeconds, const QTimeZone& zone)
{
    return QDateTime::fromSecsSinceEpoch(nSeconds, zone).toString("yyyy-MM-dd hh:mm").toStdString();
}

}  // namespace

// A request's parameters, copied into its completion because the answer comes after queryEventMsg
// has returned. Both times are in milliseconds.
struct BL_EventMsg::QueryContext {
    QString sIotId;
    QString datestr;
    qint64 nBeginTime = 0;
    qint64 nEndTime = 0;
    int pageStart = 0;
    bool bFirstPage = false;
};

struct BL_EventMsg::Link : OwnerLink<BL_EventMsg> {
    using OwnerLink::OwnerLink;

    // The event ids each message key's running query has brought so far. A page that
    // brings none that are new ends the query, so a server that answers the same page
    // again and again cannot keep it going.
    std::mutex seenMutex;
    std::map<QString, QSet<QString>> seen;

    void startQuery(const QString& sKey)
    {
        std::lock_guard<std::mutex> lock(seenMutex);
        // Empties the set but keeps the key. Ids left from an earlier query of the same day would
        // make its first page look like a repeat and end the paging there.
        seen[sKey].clear();
    }

    bool bringsNew(const QString& sKey, const QVector<QString>& ids)
    {
        std::lock_guard<std::mutex> lock(seenMutex);
        QSet<QString>& known = seen[sKey];
        // Compares the set's size before and after: with 100 ids known, a page of 99 known ids and
        // one new one gives 101 and counts as new, while an empty page gives 100 and does not.
        const int before = known.size();
        for (const QString& id : ids)
            known.insert(id);
        return known.size() > before;
    }

    void handleAnswer(const QueryContext& ctx, const IotResponse& response);
};

BL_EventMsg::BL_EventMsg()
    : m_link(std::make_shared<Link>(this))
{
    // The signal is emitted on a cloud API thread; the queued connection makes the next request
    // start on the controller's thread.
    connect(this, &BL_EventMsg::sig_ContinueQueryEventMsg, this,
            &BL_EventMsg::slot_ContinueQueryEventMsg, Qt::QueuedConnection);
}

BL_EventMsg::~BL_EventMsg()
{
    m_link->leave();
}

void BL_EventMsg::slot_QueryEventMsg(QString sIotId, QDate date)
{
    LOG(INFO) << "QueryEventMsg IotId: " << sIotId.toStdString()
              << ", date: " << date.toString("yyyy-MM-dd").toStdString();
    const QString sUserId = AccountInfoModel::getInstance()->GetAccountInfo().user_id;
    const DeviceClock_t clock = DeviceClockOf(sIotId);
    const EventDayBounds_t bounds = EventMsgRules::DayBounds(date, clock);
    // Whole seconds serve the cache and the log, and the request multiplies them back. An end of
    // 86399999 ms would become 86399 s and go out as 86399000 ms.
    const qint64 nBegin = bounds.nBeginMs / 1000;
    const qint64 nEnd = bounds.nEndMs / 1000;
    LOG(INFO) << "QueryEventMsg begin: " << minutes(nBegin, clock.zone)
              << ", end: " << minutes(nEnd, clock.zone);

    const QString datestr = EventMsgRules::DayText(date);
    const QString sKey = EventMsgRules::MessageKey(sIotId, datestr);
    EventMsgModel* store = EventMsgModel::getInstance();
    store->RefreshDbCache(sUserId, sKey, nBegin, nEnd);
    store->ClearEventMsgs(sKey);
    // Has to come before the request is posted, or a quick answer could have its ids wiped again.
    m_link->startQuery(sKey);
    queryEventMsg(sIotId, datestr, nBegin * 1000, nEnd * 1000, 0, true);
}

void BL_EventMsg::slot_ContinueQueryEventMsg(QString sIotId, QString datestr, qlonglong nBeginTime,
                                             qlonglong nEndTime, int pageStart)
{
    queryEventMsg(sIotId, datestr, nBeginTime, nEndTime, pageStart, false);
}

void BL_EventMsg::slot_ReadEventMsg(QString sIotId, QString sEventId)
{
    EventMsgModel::getInstance()->ReadEventMsg(sIotId, sEventId);
}

void BL_EventMsg::slot_DeleteEventMsg(QString sIotId, QString sEventId)
{
    EventMsgModel::getInstance()->DeleteEventMsg(sIotId, sEventId);
}

void BL_EventMsg::queryEventMsg(const QString& sIotId, const QString& datestr, qint64 nBeginTime,
                                qint64 nEndTime, int pageStart, bool bFirstPage)
{
    // The times go in as double, which holds whole milliseconds of this size exactly.
    const QJsonObject params{{"iotId", sIotId},
                             {"beginTime", double(nBeginTime)},
                             {"endTime", double(nEndTime)},
                             {"eventType", 0},
                             {"pictureType", 0},
                             {"pageSize", kPageSize},
                             {"pageStart", pageStart}};
    IParvex* client = ParvexMgr::getInstance()->getClient();
    const IotRequest request = makeGatewayRequest(client, kEventQueryPath, kEventQueryApiVer, params);

    const QueryContext ctx{sIotId, datestr, nBeginTime, nEndTime, pageStart, bFirstPage};
    // A local copy for the lambda to capture; naming m_link there would capture the controller
    // itself.
    std::shared_ptr<Link> link = m_link;
    client->post(
        request,
        [](const IotRequest*, const IotException* failure) {
            LOG(INFO) << "queryEventMsg Failed code=" << failure->code
                      << " message=" << failure->message;
        },
        [link, ctx](const IotRequest*, const IotResponse* response) {
            link->handleAnswer(ctx, *response);
        });
}

void BL_EventMsg::Link::handleAnswer(const QueryContext& ctx, const IotResponse& response)
{
    // A refused page ends the query without a signal; the pages stored before it stay.
    if (response.code != kCodeSuccess) {
        LOG(INFO) << "queryEventMsg error, response code :" << response.code;
        return;
    }
    LOG(INFO) << "queryEventMsg IotId: " << ctx.sIotId.toStdString() << ", " << response.data;

    const EventPage_t page = EventMsgRules::ParseEventPage(
        QByteArray::fromStdString(response.data), DeviceClockOf(ctx.sIotId),
        IotModel::getInstance()->IsNvrSubDevice(ctx.sIotId));
    const QString sKey = EventMsgRules::MessageKey(ctx.sIotId, ctx.datestr);
    EventMsgModel* store = EventMsgModel::getInstance();
    for (const EventMsgInfo_t& msg : page.vecKept)
        store->AddEventMsg(sKey, msg);

    // Progress is measured on vecEventIds, not on the vecKept that was stored, so a page that
    // stores nothing can still lead on to the next one.
    const bool bContinue = page.bNextValid && bringsNew(sKey, page.vecEventIds);
    if (page.bNextValid && !bContinue)
        LOG(WARNING) << "queryEventMsg IotId: " << ctx.sIotId.toStdString() << ", page "
                     << ctx.pageStart << " brought no new event; paging stops";

    // Taken after the store is filled and kept in scope across both emits, so that receivers of
    // the refresh signal find the page's messages in place.
    const Held owner = hold();
    if (!owner)
        return;
    if (ctx.bFirstPage)
        emit owner->sig_RefreshEventMsgPage(ctx.sIotId);
    if (bContinue)
        emit owner->sig_ContinueQueryEventMsg(ctx.sIotId, ctx.datestr, ctx.nBeginTime,
                                              ctx.nEndTime, ctx.pageStart + 1);
}
