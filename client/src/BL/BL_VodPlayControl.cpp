#include "BL_VodPlayControl.h"

#include <map>
#include <shared_mutex>
#include <utility>

#include <QJsonObject>
#include <QSet>

#include <glog/logging.h>

#include "DeviceClock.h"
#include "EventMsgRecords.h"
#include "IotModel.h"
#include "ParvexMgr.h"
#include "VodModel.h"
#include "VodPlayRules.h"
#include "parvex/IParvex.h"
#include "zymedia/IZyVodPlayer.h"

namespace {

using namespace VodPlayRules;

constexpr int kCloudPageSize = 500;
constexpr int kSDQuerySize = 100;
constexpr int kAllRecordTypes = 99;
constexpr int kCodeSuccess = 200;
// A gateway that keeps saying "more" is not followed further than this.
constexpr int kMaxPages = 100;

enum Source { kCloud = 0, kSD = 1 };

std::string text(const QString& s)
{
    return s.toStdString();
}

bool validPlayId(int nPlayId)
{
    return nPlayId >= 0 && nPlayId < 2;
}

// Names a record of a chain, so a page that repeats earlier ones is seen for what it is.
QString cloudKey(const CloudRecordInfo_t& r)
{
    return r.fileName + '|' + r.beginTimeUTC + '|' + r.endTimeUTC;
}

QString sdKey(const SDRecordInfo_t& r)
{
    return QString("%1|%2|%3").arg(r.BeginTime).arg(r.EndTime).arg(r.Type);
}

}  // namespace

struct BL_VodPlayControl::DayContext {
    QString sIotId;
    qint64 nBeginTime = 0;
    qint64 nEndTime = 0;
    bool bAutoPlay = false;
    int nPlayId = 0;
    quint64 nGeneration = 0;
};

struct BL_VodPlayControl::MonthContext {
    QString sIotId;
    QString sMonth;
    quint64 nGeneration = 0;
};

struct BL_VodPlayControl::Link {
    // The paging of one device's day from one source.
    struct Chain {
        quint64 nGeneration = 0;
        int nPages = 0;
        QSet<QString> seen;
        // The follow-ups the last page asked for, checked when they arrive queued.
        bool bNextPending = false;
        qint64 nNextBegin = 0;
        qint64 nNextEnd = 0;
        int nNextPlayId = 0;
        bool bPlayPending = false;
        int nPlayId = 0;
    };
    // What a page leads to, decided under the lock and emitted after it.
    struct Step {
        bool bVodEmpty = false;
        bool bRefresh = false;
        bool bContinue = false;
        qint64 nNextBegin = 0;
        qint64 nNextEnd = 0;
        bool bPlay = false;
    };

    // Held for reading while a completion works with the controller, for writing by the
    // destructor: the controller outlives every completion that started before it went.
    std::shared_mutex ownerLock;
    BL_VodPlayControl* owner = nullptr;

    // Guards the generations and the chains. A current page goes into VodModel under it and
    // a new day query renews the generation and clears its lists under it, so no page of an
    // older query lands after the clear.
    std::mutex mutex;
    quint64 nDayGeneration = 0;
    quint64 nMonthGeneration = 0;
    std::map<std::pair<int, QString>, Chain> chains;

    quint64 startDay(Source source, const QStringList& ids);
    quint64 startMonth();
    // The generation of a follow-up the chain is waiting for (then no longer), 0 for none.
    quint64 takeNextPage(Source source, const QString& sIotId, qint64 nBegin, qint64 nEnd, int nPlayId);
    bool takePlay(Source source, const QString& sIotId, int nPlayId);

    void handleDayAnswer(Source source, const DayContext& ctx, const IotResponse& response);
    void handleDayFailure(Source source, const DayContext& ctx, int nCode, const std::string& message);
    void handleMonthAnswer(bool bCloud, const MonthContext& ctx, const IotResponse& response);
    void handleMonthFailure(bool bCloud, const MonthContext& ctx, int nCode, const std::string& message);

private:
    Chain* currentChainLocked(Source source, const DayContext& ctx);
    Step takeCloudPageLocked(Chain& chain, const DayContext& ctx, const CloudRecordPage_t& page);
    Step takeSDPageLocked(Chain& chain, const DayContext& ctx, const QVector<SDRecordInfo_t>& spans);
    void emitStep(Source source, const DayContext& ctx, const Step& step);
    bool monthIsCurrent(const MonthContext& ctx);
};

// ---- generations -------------------------------------------------------------------------

quint64 BL_VodPlayControl::Link::startDay(Source source, const QStringList& ids)
{
    VodModel* model = VodModel::getInstance();
    std::lock_guard<std::mutex> lock(mutex);
    ++nDayGeneration;
    // Every older chain is stale now.
    chains.clear();
    for (const QString& id : ids) {
        if (source == kCloud)
            model->ClearCloudRecords(id);
        else
            model->ClearSDRecords(id);
        chains[{source, id}].nGeneration = nDayGeneration;
    }
    return nDayGeneration;
}

quint64 BL_VodPlayControl::Link::startMonth()
{
    std::lock_guard<std::mutex> lock(mutex);
    return ++nMonthGeneration;
}

quint64 BL_VodPlayControl::Link::takeNextPage(Source source, const QString& sIotId, qint64 nBegin,
                                              qint64 nEnd, int nPlayId)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = chains.find({source, sIotId});
    if (it == chains.end())
        return 0;
    Chain& chain = it->second;
    if (!chain.bNextPending || chain.nNextBegin != nBegin || chain.nNextEnd != nEnd
        || chain.nNextPlayId != nPlayId)
        return 0;
    chain.bNextPending = false;
    return chain.nGeneration;
}

bool BL_VodPlayControl::Link::takePlay(Source source, const QString& sIotId, int nPlayId)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = chains.find({source, sIotId});
    if (it == chains.end() || !it->second.bPlayPending || it->second.nPlayId != nPlayId)
        return false;
    it->second.bPlayPending = false;
    return true;
}

BL_VodPlayControl::Link::Chain* BL_VodPlayControl::Link::currentChainLocked(Source source,
                                                                             const DayContext& ctx)
{
    if (ctx.nGeneration != nDayGeneration)
        return nullptr;
    const auto it = chains.find({source, ctx.sIotId});
    return it == chains.end() ? nullptr : &it->second;
}

// ---- day answers ---------------------------------------------------------------------------

void BL_VodPlayControl::Link::handleDayAnswer(Source source, const DayContext& ctx, const IotResponse& response)
{
    std::shared_lock<std::shared_mutex> owned(ownerLock);
    if (owner == nullptr)
        return;
    const char* query = source == kCloud ? "queryCloudRecord" : "querySDRecords";
    if (response.code != kCodeSuccess) {
        LOG(INFO) << query << " error, response code :" << response.code;
        handleDayFailure(source, ctx, response.code, response.message);
        return;
    }
    const QByteArray data = QByteArray::fromStdString(response.data);
    const CloudRecordPage_t page = source == kCloud ? ParseCloudPage(data) : CloudRecordPage_t();
    const QVector<SDRecordInfo_t> spans = source == kSD ? ParseSDPage(data) : QVector<SDRecordInfo_t>();
    Step step;
    {
        std::lock_guard<std::mutex> lock(mutex);
        Chain* chain = currentChainLocked(source, ctx);
        if (chain == nullptr) {
            LOG(INFO) << query << " IotId: " << text(ctx.sIotId) << ", answer of an earlier query, dropped";
            return;
        }
        step = source == kCloud ? takeCloudPageLocked(*chain, ctx, page) : takeSDPageLocked(*chain, ctx, spans);
    }
    emitStep(source, ctx, step);
}

BL_VodPlayControl::Link::Step BL_VodPlayControl::Link::takeCloudPageLocked(Chain& chain, const DayContext& ctx,
                                                                            const CloudRecordPage_t& page)
{
    Step step;
    ++chain.nPages;
    VodModel* model = VodModel::getInstance();
    if (page.records.isEmpty()) {
        LOG(INFO) << "queryCloudRecords FileList.size = 0";
        step.bVodEmpty = model->GetCloudRecords(ctx.sIotId).isEmpty();
        return step;
    }
    int nNew = 0;
    for (const CloudRecordInfo_t& record : page.records) {
        if (chain.seen.contains(cloudKey(record)))
            continue;
        chain.seen.insert(cloudKey(record));
        model->AddCloudRecord(ctx.sIotId, record);
        ++nNew;
    }
    LOG(INFO) << "queryCloudRecord IotId: " << text(ctx.sIotId) << ", nextValid: " << (page.bNextValid ? 1 : 0)
              << ", nextBeginTime: " << page.nNextBeginTime << ", recordFileList size: " << page.records.size();
    step.bRefresh = true;
    if (page.bNextValid) {
        // The next page asks up to the oldest begin so far; a gateway that does not move
        // that bound on, repeats itself or never ends is not followed.
        if (nNew == 0)
            LOG(ERROR) << "queryCloudRecord IotId: " << text(ctx.sIotId) << ", page " << chain.nPages
                       << " brought nothing new; paging stops";
        else if (page.nNextBeginTime >= ctx.nEndTime)
            LOG(ERROR) << "queryCloudRecord IotId: " << text(ctx.sIotId) << ", nextBeginTime "
                       << page.nNextBeginTime << " does not shrink the window ending " << ctx.nEndTime
                       << "; paging stops";
        else if (chain.nPages >= kMaxPages)
            LOG(ERROR) << "queryCloudRecord IotId: " << text(ctx.sIotId) << ", " << kMaxPages
                       << " pages; paging stops";
        else
            step.bContinue = true;
    }
    if (step.bContinue) {
        step.nNextBegin = ctx.nBeginTime;
        step.nNextEnd = page.nNextBeginTime;
        chain.bNextPending = true;
        chain.nNextBegin = step.nNextBegin;
        chain.nNextEnd = step.nNextEnd;
        chain.nNextPlayId = ctx.nPlayId;
    } else if (ctx.bAutoPlay) {
        step.bPlay = true;
        chain.bPlayPending = true;
        chain.nPlayId = ctx.nPlayId;
    }
    return step;
}

BL_VodPlayControl::Link::Step BL_VodPlayControl::Link::takeSDPageLocked(Chain& chain, const DayContext& ctx,
                                                                         const QVector<SDRecordInfo_t>& spans)
{
    Step step;
    ++chain.nPages;
    VodModel* model = VodModel::getInstance();
    if (spans.isEmpty()) {
        LOG(INFO) << "querySDRecords data.TimeList.size = 0";
        step.bVodEmpty = model->GetSDRecords(ctx.sIotId).isEmpty();
        return step;
    }
    LOG(INFO) << "querySDRecords data.TimeList.size = " << spans.size();
    qint64 nLargestEnd = 0;
    bool bStored = false;
    bool bRepeated = false;
    for (const SDRecordInfo_t& span : spans) {
        nLargestEnd = qMax(nLargestEnd, span.EndTime);
        if (span.BeginTime == span.EndTime)
            continue;
        if (chain.seen.contains(sdKey(span))) {
            bRepeated = true;
            continue;
        }
        chain.seen.insert(sdKey(span));
        model->AddSDRecord(ctx.sIotId, span);
        bStored = true;
    }
    step.bRefresh = true;
    if (bStored && nLargestEnd < ctx.nEndTime) {
        // The next page asks from the largest end on; one that does not move on or never
        // ends is not followed.
        if (nLargestEnd <= ctx.nBeginTime)
            LOG(ERROR) << "querySDRecords IotId: " << text(ctx.sIotId) << ", largest end " << nLargestEnd
                       << " does not advance past " << ctx.nBeginTime << "; paging stops";
        else if (chain.nPages >= kMaxPages)
            LOG(ERROR) << "querySDRecords IotId: " << text(ctx.sIotId) << ", " << kMaxPages
                       << " pages; paging stops";
        else
            step.bContinue = true;
    } else if (!bStored && bRepeated) {
        LOG(ERROR) << "querySDRecords IotId: " << text(ctx.sIotId) << ", page " << chain.nPages
                   << " brought nothing new; paging stops";
    }
    if (step.bContinue) {
        step.nNextBegin = nLargestEnd;
        step.nNextEnd = ctx.nEndTime;
        chain.bNextPending = true;
        chain.nNextBegin = step.nNextBegin;
        chain.nNextEnd = step.nNextEnd;
        chain.nNextPlayId = ctx.nPlayId;
    }
    // SD playback starts with the first page while further pages fill the list.
    if (ctx.bAutoPlay) {
        step.bPlay = true;
        chain.bPlayPending = true;
        chain.nPlayId = ctx.nPlayId;
    }
    return step;
}

void BL_VodPlayControl::Link::emitStep(Source source, const DayContext& ctx, const Step& step)
{
    if (step.bVodEmpty)
        emit owner->sig_VodEmpty(ctx.nPlayId, ctx.sIotId);
    if (source == kCloud) {
        if (step.bContinue)
            emit owner->sig_ContinueQueryCloudRecord(ctx.sIotId, step.nNextBegin, step.nNextEnd, ctx.bAutoPlay,
                                                     ctx.nPlayId);
        else if (step.bPlay)
            emit owner->sig_playCloudRecord(ctx.nPlayId, ctx.sIotId);
        if (step.bRefresh)
            emit owner->sig_RefreshCloudRecord(ctx.sIotId);
        return;
    }
    if (step.bContinue)
        emit owner->sig_ContinueQuerySDRecords(ctx.sIotId, step.nNextBegin, step.nNextEnd, false, ctx.nPlayId);
    if (step.bRefresh)
        emit owner->sig_RefreshSDRecords(ctx.sIotId);
    if (step.bPlay)
        emit owner->sig_playSDRecord(ctx.nPlayId, ctx.sIotId);
}

// A day query that was to play and fails before anything plays says so; otherwise the
// window would wait for a list that never comes.
void BL_VodPlayControl::Link::handleDayFailure(Source source, const DayContext& ctx, int nCode,
                                               const std::string& message)
{
    bool bCurrent = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        Chain* chain = currentChainLocked(source, ctx);
        if (chain != nullptr) {
            bCurrent = true;
            chain->bNextPending = false;
        }
    }
    if (bCurrent && ctx.bAutoPlay)
        emit owner->sig_VodPlayError(ctx.nPlayId, nCode, nCode, QString::fromStdString(message));
}

// ---- month answers -------------------------------------------------------------------------

bool BL_VodPlayControl::Link::monthIsCurrent(const MonthContext& ctx)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (ctx.nGeneration == nMonthGeneration)
        return true;
    LOG(INFO) << "QueryMonthRecord IotId: " << text(ctx.sIotId) << ", month " << text(ctx.sMonth)
              << ": answer of an earlier query, dropped";
    return false;
}

void BL_VodPlayControl::Link::handleMonthAnswer(bool bCloud, const MonthContext& ctx, const IotResponse& response)
{
    std::shared_lock<std::shared_mutex> owned(ownerLock);
    if (owner == nullptr)
        return;
    if (response.code != kCodeSuccess) {
        if (bCloud)
            LOG(INFO) << "QueryCloudMonthRecord onResponse, response code :" << response.code;
        else
            LOG(INFO) << "QuerySDMonthRecord onResponse, code=" << response.code << " message=" << response.message;
        if (monthIsCurrent(ctx))
            owner->reportMonthFailure(ctx.sIotId, response.code, response.message);
        return;
    }
    const QByteArray data = QByteArray::fromStdString(response.data);
    if (bCloud)
        LOG(INFO) << "QueryCloudMonthRecord IotId: " << text(ctx.sIotId) << ", " << response.data;
    if (!monthIsCurrent(ctx))
        return;
    if (!bCloud) {
        emit owner->sig_SDMonthRecord(ctx.sIotId, ctx.sMonth, ParseSDMonthFlags(data));
        return;
    }
    QString sFlags;
    if (ParseCloudMonthFlags(data, sFlags))
        emit owner->sig_CloudMonthRecord(ctx.sIotId, ctx.sMonth, sFlags);
}

void BL_VodPlayControl::Link::handleMonthFailure(bool bCloud, const MonthContext& ctx, int nCode,
                                                 const std::string& message)
{
    std::shared_lock<std::shared_mutex> owned(ownerLock);
    if (owner == nullptr)
        return;
    if (bCloud)
        LOG(INFO) << "QueryCloudMonthRecord onFailure code=" << nCode << " message=" << message;
    else
        LOG(INFO) << "QuerySDMonthRecord onFailure, code=" << nCode << " message=" << message;
    if (monthIsCurrent(ctx))
        owner->reportMonthFailure(ctx.sIotId, nCode, message);
}

// ---- controller ----------------------------------------------------------------------------

BL_VodPlayControl::BL_VodPlayControl(QObject* parent)
    : QObject(parent), m_link(std::make_shared<Link>())
{
    m_link->owner = this;
    connect(this, &BL_VodPlayControl::sig_ContinueQueryCloudRecord, this,
            &BL_VodPlayControl::slot_ContinueQueryCloudRecord, Qt::QueuedConnection);
    connect(this, &BL_VodPlayControl::sig_ContinueQuerySDRecords, this,
            &BL_VodPlayControl::slot_ContinueQuerySDRecords, Qt::QueuedConnection);
    connect(this, &BL_VodPlayControl::sig_playCloudRecord, this, &BL_VodPlayControl::slot_playCloudRecord,
            Qt::QueuedConnection);
    connect(this, &BL_VodPlayControl::sig_playSDRecord, this, &BL_VodPlayControl::slot_playSDRecord,
            Qt::QueuedConnection);
}

BL_VodPlayControl::~BL_VodPlayControl()
{
    std::unique_lock<std::shared_mutex> lock(m_link->ownerLock);
    m_link->owner = nullptr;
}

QTimeZone BL_VodPlayControl::TimeZoneFromOffset(const QString& sOffset)
{
    return ZoneFromOffsetText(sOffset);
}

QStringList BL_VodPlayControl::lensesToQuery(const QString& sIotId)
{
    IotModel* devices = IotModel::getInstance();
    if (!devices->IsDualLensModelA(sIotId) && !devices->IsDualLensModelB(sIotId))
        return {sIotId};
    const QStringList lenses = devices->GetLensIotIds(sIotId);
    return lenses.size() == 2 ? lenses : QStringList();
}

void BL_VodPlayControl::reportMonthFailure(const QString& sIotId, int nCode, const std::string& message)
{
    const QString sMessage = QString::fromStdString(message);
    const int nLenses = lensesToQuery(sIotId).size();
    for (int nPlayId = 0; nPlayId < nLenses; ++nPlayId)
        emit sig_VodPlayError(nPlayId, nCode, nCode, sMessage);
}

// ---- day queries ---------------------------------------------------------------------------

void BL_VodPlayControl::slot_PlayCloudVod(QString sIotId, QDate date)
{
    StopAllVodPlayers();
    const QStringList ids = lensesToQuery(sIotId);
    const quint64 nGeneration = m_link->startDay(kCloud, ids);
    for (int i = 0; i < ids.size(); ++i)
        QueryCloudRecord(ids[i], date, true, i, nGeneration);
}

void BL_VodPlayControl::slot_QueryCloudRecord(QString sIotId, QDate date)
{
    const QStringList ids = lensesToQuery(sIotId);
    const quint64 nGeneration = m_link->startDay(kCloud, ids);
    for (int i = 0; i < ids.size(); ++i)
        QueryCloudRecord(ids[i], date, false, i, nGeneration);
}

void BL_VodPlayControl::slot_QuerySDRecord(QString sIotId, QDate date)
{
    const QStringList ids = lensesToQuery(sIotId);
    const quint64 nGeneration = m_link->startDay(kSD, ids);
    for (int i = 0; i < ids.size(); ++i)
        QuerySDRecord(ids[i], date, false, i, nGeneration);
}

void BL_VodPlayControl::slot_PlaySDVod(QString sIotId, QDate date)
{
    StopAllVodPlayers();
    IotModel* devices = IotModel::getInstance();
    const DeviceClock_t clock = DeviceClockOf(sIotId);
    const EventDayBounds_t bounds = EventMsgRules::DayBounds(date, clock);
    const qint64 nBegin = bounds.nBeginMs / 1000;
    const qint64 nEnd = bounds.nEndMs / 1000;
    LOG(INFO) << "slot_PlaySDVod beginTime:" << ClockText(nBegin, clock.zone)
              << " endTime:" << ClockText(nEnd, clock.zone);

    const QStringList ids = devices->GetLensIotIds(sIotId);
    const quint64 nGeneration = m_link->startDay(kSD, ids);
    const bool bPlayFirst = devices->IsSDPlayFirst(sIotId);
    if (bPlayFirst) {
        LOG(INFO) << "PlaySDVod SDPlayFirst";
        for (int i = 0; i < ids.size(); ++i)
            setSDRecordDataSource(i, ids[i], nBegin, nEnd, 0);
    }
    for (int i = 0; i < ids.size(); ++i)
        querySDRecords(ids[i], nBegin, nEnd, !bPlayFirst, i, nGeneration);
}

void BL_VodPlayControl::QueryCloudRecord(const QString& sIotId, const QDate& date, bool bAutoPlay, int nPlayId,
                                         quint64 nGeneration)
{
    LOG(INFO) << "QueryCloudRecord sIotId: " << text(sIotId) << ", date: " << text(date.toString("yyyyMMdd"));
    const VodWindow_t window = DayWindow(date, IotModel::getInstance()->GetDeviceTimeZone(sIotId));
    queryCloudRecordByTime(sIotId, window.nBegin, window.nEnd, bAutoPlay, nPlayId, nGeneration);
}

void BL_VodPlayControl::QuerySDRecord(const QString& sIotId, const QDate& date, bool bAutoPlay, int nPlayId,
                                      quint64 nGeneration)
{
    LOG(INFO) << "QuerySDRecord sIotId: " << text(sIotId) << ", date: " << text(date.toString("yyyyMMdd"));
    IotModel* devices = IotModel::getInstance();
    QString sOffset = devices->GetPropertyById(sIotId).sTimeZone;
    const QString sParent = devices->GetDeviceInfo(sIotId).sParentIotId;
    if (devices->IsNvrSubDevice(sIotId) && !sParent.isEmpty())
        sOffset = devices->GetPropertyById(sParent).sTimeZone;
    const QTimeZone zone = TimeZoneFromOffset(sOffset);
    const VodWindow_t window = DayWindow(date, zone);
    LOG(INFO) << "querySDRecords time t1:" << window.nBegin << " t2:" << window.nEnd
              << " t3:" << ClockText(window.nBegin, zone) << " t4:" << ClockText(window.nEnd, zone);
    querySDRecords(sIotId, window.nBegin, window.nEnd, bAutoPlay, nPlayId, nGeneration);
}

void BL_VodPlayControl::slot_ContinueQueryCloudRecord(QString sIotId, qlonglong nextBeginTime, qlonglong nEndTime,
                                                      bool isAutoPlay, int nPlayId)
{
    const quint64 nGeneration = m_link->takeNextPage(kCloud, sIotId, nextBeginTime, nEndTime, nPlayId);
    if (nGeneration == 0) {
        LOG(INFO) << "queryCloudRecord IotId: " << text(sIotId) << ", next page of an earlier query, dropped";
        return;
    }
    queryCloudRecordByTime(sIotId, nextBeginTime, nEndTime, isAutoPlay, nPlayId, nGeneration);
}

void BL_VodPlayControl::slot_ContinueQuerySDRecords(QString sIotId, qlonglong nextBeginTime, qlonglong nEndTime,
                                                    bool isAutoPlay, int nPlayId)
{
    const quint64 nGeneration = m_link->takeNextPage(kSD, sIotId, nextBeginTime, nEndTime, nPlayId);
    if (nGeneration == 0) {
        LOG(INFO) << "querySDRecords IotId: " << text(sIotId) << ", next page of an earlier query, dropped";
        return;
    }
    querySDRecords(sIotId, nextBeginTime, nEndTime, isAutoPlay, nPlayId, nGeneration);
}

void BL_VodPlayControl::queryCloudRecordByTime(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime,
                                               bool bAutoPlay, int nPlayId, quint64 nGeneration)
{
    postDayQuery(kCloud, {sIotId, nBeginTime, nEndTime, bAutoPlay, nPlayId, nGeneration});
}

void BL_VodPlayControl::querySDRecords(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, bool bAutoPlay,
                                       int nPlayId, quint64 nGeneration)
{
    postDayQuery(kSD, {sIotId, nBeginTime, nEndTime, bAutoPlay, nPlayId, nGeneration});
}

void BL_VodPlayControl::postDayQuery(int nSource, const DayContext& ctx)
{
    const Source source = Source(nSource);
    LOG(INFO) << (source == kCloud ? "queryCloudRecordByTime" : "querySDRecords") << " sIotId: " << text(ctx.sIotId)
              << ", BeginTime: " << ctx.nBeginTime << ", EndTime: " << ctx.nEndTime;
    IParvex* client = ParvexMgr::getInstance()->getClient();
    const IotRequest request = source == kCloud
        ? makeGatewayRequest(client, kCloudRecordPath, kCloudRecordApiVer,
                             CloudRecordQuery(ctx.sIotId, ctx.nBeginTime, ctx.nEndTime, kCloudPageSize))
        : makeGatewayRequest(client, kServicePath, kServiceApiVer,
                             SDRecordQuery(ctx.sIotId, ctx.nBeginTime, ctx.nEndTime, kSDQuerySize));
    std::shared_ptr<Link> link = m_link;
    client->post(
        request,
        [link, ctx, source](const IotRequest*, const IotException* failure) {
            LOG(INFO) << (source == kCloud ? "queryCloudRecord" : "querySDRecords") << " Failed code=" << failure->code
                      << " message=" << failure->message;
            std::shared_lock<std::shared_mutex> owned(link->ownerLock);
            if (link->owner != nullptr)
                link->handleDayFailure(source, ctx, failure->code, failure->message);
        },
        [link, ctx, source](const IotRequest*, const IotResponse* response) {
            link->handleDayAnswer(source, ctx, *response);
        });
}

// ---- month queries -------------------------------------------------------------------------

void BL_VodPlayControl::slot_QueryCloudMonthRecord(QString sIotId, QString sMonth)
{
    LOG(INFO) << "QueryCloudMonthRecord sIotId: " << text(sIotId) << ", sMonth: " << text(sMonth);
    queryMonth(sIotId, sMonth, true);
}

void BL_VodPlayControl::slot_QuerySDMonthRecord(QString sIotId, QString sMonth)
{
    queryMonth(sIotId, sMonth, false);
}

void BL_VodPlayControl::queryMonth(const QString& sIotId, const QString& sMonth, bool bCloud)
{
    IParvex* client = ParvexMgr::getInstance()->getClient();
    const IotRequest request = bCloud
        ? makeGatewayRequest(client, kCloudMonthPath, kCloudMonthApiVer,
                             QJsonObject{{"iotId", sIotId}, {"month", sMonth}})
        : makeGatewayRequest(client, kServicePath, kServiceApiVer,
                             QJsonObject{{"iotId", sIotId},
                                         {"identifier", "QueryMonthRecord"},
                                         {"args", QJsonObject{{"Month", sMonth}}}});
    const MonthContext ctx{sIotId, sMonth, m_link->startMonth()};
    std::shared_ptr<Link> link = m_link;
    client->post(
        request,
        [link, ctx, bCloud](const IotRequest*, const IotException* failure) {
            link->handleMonthFailure(bCloud, ctx, failure->code, failure->message);
        },
        [link, ctx, bCloud](const IotRequest*, const IotResponse* response) {
            link->handleMonthAnswer(bCloud, ctx, *response);
        });
}

// ---- playback ------------------------------------------------------------------------------

void BL_VodPlayControl::slot_playCloudRecord(int nPlayId, QString sIotId)
{
    if (!m_link->takePlay(kCloud, sIotId, nPlayId)) {
        LOG(INFO) << "playCloudRecord IotId: " << text(sIotId) << ", autoplay of an earlier query, dropped";
        return;
    }
    const QVector<CloudRecordInfo_t> records = VodModel::getInstance()->GetCloudRecords(sIotId);
    // The list runs newest first: the day starts with its oldest recording.
    if (!records.isEmpty())
        SetCloudRecordDataSource(nPlayId, sIotId, records.last().fileName, 0);
}

void BL_VodPlayControl::slot_playSDRecord(int nPlayId, QString sIotId)
{
    if (!m_link->takePlay(kSD, sIotId, nPlayId)) {
        LOG(INFO) << "playSDRecord IotId: " << text(sIotId) << ", autoplay of an earlier query, dropped";
        return;
    }
    const QVector<SDRecordInfo_t> spans = VodModel::getInstance()->GetSDRecords(sIotId);
    // One span over the whole list.
    if (!spans.isEmpty())
        setSDRecordDataSource(nPlayId, sIotId, spans.first().BeginTime, spans.last().EndTime, 0);
}

void BL_VodPlayControl::StopVodPlayer(int nPlayId)
{
    if (!validPlayId(nPlayId))
        return;
    IZyVodPlayer* player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        player = m_players[nPlayId];
    }
    if (player == nullptr)
        return;
    if (player->getState() != 0)
        player->stop();
    // Also after the player stopped itself: its old session is joined before anything new.
    player->finishStop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sdSeekOffsetMs[nPlayId] = 0;
}

void BL_VodPlayControl::StopAllVodPlayers()
{
    for (int nPlayId = 0; nPlayId < kPlayers; ++nPlayId)
        StopVodPlayer(nPlayId);
}

void BL_VodPlayControl::SetCloudRecordDataSource(int nPlayId, const QString& sIotId, const QString& sFileName,
                                                 int nStartMs)
{
    if (!validPlayId(nPlayId))
        return;
    LOG(INFO) << "SetCloudRecordDataSource nPlayId: " << nPlayId << ", sIotId: " << text(sIotId)
              << ", sFileName: " << text(sFileName);
    const CloudRecordInfo_t record = VodModel::getInstance()->FindCloudRecord(sIotId, sFileName);
    const qint64 nBeginMs = EventMsgRules::UtcMs(record.beginTimeUTC);
    const qint64 nEndMs = EventMsgRules::UtcMs(record.endTimeUTC);
    IZyVodPlayer* player = nullptr;
    {
        // Set before start: the first status and positions belong to this source.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bCloud = true;
        m_cloudSources[nPlayId] = {sIotId, sFileName};
        m_sourceBeginMs[nPlayId] = nBeginMs;
        m_sourceEndMs[nPlayId] = nEndMs;
        player = m_players[nPlayId];
    }
    LOG(INFO) << "SetCloudRecordDataSource nPlayId: " << nPlayId << ", sIotId: " << text(sIotId)
              << ", sFileName: " << text(sFileName) << ", beginTimeMs:" << nBeginMs << ", EndTimeMs:" << nEndMs;
    if (player == nullptr)
        return;
    player->setCloudSource(sIotId.toUtf8().constData(), sFileName.toUtf8().constData(), nStartMs);
    player->start();
}

void BL_VodPlayControl::setSDRecordDataSource(int nPlayId, const QString& sIotId, qint64 nBeginSec,
                                              qint64 nEndSec, qint64 nOffsetSec)
{
    if (!validPlayId(nPlayId))
        return;
    LOG(INFO) << "setSDRecordDataSource nPlayId: " << nPlayId << ", sIotId: " << text(sIotId)
              << ", nBeginTimeStampSec: " << nBeginSec << ", nEndTimeStampSec: " << nEndSec
              << ", nOffsetSec: " << nOffsetSec;
    IZyVodPlayer* player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bCloud = false;
        m_sdSources[nPlayId] = sIotId;
        m_sourceBeginMs[nPlayId] = nBeginSec * 1000;
        m_sourceEndMs[nPlayId] = nEndSec * 1000;
        player = m_players[nPlayId];
    }
    if (player == nullptr)
        return;
    player->setSDSource(sIotId.toUtf8().constData(), uint32_t(nBeginSec), uint32_t(nEndSec),
                        int(nOffsetSec * 1000), kAllRecordTypes);
    const int nCode = player->start();
    LOG(INFO) << "setSDRecordDataSource nPlayId: " << nPlayId << ", sIotId: " << text(sIotId)
              << ", playerCode: " << nCode;
}
