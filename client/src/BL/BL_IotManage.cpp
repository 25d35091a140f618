/*
 * Refreshes the account's device list in stages and then asks the maker server about each device
 * in it. UpdateDeviceList posts the first list page; each answer, on a cloud API thread, adds its
 * devices to IotModel, requests their status and properties and asks for the next page. Meanwhile
 * a timer polls until the list is in, nested and has its properties, or the wait runs out;
 * FinishDeviceTree then starts the maker-server queries and publishes the list after a delay. The
 * threads meet in Shared, under its mutex, and a generation number keeps answers of an earlier
 * refresh or account out.
 */
#include "BL_IotManage.h"

#include <mutex>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <glog/logging.h>

#include "AccountInfoModel.h"
#include "IotAnswers.h"
#include "IotModel.h"
#include "NetworkHandler.h"
#include "ParvexMgr.h"
#include "RequestManage.h"
#include "parvex/IParvex.h"
#include "utils/httpsrequest.h"

namespace {

const char kListPath[] = "/uc/listBindingByAccount";
const char kListApiVer[] = "1.0.8";
const char kStatusPath[] = "/thing/status/get";
const char kStatusApiVer[] = "1.0.4";
const char kPropertiesPath[] = "/thing/properties/get";
const char kPropertiesApiVer[] = "1.0.2";
// A page that lists exactly this many entries counts as full, which is one of the conditions for
// asking for another.
constexpr int kPageSize = 100;
// A bound on paging, so a cloud that keeps answering full pages cannot loop us forever.
constexpr int kMaxPages = 1000;
constexpr int kServerTimeoutMs = 5000;
constexpr int kGet = 0;
constexpr int kPost = 1;

// Makes a value fit for a query string: "a+b&c" becomes "a%2Bb%26c", so it can neither end its
// parameter nor start another.
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The "resp_code" of a maker-server answer as it was sent, for the log.
std::string respCodeOf(const QByteArray& body)
{
    const QJsonValue code = IotAnswers::ParseObject(body).value_or(QJsonObject()).value(QStringLiteral("resp_code"));
    // A JSON document holds an array or an object, so the bare value is wrapped in an array first.
    // The number 200 is written as [200] and logged as 200, while the string "200" keeps its
    // quotes, which shows the type that was sent.
    const QJsonDocument doc(QJsonArray{code});
    const QByteArray text = doc.toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2).toStdString();  // without the array's brackets
}

}  // namespace

// What the cloud API's threads share with the controller. The completions hold it, not the
// controller, so a controller that is gone is never touched.
struct BL_IotManage::Shared {
    // Set in the constructor before any request exists and not changed afterwards, so it is read
    // without the mutex.
    IParvex* client = nullptr;
    std::mutex mutex;         // guards the fields below
    // Null once the controller is being destroyed; test it and use it under one lock.
    BL_IotManage* owner = nullptr;
    quint64 nGeneration = 0;  // the model's list generation of the current refresh
    // Turns away a second refresh while one runs. It is cleared by a failed list, a logout or the
    // delayed announcement.
    bool bLoading = false;
    // Set when paging has ended, not when the first page arrives.
    bool bListReceived = false;
    // Limits the nesting to one run per refresh, since slot_SearchOver can be reached both by
    // signal and from the poll.
    bool bTreeBuilt = false;
    bool bListFailed = false;  // the list request failed or was refused: nothing is announced
};

namespace {

using Shared = BL_IotManage::Shared;

// One request about one device: onFailure gets a failed transfer, onAnswer every answer.
void postDeviceRequest(IParvex* client, const char* path, const char* apiVer, const QString& sIotId,
                       std::function<void(const IotException&)> onFailure,
                       std::function<void(const IotResponse&)> onAnswer)
{
    IotRequest request = makeGatewayRequest(client, path, apiVer, {{"iotId", sIotId}});
    client->post(
        request, [onFailure](const IotRequest*, const IotException* e) { onFailure(*e); },
        [onAnswer](const IotRequest*, const IotResponse* r) { onAnswer(*r); });
}

// The generation is fixed when the request is made and handed to the model with the answer, so the
// answer stays tied to the list it was asked for. A failed or refused request leaves the model as
// it was.
void postStatus(const std::shared_ptr<Shared>& shared, quint64 nGen, const QString& sIotId)
{
    postDeviceRequest(
        shared->client, kStatusPath, kStatusApiVer, sIotId,
        [](const IotException& e) {
            LOG(INFO) << "queryDevOfflineTime Failed code=" << e.code << " message=" << e.message;
        },
        [nGen, sIotId](const IotResponse& r) {
            if (r.code != 200) {
                LOG(INFO) << "queryDevOfflineTime error, response code :" << r.code;
                return;
            }
            LOG(INFO) << "queryDevOfflineTime response: " << r.data;
            const IotAnswers::StatusAnswer a = IotAnswers::ParseStatus(QByteArray::fromStdString(r.data));
            IotModel::getInstance()->SetDeviceStatus(nGen, sIotId, a.nStatus, a.nTime);
        });
}

// Works like postStatus. Since a failure stores nothing, a device that is not marked
// bPropertyReady in some other way keeps the poll going until its tick limit.
void postProperties(const std::shared_ptr<Shared>& shared, quint64 nGen, const QString& sIotId)
{
    postDeviceRequest(
        shared->client, kPropertiesPath, kPropertiesApiVer, sIotId,
        [](const IotException& e) {
            LOG(ERROR) << "POST FAIL getIotProperties Failed code=" << e.code << " message=" << e.message;
        },
        [nGen, sIotId](const IotResponse& r) {
            if (r.code != 200) {
                LOG(INFO) << "getThingProperties error, response code :" << r.code;
                return;
            }
            LOG(INFO) << "getIotProperties " << sIotId.toStdString() << " Response: " << r.data;
            const IotAnswers::PropertyAnswer a = IotAnswers::ParseProperties(QByteArray::fromStdString(r.data));
            IotModel::getInstance()->StorePropertyAnswer(nGen, sIotId, a);
        });
}

// Both per-device requests go out from pool jobs, so a long list never holds the thread
// that delivers the list answer.
void requestDeviceDetails(const std::shared_ptr<Shared>& shared, quint64 nGen, const QString& sIotId)
{
    // The jobs capture by value: they may run after the caller has returned, and their copy of the
    // pointer keeps Shared alive even if the controller is gone by then.
    QtConcurrent::run(QThreadPool::globalInstance(), [shared, nGen, sIotId] { postStatus(shared, nGen, sIotId); });
    QtConcurrent::run(QThreadPool::globalInstance(), [shared, nGen, sIotId] { postProperties(shared, nGen, sIotId); });
}

// The list is in: the GUI thread nests the recorder channels.
void markListReceived(const std::shared_ptr<Shared>& shared, quint64 nGen)
{
    // Held across the emit, because the destructor needs the same mutex to clear owner and so
    // cannot finish in between. This relies on slot_SearchOver being connected queued: a direct
    // call would lock the mutex a second time on this thread.
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (nGen != shared->nGeneration)
        return;
    shared->bListReceived = true;
    if (shared->owner != nullptr)
        emit shared->owner->sig_SearchOver();
}

// A list that did not come whole ends the refresh unannounced: a passing network fault must
// not tell an account with devices that it has none, so the model keeps the last list.
void failList(const std::shared_ptr<Shared>& shared, quint64 nGen)
{
    std::lock_guard<std::mutex> lock(shared->mutex);
    // A late failure of an earlier refresh must not end the current one.
    if (nGen != shared->nGeneration)
        return;
    shared->bLoading = false;
    // The flag tells the poll to stop at its next tick. The timer is not stopped here, because
    // this can run on a cloud API thread and a QTimer may be stopped only from its own thread.
    shared->bListFailed = true;
    IotModel::getInstance()->DiscardDeviceList(nGen);
}

// The ids a refresh has listed so far. Pages are asked for one after the other, so only one
// completion at a time touches it.
using ListedIds = std::shared_ptr<QSet<QString>>;

// The devices of a page that are not listed yet, each id once; they are counted as listed.
QVector<Iot_DeviceInfo> takeUnlisted(const QVector<Iot_DeviceInfo>& devices, QSet<QString>& listed)
{
    // With A and B listed already, a page of B, C, C yields just C, and C is then listed as well.
    QVector<Iot_DeviceInfo> fresh;
    for (const Iot_DeviceInfo& d : devices) {
        if (listed.contains(d.sIotId))
            continue;
        listed.insert(d.sIotId);
        fresh.append(d);
    }
    return fresh;
}

// Each further page is requested from the completion of the one before, so answers are handled in
// order. nSoFar counts the distinct devices of the earlier pages; listed is the same set
// throughout one refresh.
void postListPage(const std::shared_ptr<Shared>& shared, quint64 nGen, int nPageNo, int nSoFar,
                  const ListedIds& listed)
{
    const QJsonObject params{{"pageNo", nPageNo}, {"pageSize", kPageSize}};
    IotRequest request = makeGatewayRequest(shared->client, kListPath, kListApiVer, params);
    shared->client->post(
        request,
        [shared, nGen](const IotRequest*, const IotException* e) {
            LOG(ERROR) << "POST FAIL: getDeviceList Failed code=" << e->code << " message=" << e->message;
            failList(shared, nGen);
        },
        [shared, nGen, nPageNo, nSoFar, listed](const IotRequest*, const IotResponse* r) {
            if (r->code != 200) {
                LOG(INFO) << "UpdateDeviceList error, response code :" << r->code;
                failList(shared, nGen);
                return;
            }
            LOG(INFO) << "custom DeviceList: " << r->data;
            // The devices are added to the model before their details are requested, so that a
            // quick detail answer finds its device there. Only the unlisted ones go on, which
            // spares a repeated device a second pair of requests.
            const IotAnswers::DevicePage page = IotAnswers::ParseDevicePage(QByteArray::fromStdString(r->data));
            const QVector<Iot_DeviceInfo> fresh = takeUnlisted(page.devices, *listed);
            if (!IotModel::getInstance()->AddDevices(nGen, fresh))
                return;  // a newer refresh or a logout came first
            // An account without devices is no failure: the refresh goes on to markListReceived
            // and finishes with an empty list.
            if (nSoFar == 0 && fresh.isEmpty())
                LOG(INFO) << "Get Empty Device Tree.";
            for (int n = 0; n < fresh.size(); ++n) {
                const Iot_DeviceInfo& d = fresh[n];
                requestDeviceDetails(shared, nGen, d.sIotId);
                LOG(INFO) << "NO[" << nSoFar + n << "] sDeviceName: " << d.sDeviceName.toStdString()
                          << ", sIotId: " << d.sIotId.toStdString() << ", sNickName: " << d.sNickName.toStdString()
                          << ", sCategoryKey: " << d.sCategoryKey.toStdString() << ", status: " << d.nStatus;
            }
            // Counts distinct devices, while the full-page test below uses nListed, the page's own
            // count, so a full page with a few repeats still leads on.
            const int nTotal = nSoFar + fresh.size();
            // A page that lists nothing new ends the paging, so a server that repeats a page
            // cannot make us ask again and again.
            const bool bMore = page.nListed == kPageSize && !fresh.isEmpty() &&
                               (page.nTotal < 0 || nTotal < page.nTotal) && nPageNo < kMaxPages;
            // With a total of 250, pages of 100 and 100 give 200 and a third is asked for; its 50
            // entries end the paging. With a total of 200 the second page already ends it. A
            // negative total sets no limit, and then a short page, a page without new devices or
            // kMaxPages ends it.
            if (bMore)
                postListPage(shared, nGen, nPageNo + 1, nTotal, listed);
            else
                markListReceived(shared, nGen);
        });
}

}  // namespace

BL_IotManage::BL_IotManage(QObject* parent)
    : BL_IotManage(ParvexMgr::getInstance()->getClient(), IotRefreshTiming(), parent)
{
}

// Takes the client and the timing from the caller; the other constructor passes the shared client
// and default timing.
BL_IotManage::BL_IotManage(IParvex* client, const IotRefreshTiming& timing, QObject* parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()), m_timing(timing)
{
    m_shared->client = client;
    m_shared->owner = this;
    m_network = new NetworkHandler(this);
    // Has no parent, so the destructor has to delete it.
    m_pollTimer = new QTimer();
    connect(m_pollTimer, &QTimer::timeout, this, &BL_IotManage::slot_ReadyUpdateTree);
    // Queued because the signal is emitted on cloud API threads with the mutex held; the slot
    // locks that mutex itself and belongs on the controller's thread.
    connect(this, &BL_IotManage::sig_SearchOver, this, &BL_IotManage::slot_SearchOver, Qt::QueuedConnection);
    // This connection and the two below it have the default type. FinishDeviceTree emits these
    // signals on the controller's thread, so the slots run inside the emit and the queries start
    // while its loop is still running.
    connect(this, &BL_IotManage::sig_getCloudStorageStatus, this, &BL_IotManage::slot_getCloudStorageStatus);
    connect(this, &BL_IotManage::sig_SharePermission, this, &BL_IotManage::slot_SharePermission);
    connect(this, &BL_IotManage::sig_CheckHide, this, &BL_IotManage::slot_CheckHide);
}

BL_IotManage::~BL_IotManage()
{
    {
        // Comes first: once owner is null, completions still in flight find nobody to signal. The
        // lock is released before the deletes.
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->owner = nullptr;
    }
    // Both are deleted here, while this class's members still exist. Left to the QObject base, the
    // network handler would go after them, although its completions can hold this pointer.
    delete m_pollTimer;
    delete m_network;
}

void BL_IotManage::UpdateDeviceList()
{
    quint64 nGen = 0;
    {
        // The generation and the flags change under one lock, so a completion sees either the
        // earlier refresh or the new one, never a mixture.
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (m_shared->bLoading) {
            LOG(INFO) << "UpdateDeviceList Is Loadding...";
            return;
        }
        LOG(INFO) << "===UPDATE DEVICE TREE START.===";
        // The new list fills beside the shown one, which answers every lookup until the
        // announcement swaps it out.
        nGen = IotModel::getInstance()->BeginDeviceList();
        m_shared->nGeneration = nGen;
        m_shared->bLoading = true;
        m_shared->bListReceived = false;
        m_shared->bTreeBuilt = false;
        m_shared->bListFailed = false;
    }
    // Posted after the lock is released, since the completions take the same mutex. Pages count
    // from 1, and the fresh set of ids belongs to this refresh alone.
    postListPage(m_shared, nGen, 1, 0, std::make_shared<QSet<QString>>());
    m_TimeCount = 0;
    m_pollTimer->start(m_timing.nPollMs);
}

// Ends a running refresh. Taking over the generation that ClearAccount returns makes the list
// completions and a pending announcement of the earlier refresh fail their comparison and give up.
void BL_IotManage::slot_Logout()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->nGeneration = IotModel::getInstance()->ClearAccount();
        m_shared->bLoading = false;
        m_shared->bListReceived = false;
        m_pollTimer->stop();
    }
    // Queries still waiting for a connection would otherwise go out with the old token.
    m_network->abortAll();
}

// Asks for one device outside a refresh, so it takes the model's present generation instead of the
// one kept in Shared.
void BL_IotManage::slot_queryDevOfflineTime(QString sIotId)
{
    postStatus(m_shared, IotModel::getInstance()->ListGeneration(), sIotId);
}

void BL_IotManage::slot_ReqIotPro(QString sIotId)
{
    postProperties(m_shared, IotModel::getInstance()->ListGeneration(), sIotId);
}

// Runs from the queued signal or directly from the last poll tick, whichever comes first; the
// second call finds bTreeBuilt set and returns.
void BL_IotManage::slot_SearchOver()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        // A late signal of an earlier refresh must not nest a list that is still filling.
        if (!m_shared->bListReceived || m_shared->bTreeBuilt)
            return;
        // Set before the nesting is done, which the poll cannot notice because both run on the
        // same thread.
        m_shared->bTreeBuilt = true;
    }
    LOG(INFO) << "Search Over, get all devices.";
    IotModel::getInstance()->BuildNvrTree();
}

// One tick of the poll. It ends the refresh on a failed list, finishes it when the counter has
// reached nMaxTicks, and otherwise counts on while the list or the properties are outstanding.
void BL_IotManage::slot_ReadyUpdateTree()
{
    bool bFailed = false;
    bool bListIn = false;
    bool bReceived = false;
    quint64 nGen = 0;
    {
        // Copies the state and lets go of the mutex, because failList and slot_SearchOver lock it
        // again further down and std::mutex is not recursive.
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        bFailed = m_shared->bListFailed;
        bListIn = m_shared->bListReceived;
        bReceived = bListIn && m_shared->bTreeBuilt;
        nGen = m_shared->nGeneration;
    }
    if (bFailed) {
        m_pollTimer->stop();
        LOG(INFO) << "UpdateDeviceList failed, the last device list stays.";
        return;
    }
    // Reached in two ways: the wait ran out, or the tick before found all properties ready and set
    // the counter to the limit.
    if (m_TimeCount >= m_timing.nMaxTicks) {
        LOG(INFO) << "m_TimeCount Interrupt :" << m_TimeCount;
        m_pollTimer->stop();
        if (!bListIn) {
            // No list within the whole wait is a failed request too.
            LOG(INFO) << "UpdateDeviceList got no list, the last device list stays.";
            // Also clears bLoading, without which UpdateDeviceList would turn away later
            // refreshes.
            failList(m_shared, nGen);
            return;
        }
        slot_SearchOver();  // the list came in just now: nest it before finishing
        FinishDeviceTree();
        return;
    }
    if (!bReceived) {
        // Ticks spent waiting for the list count towards the same limit as those spent on
        // properties, so nMaxTicks bounds both together.
        ++m_TimeCount;
        LOG(INFO) << "still SearchDevice :" << m_TimeCount;
        return;
    }
    const QVector<Iot_DeviceInfo> list = IotModel::getInstance()->GetWorkingList();
    const int nReady = std::count_if(list.begin(), list.end(), [](const Iot_DeviceInfo& d) { return d.bPropertyReady; });
    // With 2 of 3 devices ready the counter goes up by one; with 3 of 3 it jumps to the limit, and
    // the next tick finishes. An empty list has 0 of 0 ready and finishes the same way. Channels
    // nested in vecSubDev are not looked at here.
    m_TimeCount = nReady == list.size() ? m_timing.nMaxTicks : m_TimeCount + 1;
    LOG(INFO) << "m_TimeCount:" << m_TimeCount << " endCount:" << nReady;
}

// Needs the nested tree, since it walks each top-level device and its vecSubDev. It starts the
// queries without waiting for their answers; just the fixed delay lies between them and the
// announcement.
void BL_IotManage::FinishDeviceTree()
{
    IotModel* model = IotModel::getInstance();
    model->MarkNvrChannels();
    for (const Iot_DeviceInfo& dev : model->GetWorkingList()) {
        if (dev.sCategoryKey == QLatin1String("NVR"))
            emit sig_CheckHide(dev.sIotId);
        if (dev.nOwned == 0)
            emit sig_SharePermission(dev.sIotId);
        // The second argument is the is_share value: 0 for a device whose nOwned is 1, and 1 for
        // any other nOwned.
        emit sig_getCloudStorageStatus(dev.sIotId, dev.nOwned == 1 ? 0 : 1);
        LOG(INFO) << "GetCloud  sIotId：" << dev.sIotId.toStdString();
        for (const Iot_DeviceInfo& sub : dev.vecSubDev) {
            if (sub.nOwned == 0)
                emit sig_SharePermission(sub.sIotId);
            emit sig_getCloudStorageStatus(sub.sIotId, sub.nOwned == 1 ? 0 : 1);
            LOG(INFO) << "GetCloud child sIotId：" << sub.sIotId.toStdString();
        }
    }
    model->UpdateDeviceNameAndSDVod();

    quint64 nGen = 0;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        nGen = m_shared->nGeneration;
    }
    // With this as context, the call is dropped if the controller is destroyed first. bLoading
    // stays set during the delay, so no other refresh can start in it.
    QTimer::singleShot(m_timing.nAnnounceDelayMs, this, [this, nGen] {
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            if (nGen != m_shared->nGeneration)
                return;  // a logout or a newer refresh took over
            // Cleared before publishing, so a list that is not published still leaves the way free
            // for the next refresh.
            m_shared->bLoading = false;
            // The finished list replaces the shown one in one step, under the model's lock;
            // a list emptied meanwhile (a sign-out) stays empty and is not announced.
            if (!IotModel::getInstance()->PublishDeviceList(nGen))
                return;
        }
        // Emitted after the lock is released, so a receiver may call UpdateDeviceList straight
        // from its slot.
        emit sig_UpdateDeviceList();
        LOG(INFO) << "===UPDATE DEVICE TREE END.===";
    });
}

// ---- maker-server queries ----

void BL_IotManage::startServerQuery(int nMethod, const QString& sUrl, const QByteArray& body,
                                    std::function<void(const QByteArray&)> onAnswer, const char* sFailureLine)
{
    // Strict parsing rejects a malformed address instead of repairing it. The query then ends here
    // and onAnswer is not called.
    const QUrl url(sUrl, QUrl::StrictMode);
    if (!url.isValid()) {
        LOG(WARNING) << "Invalid URL:" << sUrl.toStdString();
        return;
    }
    const QString sToken = AccountInfoModel::getInstance()->GetAccountInfo().token;
    // Read when the query is sent and compared when the answer comes, so an answer to a query from
    // before a logout or a newer refresh is dropped.
    const quint64 nGen = IotModel::getInstance()->ListGeneration();
    // The completion gets its own copy of the text, so it does not depend on how long the caller's
    // pointer stays valid.
    const std::string failureLine = sFailureLine;
    m_network->startRequest(nMethod, url, sToken, QString::fromLatin1(kAccountProtocolVersion), body,
                            kServerTimeoutMs, [nGen, onAnswer, failureLine](QByteArray answer, bool ok) {
                                if (!ok) {
                                    LOG(WARNING) << failureLine << answer.toStdString();
                                    return;
                                }
                                // The handler's completions run on this (the GUI) thread, as
                                // logouts and refresh starts do, so the check cannot be overtaken.
                                if (IotModel::getInstance()->ListGeneration() != nGen)
                                    return;
                                onAnswer(answer);
                            });
}

// Looks among the top-level devices and sends the channel numbers nested under the match, so the
// tree has to be built first. An id that matches none sends nothing.
void BL_IotManage::slot_CheckHide(QString sIotId)
{
    LOG(INFO) << " Start slot_CheckHide. sIotId:" << sIotId.toStdString();
    const QString sBase = RequestManage::getInstance()->GetServerDomain();
    for (const Iot_DeviceInfo& dev : IotModel::getInstance()->GetWorkingList()) {
        if (dev.sIotId != sIotId)
            continue;
        QVector<int> channels;
        for (const Iot_DeviceInfo& sub : dev.vecSubDev)
            channels.append(sub.nChannelNum);
        // A recorder that is not the account's own is asked about through the path for shared
        // devices, with the same body.
        const QString sPath = dev.nOwned == 1 ? QStringLiteral("/app/QueryDeviceIsNotHide")
                                              : QStringLiteral("/app/QueryShareDeviceIsNotHide");
        startServerQuery(kPost, sBase + sPath, IotAnswers::VisibilityQueryBody(sIotId, channels),
                         [sIotId](const QByteArray& body) {
                             if (!IotAnswers::ParseObject(body))
                                 return;
                             const IotAnswers::VisibilityAnswer a = IotAnswers::ParseVisibility(body);
                             LOG(INFO) << "checkNVRHideState resp iotId: " << sIotId.toStdString()
                                       << ", resp_data: " << body.toStdString();
                             // An answer may only change the recorder it was asked about.
                             if (!a.bValid || a.sNvrId != sIotId) {
                                 LOG(WARNING) << "checkNVRHideState answer names another recorder";
                                 return;
                             }
                             for (const IotAnswers::ChannelVisibility& c : a.channels) {
                                 // The log prints the negated flag: a hidden channel shows as 0
                                 // and a visible one as 1.
                                 LOG(INFO) << "slot_CheckHide IotId: " << sIotId.toStdString()
                                           << ", nChannelNumber: " << c.nChannelNumber << ", 0==Hide :" << !c.bHide;
                                 IotModel::getInstance()->SetChannelHidden(sIotId, c.nChannelNumber, c.bHide);
                             }
                         },
                         "slot_CheckHide startRequest error for checkNVRHideState :");
    }
}

void BL_IotManage::slot_SharePermission(QString sIotId)
{
    updateSharedPermissions(sIotId);
}

// Fetches the rights granted on a shared device. A body that is no JSON object, or one without
// readable permissions, leaves the stored rights alone and emits nothing.
void BL_IotManage::updateSharedPermissions(const QString& sIotId)
{
    const AccountInfo_t account = AccountInfoModel::getInstance()->GetAccountInfo();
    // The mask stands in the log in place of the token, which must not be written there.
    LOG(INFO) << "updateSharedPermissions IotId: " << sIotId.toStdString() << ", Token: " << kLogMask
              << ", user_id: " << account.user_id.toStdString();
    const QString sUrl = RequestManage::getInstance()->GetServerDomain() + QStringLiteral("/app/QueryShareDev?iotid=") +
                         encoded(sIotId) + QStringLiteral("&user_id=") + encoded(account.user_id);
    startServerQuery(kGet, sUrl, QByteArray(),
                     [this, sIotId](const QByteArray& body) {
                         if (!IotAnswers::ParseObject(body))
                             return;
                         LOG(INFO) << "startRequest for updateSharedPermissions : resp_code = " << respCodeOf(body);
                         const std::optional<SharePermission_t> perm = IotAnswers::ParseSharePermission(body);
                         if (!perm)
                             return;
                         // Stored before the signal, so a receiver that reads the model sees the
                         // new rights.
                         IotModel::getInstance()->SetSharePermission(sIotId, *perm);
                         LOG(INFO) << "Permission IotId: " << sIotId.toStdString() << ", cloud_storage: "
                                   << perm->nCloudStorage << ", nightVision: " << perm->nNightVision
                                   << ", shelter: " << perm->nShelter << ", osd: " << perm->nOsd
                                   << ", dev_manage: " << perm->nDevManage << ", light: " << perm->nLight
                                   << ", voice: " << perm->nVoice << ", playback: " << perm->nPlayback
                                   << ", video_control: " << perm->nVideoControl;
                         emit sig_IotPermissionChanged(sIotId);
                     },
                     "startRequest error occurred for updateSharedPermissions: ");
}

void BL_IotManage::slot_getCloudStorageStatus(QString sIotId, int is_share)
{
    getCloudStorageStatus(sIotId, is_share);
}

// is_share goes into the query as a number, 1 for a device the account does not own. The answer is
// written to the model without a signal from here.
void BL_IotManage::getCloudStorageStatus(const QString& sIotId, int is_share)
{
    const QString sUrl = RequestManage::getInstance()->GetServerDomain() +
                         QStringLiteral("/app/GetCloudStorageStatus?device_id=") + encoded(sIotId) +
                         QStringLiteral("&is_share=") + QString::number(is_share);
    LOG(INFO) << "getCloudStorageStatus url:" << sUrl.toStdString() << " sToken:" << kLogMask
              << " pcv:" << kAccountProtocolVersion;
    startServerQuery(kGet, sUrl, QByteArray(),
                     [sIotId](const QByteArray& body) {
                         if (!IotAnswers::ParseObject(body))
                             return;
                         LOG(INFO) << "startRequest for GetCloudStorageStatus resp_code = " << respCodeOf(body)
                                   << " sIotId:" << sIotId.toStdString();
                         const std::optional<IotAnswers::CloudStorageAnswer> a = IotAnswers::ParseCloudStorage(body);
                         if (!a)
                             return;
                         IotModel::getInstance()->SetCloudStorageStatus(sIotId, a->nServiceStatus, a->sCommodityCode,
                                                                        a->nRemainTime);
                         LOG(INFO) << "GetCloudStorageStatus IotId: " << sIotId.toStdString()
                                   << ", service_status: " << a->nServiceStatus
                                   << ", commodity_code: " << a->sCommodityCode.toStdString()
                                   << ", remain_time: " << a->nRemainTime;
                     },
                     "startRequest error for GetCloudStorageStatus :");
}

// ---- pushes ----

void BL_IotManage::slot_UpdateDeviceState(QString sIotId, int nStatus, qlonglong nTime)
{
    LOG(INFO) << "UpdateDeviceStatus IotId: " << sIotId.toStdString() << ", status: " << nStatus;
    // A push is not tied to a list request, so this call passes no generation, unlike the one in
    // postStatus. The model is updated before the signal goes out.
    IotModel::getInstance()->SetDeviceStatus(sIotId, nStatus, nTime);
    emit sig_UpdateIotStatus(sIotId, nStatus, nTime);
}

// The arguments are just logged; the change itself is picked up by fetching the whole list again.
void BL_IotManage::slot_BindNotify(QString sIotId, int owned, QString sOperation)
{
    LOG(INFO) << "BindNotify IotId: " << sIotId.toStdString() << ", owned: " << owned
              << ", sOperation: " << sOperation.toStdString();
    UpdateDeviceList();
}
