/*
 * Queries a device's recordings by day or by month, from the cloud or from SD storage, and plays
 * them in a fixed set of player slots. A day query runs as a chain: a page is posted, its answer
 * is stored in VodModel and judged under Link's mutex, and the follow-up returns as a queued
 * signal that the chain must still be waiting for. Player callbacks copy or change the Play_t
 * state under m_mutex and hand most player work to the GUI thread, bound to the current session.
 * InitVodPlayers has to run before anything can play, and destroying the players makes all
 * outstanding answers stale.
 */
#include "BL_VodPlayControl.h"

#include <map>
#include <utility>

#include <QJsonObject>
#include <QSet>

#include <glog/logging.h>

#include "CRenderYuv420p.h"
#include "ConfigMgr.h"
#include "DeviceClock.h"
#include "EventMsgRecords.h"
#include "IotModel.h"
#include "LocalRecording.h"
#include "OwnerLink.h"
#include "ParvexMgr.h"
#include "RenderViewMgr.h"
#include "VodModel.h"
#include "VodPlayRules.h"
#include "parvex/IParvex.h"
#include "zymedia/IZyVodPlayer.h"
#include "zymedia/ZyTypes.h"

namespace {

using namespace VodPlayRules;

// Page sizes asked for in a day query. A day with more records than this arrives in several pages,
// which the chains in Link follow one at a time.
constexpr int kCloudPageSize = 500;
constexpr int kSDQuerySize = 100;
constexpr int kAllRecordTypes = 99;
// Compared with the code inside a response: a request can reach the response callback and still
// have failed, and it is then reported like a request that got no response.
constexpr int kCodeSuccess = 200;
// A gateway that keeps saying "more" is not followed further than this.
constexpr int kMaxPages = 100;
// A view is asked to repaint at most once per tick, so about 33 times a second at most, however
// fast frames arrive.
constexpr int kRenderTickMs = 30;
// The length limit of a recording is tested once per tick, so a recording can run past the limit
// by about a second before it is ended.
constexpr int kRecordWatchMs = 1000;

// Half of a chain's key. The type is local to this source file, so the header cannot name it; that
// is why postDayQuery takes an int and casts it back.
enum Source { kCloud = 0, kSD = 1 };

std::string text(const QString& s)
{
    return s.toStdString();
}

// Names a record of a chain, so a page that repeats earlier ones is seen for what it is.
QString cloudKey(const CloudRecordInfo_t& r)
{
    // The file name alone is not enough: two records with the same name and different times count
    // as two and are both stored.
    return r.fileName + '|' + r.beginTimeUTC + '|' + r.endTimeUTC;
}

QString sdKey(const SDRecordInfo_t& r)
{
    // The type is part of the key, so the same span reported under two types is kept twice.
    return QString("%1|%2|%3").arg(r.BeginTime).arg(r.EndTime).arg(r.Type);
}

}  // namespace

// What one page request asked. It is copied into the callbacks, so the answer can be matched with
// the current query and the next window worked out without reading the controller's state.
struct BL_VodPlayControl::DayContext {
    QString sIotId;
    // Seconds, like nEndTime. This is the window of one page, not of the day: each follow-up moves
    // one of the two bounds inwards.
    qint64 nBeginTime = 0;
    qint64 nEndTime = 0;
    // Start playback from the answer. Cloud follow-ups carry the value on; SD follow-ups are sent
    // with false.
    bool bAutoPlay = false;
    int nPlayId = 0;
    // The day generation at the time of the query. When Link's counter has moved on, the answer is
    // dropped.
    quint64 nGeneration = 0;
};

// The month counterpart of DayContext. A month is answered in one piece, so it needs no window and
// no chain.
struct BL_VodPlayControl::MonthContext {
    QString sIotId;
    QString sMonth;
    quint64 nGeneration = 0;
};

// Owned jointly by the controller and by the callbacks of every request on its way, so it can
// outlive the controller. A callback reaches the controller through hold() and does nothing when
// that yields no owner.
struct BL_VodPlayControl::Link : OwnerLink<BL_VodPlayControl> {
    using OwnerLink::OwnerLink;

    // The paging of one device's day from one source.
    struct Chain {
        // 0 is free to mean "none" in takeNextPage, because startDay raises the counter before it
        // hands out a value.
        quint64 nGeneration = 0;
        // Answers taken so far, empty ones included; compared with kMaxPages before another page
        // is asked for.
        int nPages = 0;
        // Keys of the records this chain has stored, over all its pages. They decide whether a
        // page brought anything new.
        QSet<QString> seen;
        // The follow-ups the last page asked for, checked when they arrive queued.
        bool bNextPending = false;
        // Together with nNextEnd and nNextPlayId this is the exact follow-up expected. A queued
        // signal that differs in one of them belongs to another query.
        qint64 nNextBegin = 0;
        qint64 nNextEnd = 0;
        int nNextPlayId = 0;
        // Raised before the play signal is emitted and lowered by takePlay, so one signal starts
        // playback once and a late or repeated one does nothing.
        bool bPlayPending = false;
        int nPlayId = 0;
    };
    // What a page leads to, decided under the lock and emitted after it.
    struct Step {
        // Set when both the page and the device's list in VodModel are empty; an empty page after
        // filled ones does not report an empty day.
        bool bVodEmpty = false;
        bool bRefresh = false;
        bool bContinue = false;
        qint64 nNextBegin = 0;
        qint64 nNextEnd = 0;
        bool bPlay = false;
    };

    // Guards the generations and the chains. A current page goes into VodModel under it and
    // a new day query renews the generation and clears its lists under it, so no page of an
    // older query lands after the clear.
    std::mutex mutex;
    // Starts at 0 and is raised before each use, so a live query has a generation of at least 1.
    quint64 nDayGeneration = 0;
    // One counter serves cloud and SD, so of all month queries just the latest one, whatever its
    // source, is current.
    quint64 nMonthGeneration = 0;
    // Holds the chains of the latest day query alone: startDay clears the whole map, so a cloud
    // query also ends the chains of an SD query and the other way round.
    std::map<std::pair<int, QString>, Chain> chains;

    // Called once per user request with all its ids. A second call for the second lens would make
    // the first lens stale.
    quint64 startDay(Source source, const QStringList& ids);
    quint64 startMonth();
    // The player set ends: what a query still has on its way, and its follow-ups, only log.
    void retire();
    // The generation of a follow-up the chain is waiting for (then no longer), 0 for none.
    quint64 takeNextPage(Source source, const QString& sIotId, qint64 nBegin, qint64 nEnd, int nPlayId);
    // True once for the autoplay the chain is waiting for; the caller plays only then.
    bool takePlay(Source source, const QString& sIotId, int nPlayId);

    // The owner is held by the caller.
    void handleDayAnswer(BL_VodPlayControl& owner, Source source, const DayContext& ctx,
                         const IotResponse& response);
    // Also the path of a response that carries an error code, so both kinds of failure are
    // reported alike.
    void handleDayFailure(BL_VodPlayControl& owner, Source source, const DayContext& ctx, int nCode,
                          const std::string& message);
    void handleMonthAnswer(BL_VodPlayControl& owner, bool bCloud, const MonthContext& ctx,
                           const IotResponse& response);
    void handleMonthFailure(BL_VodPlayControl& owner, bool bCloud, const MonthContext& ctx, int nCode,
                            const std::string& message);

private:
    // The caller holds the mutex and may use the pointer just as long as it does: startDay and
    // retire clear the map it points into.
    Chain* currentChainLocked(Source source, const DayContext& ctx);
    // The caller holds the mutex, under which the page also goes into VodModel. The returned Step
    // is for emitStep, after the lock is released.
    Step takeCloudPageLocked(Chain& chain, const DayContext& ctx, const CloudRecordPage_t& page);
    Step takeSDPageLocked(Chain& chain, const DayContext& ctx, const QVector<SDRecordInfo_t>& spans);
    // Called without the mutex: a receiver connected directly may come back into Link on the same
    // thread, and std::mutex cannot be locked twice.
    void emitStep(BL_VodPlayControl& owner, Source source, const DayContext& ctx, const Step& step);
    bool monthIsCurrent(const MonthContext& ctx);
};

// ---- generations -------------------------------------------------------------------------

quint64 BL_VodPlayControl::Link::startDay(Source source, const QStringList& ids)
{
    VodModel* model = VodModel::getInstance();
    std::lock_guard<std::mutex> lock(mutex);
    // From here on answers still on their way fail the comparison in currentChainLocked.
    ++nDayGeneration;
    // Every older chain is stale now.
    chains.clear();
    // With no ids, as for a two-lens device whose lenses are not known, only the generation moves
    // on: no list is cleared and no chain exists.
    for (const QString& id : ids) {
        if (source == kCloud)
            model->ClearCloudRecords(id);
        else
            model->ClearSDRecords(id);
        // Creates the chain with empty counters and keys. A page can be taken only when its chain
        // was set up here first.
        chains[{source, id}].nGeneration = nDayGeneration;
    }
    return nDayGeneration;
}

quint64 BL_VodPlayControl::Link::startMonth()
{
    // Returns the value after the increment, so an answer compares equal until the next month
    // query or retire.
    std::lock_guard<std::mutex> lock(mutex);
    return ++nMonthGeneration;
}

void BL_VodPlayControl::Link::retire()
{
    // Raising the counters stops the answers still to come, and clearing the chains stops
    // follow-ups already queued. The lists in VodModel stay as they are.
    std::lock_guard<std::mutex> lock(mutex);
    ++nDayGeneration;
    ++nMonthGeneration;
    chains.clear();
}

quint64 BL_VodPlayControl::Link::takeNextPage(Source source, const QString& sIotId, qint64 nBegin,
                                              qint64 nEnd, int nPlayId)
{
    // The signal carries no generation, so it is recognised by its values. If the chain waits for
    // 1000 to 6000 on play id 0, a queued 1000 to 8000 of an earlier query gets 0 and is dropped.
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = chains.find({source, sIotId});
    if (it == chains.end())
        return 0;
    Chain& chain = it->second;
    if (!chain.bNextPending || chain.nNextBegin != nBegin || chain.nNextEnd != nEnd
        || chain.nNextPlayId != nPlayId)
        return 0;
    // Taken once: the same signal delivered a second time finds nothing pending and gets 0.
    chain.bNextPending = false;
    return chain.nGeneration;
}

bool BL_VodPlayControl::Link::takePlay(Source source, const QString& sIotId, int nPlayId)
{
    // A chain renewed by a later query has bPlayPending false until its own answer arrives, so an
    // autoplay queued by the earlier query is refused here.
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
    // The generation comes before the lookup: a new query for the same device has a chain under
    // the same key, and an old answer must not be counted into it.
    if (ctx.nGeneration != nDayGeneration)
        return nullptr;
    const auto it = chains.find({source, ctx.sIotId});
    // A null result is handled by the callers as an outdated answer, not as an error.
    return it == chains.end() ? nullptr : &it->second;
}

// ---- day answers ---------------------------------------------------------------------------

void BL_VodPlayControl::Link::handleDayAnswer(BL_VodPlayControl& owner, Source source, const DayContext& ctx,
                                              const IotResponse& response)
{
    // An error code goes to the failure path. Otherwise the page is parsed, taken into the chain
    // under the lock, and the outcome emitted after it.
    const char* query = source == kCloud ? "queryCloudRecord" : "querySDRecords";
    if (response.code != kCodeSuccess) {
        LOG(INFO) << query << " error, response code :" << response.code;
        handleDayFailure(owner, source, ctx, response.code, response.message);
        return;
    }
    // Parsing happens before the lock is taken, so a long page does not keep startDay waiting. For
    // an outdated answer the work is simply thrown away.
    const QByteArray data = QByteArray::fromStdString(response.data);
    // Only the parser of the answer's own source runs; the other container stays empty and is not
    // looked at.
    const CloudRecordPage_t page = source == kCloud ? ParseCloudPage(data) : CloudRecordPage_t();
    const QVector<SDRecordInfo_t> spans = source == kSD ? ParseSDPage(data) : QVector<SDRecordInfo_t>();
    Step step;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Looked up under the same lock that covers the storing below; released in between, a new
        // query could clear the list and then receive this old page.
        Chain* chain = currentChainLocked(source, ctx);
        if (chain == nullptr) {
            LOG(INFO) << query << " IotId: " << text(ctx.sIotId) << ", answer of an earlier query, dropped";
            return;
        }
        step = source == kCloud ? takeCloudPageLocked(*chain, ctx, page) : takeSDPageLocked(*chain, ctx, spans);
    }
    // The lock is gone by now, so receivers may start another query from within these signals.
    emitStep(owner, source, ctx, step);
}

BL_VodPlayControl::Link::Step BL_VodPlayControl::Link::takeCloudPageLocked(Chain& chain, const DayContext& ctx,
                                                                            const CloudRecordPage_t& page)
{
    Step step;
    ++chain.nPages;
    VodModel* model = VodModel::getInstance();
    // An empty page asks for no further page. Whether the day counts as empty depends on the
    // stored list, which earlier pages may have filled.
    if (page.records.isEmpty()) {
        LOG(INFO) << "queryCloudRecords FileList.size = 0";
        step.bVodEmpty = model->GetCloudRecords(ctx.sIotId).isEmpty();
        return step;
    }
    // Counts records new to the chain, not the size of the page: a full page of known records
    // counts as 0 and ends the paging below.
    int nNew = 0;
    for (const CloudRecordInfo_t& record : page.records) {
        if (chain.seen.contains(cloudKey(record)))
            continue;
        // Noted before the next record is tested, so a duplicate within one page is skipped as
        // well.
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
    // With a window of 1000 to 9000 and a nextBeginTime of 6000, the next page asks 1000 to 6000;
    // a nextBeginTime of 9000 or more would have stopped the paging above. Playback waits for the
    // last page, because it starts with the oldest record and the pages run from new to old.
    if (step.bContinue) {
        step.nNextBegin = ctx.nBeginTime;
        step.nNextEnd = page.nNextBeginTime;
        // Recorded while the lock is held and before the signal is emitted, so the queued slot
        // finds its expectation in place.
        chain.bNextPending = true;
        chain.nNextBegin = step.nNextBegin;
        chain.nNextEnd = step.nNextEnd;
        chain.nNextPlayId = ctx.nPlayId;
    } else if (ctx.bAutoPlay) {
        // Also reached when paging was cut short by one of the checks above: what has been stored
        // by then is played.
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
    // No spans means no follow-up and no refresh, and the day is called empty only if nothing was
    // stored before.
    if (spans.isEmpty()) {
        LOG(INFO) << "querySDRecords data.TimeList.size = 0";
        step.bVodEmpty = model->GetSDRecords(ctx.sIotId).isEmpty();
        return step;
    }
    LOG(INFO) << "querySDRecords data.TimeList.size = " << spans.size();
    // The lower bound of the next page. It is taken from every span, also from those skipped
    // below, so skipped spans still move the window on.
    qint64 nLargestEnd = 0;
    bool bStored = false;
    bool bRepeated = false;
    for (const SDRecordInfo_t& span : spans) {
        nLargestEnd = qMax(nLargestEnd, span.EndTime);
        // A span without length is not stored and does not count as a repeat. A page made of
        // nothing else ends the chain without an error in the log.
        if (span.BeginTime == span.EndTime)
            continue;
        // A repeat is not an error in itself, since the next window starts exactly where the last
        // span ended; only a page that stores nothing and has repeats is logged.
        if (chain.seen.contains(sdKey(span))) {
            bRepeated = true;
            continue;
        }
        chain.seen.insert(sdKey(span));
        model->AddSDRecord(ctx.sIotId, span);
        bStored = true;
    }
    step.bRefresh = true;
    // In a window of 1000 to 9000 a largest end of 4000 leads to a page from 4000 to 9000. A
    // largest end of 9000 or later completes the day, and one of 1000 or less stops the paging, as
    // it would ask the same window again.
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
        // Reached when every span with a length was already known. No follow-up is set, so a
        // gateway that repeats its last page ends the chain here.
        LOG(ERROR) << "querySDRecords IotId: " << text(ctx.sIotId) << ", page " << chain.nPages
                   << " brought nothing new; paging stops";
    }
    if (step.bContinue) {
        // The SD window shrinks from its beginning while the cloud window shrinks from its end,
        // matching the order in which each source delivers.
        step.nNextBegin = nLargestEnd;
        step.nNextEnd = ctx.nEndTime;
        chain.bNextPending = true;
        chain.nNextBegin = step.nNextBegin;
        chain.nNextEnd = step.nNextEnd;
        chain.nNextPlayId = ctx.nPlayId;
    }
    // SD playback starts with the first page while further pages fill the list.
    if (ctx.bAutoPlay) {
        // Set along with a possible bContinue, unlike for the cloud. Later pages come with
        // bAutoPlay false, so they do not start the player again.
        step.bPlay = true;
        chain.bPlayPending = true;
        chain.nPlayId = ctx.nPlayId;
    }
    return step;
}

void BL_VodPlayControl::Link::emitStep(BL_VodPlayControl& owner, Source source, const DayContext& ctx,
                                       const Step& step)
{
    // Each receiver gets the values decided under the lock, not the chain's current ones, which a
    // newer query may have replaced meanwhile. The controller's own slots then check the chain
    // again.
    if (step.bVodEmpty)
        emit owner.sig_VodEmpty(ctx.nPlayId, ctx.sIotId);
    // For the cloud a page leads either to the next page or to playback, never to both.
    if (source == kCloud) {
        if (step.bContinue)
            emit owner.sig_ContinueQueryCloudRecord(ctx.sIotId, step.nNextBegin, step.nNextEnd, ctx.bAutoPlay,
                                                     ctx.nPlayId);
        else if (step.bPlay)
            emit owner.sig_playCloudRecord(ctx.nPlayId, ctx.sIotId);
        if (step.bRefresh)
            emit owner.sig_RefreshCloudRecord(ctx.sIotId);
        return;
    }
    // The false turns autoplay off for the follow-up: the first page already asks for playback
    // below, and a second request would restart the player.
    if (step.bContinue)
        emit owner.sig_ContinueQuerySDRecords(ctx.sIotId, step.nNextBegin, step.nNextEnd, false, ctx.nPlayId);
    if (step.bRefresh)
        emit owner.sig_RefreshSDRecords(ctx.sIotId);
    if (step.bPlay)
        emit owner.sig_playSDRecord(ctx.nPlayId, ctx.sIotId);
}

// A day query that was to play and fails before anything plays says so; otherwise the
// window would wait for a list that never comes.
void BL_VodPlayControl::Link::handleDayFailure(BL_VodPlayControl& owner, Source source, const DayContext& ctx,
                                               int nCode, const std::string& message)
{
    // The verdict is taken under the lock and the signal emitted after it. Nothing is reported for
    // an outdated query, because the request that replaced it has its own outcome.
    bool bCurrent = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        Chain* chain = currentChainLocked(source, ctx);
        if (chain != nullptr) {
            bCurrent = true;
            chain->bNextPending = false;
        }
    }
    // A cloud follow-up still carries bAutoPlay, since nothing plays before the last page, so its
    // failure is reported. An SD follow-up does not, so its failure stays silent. The one code
    // available fills both the code and the sub-code.
    if (bCurrent && ctx.bAutoPlay)
        emit owner.sig_VodPlayError(ctx.nPlayId, nCode, nCode, QString::fromStdString(message));
}

// ---- month answers -------------------------------------------------------------------------

bool BL_VodPlayControl::Link::monthIsCurrent(const MonthContext& ctx)
{
    // Used before anything of a month answer is shown, so a slow answer cannot overwrite the
    // calendar of a month chosen later.
    std::lock_guard<std::mutex> lock(mutex);
    if (ctx.nGeneration == nMonthGeneration)
        return true;
    LOG(INFO) << "QueryMonthRecord IotId: " << text(ctx.sIotId) << ", month " << text(ctx.sMonth)
              << ": answer of an earlier query, dropped";
    return false;
}

void BL_VodPlayControl::Link::handleMonthAnswer(BL_VodPlayControl& owner, bool bCloud, const MonthContext& ctx,
                                                const IotResponse& response)
{
    // A response with an error code ends as a reported failure. It is logged even when outdated,
    // but emitted only while its query is current.
    if (response.code != kCodeSuccess) {
        if (bCloud)
            LOG(INFO) << "QueryCloudMonthRecord onResponse, response code :" << response.code;
        else
            LOG(INFO) << "QuerySDMonthRecord onResponse, code=" << response.code << " message=" << response.message;
        if (monthIsCurrent(ctx))
            owner.reportMonthFailure(ctx.sIotId, response.code, response.message);
        return;
    }
    const QByteArray data = QByteArray::fromStdString(response.data);
    if (bCloud)
        LOG(INFO) << "QueryCloudMonthRecord IotId: " << text(ctx.sIotId) << ", " << response.data;
    if (!monthIsCurrent(ctx))
        return;
    // SD flags are passed on as parsed. Cloud flags are passed on only when the parser accepts the
    // data; otherwise no signal is emitted.
    if (!bCloud) {
        emit owner.sig_SDMonthRecord(ctx.sIotId, ctx.sMonth, ParseSDMonthFlags(data));
        return;
    }
    QString sFlags;
    if (ParseCloudMonthFlags(data, sFlags))
        emit owner.sig_CloudMonthRecord(ctx.sIotId, ctx.sMonth, sFlags);
}

void BL_VodPlayControl::Link::handleMonthFailure(BL_VodPlayControl& owner, bool bCloud, const MonthContext& ctx,
                                                 int nCode, const std::string& message)
{
    // Logged in any case and reported only for the current query, like an error code in
    // handleMonthAnswer.
    if (bCloud)
        LOG(INFO) << "QueryCloudMonthRecord onFailure code=" << nCode << " message=" << message;
    else
        LOG(INFO) << "QuerySDMonthRecord onFailure, code=" << nCode << " message=" << message;
    if (monthIsCurrent(ctx))
        owner.reportMonthFailure(ctx.sIotId, nCode, message);
}

// ---- controller ----------------------------------------------------------------------------

BL_VodPlayControl::BL_VodPlayControl(QObject* parent) : BL_VodPlayControl(VodMediaSeams_t::Zymedia(), parent)
{
}

// The seams supply the players and the monotonic clock, so both can be replaced. The other
// constructor delegates here with the real media library.
BL_VodPlayControl::BL_VodPlayControl(const VodMediaSeams_t& seams, QObject* parent)
    : QObject(parent), m_seams(seams), m_link(std::make_shared<Link>(this))
{
    // Both timers are only connected here. The render timer starts with InitVodPlayers, the record
    // timer with the first recording request.
    connect(&m_renderTimer, &QTimer::timeout, this, &BL_VodPlayControl::onTimerRender);
    connect(&m_recordTimer, &QTimer::timeout, this, &BL_VodPlayControl::onTimerRecordTimeout);
    // The controller listens to its own signals through the event queue: they are emitted from
    // answer and player callbacks, while the slots post queries and start players on this object's
    // thread. The delay is why each slot checks that its signal is still wanted.
    connect(this, &BL_VodPlayControl::sig_ContinueQueryCloudRecord, this,
            &BL_VodPlayControl::slot_ContinueQueryCloudRecord, Qt::QueuedConnection);
    connect(this, &BL_VodPlayControl::sig_ContinueQuerySDRecords, this,
            &BL_VodPlayControl::slot_ContinueQuerySDRecords, Qt::QueuedConnection);
    connect(this, &BL_VodPlayControl::sig_playCloudRecord, this, &BL_VodPlayControl::slot_playCloudRecord,
            Qt::QueuedConnection);
    connect(this, &BL_VodPlayControl::sig_playSDRecord, this, &BL_VodPlayControl::slot_playSDRecord,
            Qt::QueuedConnection);
    connect(this, &BL_VodPlayControl::sig_AutoSeekToNextCloudRecord, this,
            &BL_VodPlayControl::slot_AutoSeekToNextCloudRecord, Qt::QueuedConnection);
}

BL_VodPlayControl::~BL_VodPlayControl()
{
    // Leaving comes first, so answers can no longer reach this object through hold() while its
    // players are taken down.
    m_link->leave();
    DestroyVodPlayers();
}

QTimeZone BL_VodPlayControl::TimeZoneFromOffset(const QString& sOffset)
{
    return ZoneFromOffsetText(sOffset);
}

bool BL_VodPlayControl::isTwoLens(const QString& sIotId)
{
    IotModel* devices = IotModel::getInstance();
    return devices->IsDualLensModelA(sIotId) || devices->IsDualLensModelB(sIotId);
}

QStringList BL_VodPlayControl::lensesToQuery(const QString& sIotId)
{
    // The position in the returned list becomes the play id: a single device gets play id 0, the
    // two lenses of a two-lens camera get 0 and 1.
    if (!isTwoLens(sIotId))
        return {sIotId};
    const QStringList lenses = IotModel::getInstance()->GetLensIotIds(sIotId);
    // Anything but exactly two lenses gives an empty list, and the callers' loops then send no
    // query at all.
    return lenses.size() == 2 ? lenses : QStringList();
}

void BL_VodPlayControl::reportMonthFailure(const QString& sIotId, int nCode, const std::string& message)
{
    // A month query belongs to a device, but the error signal speaks of a play id. So it is
    // emitted once per lens: for play id 0 with a single device, for 0 and 1 with two lenses.
    const QString sMessage = QString::fromStdString(message);
    const int nLenses = lensesToQuery(sIotId).size();
    for (int nPlayId = 0; nPlayId < nLenses; ++nPlayId)
        emit sig_VodPlayError(nPlayId, nCode, nCode, sMessage);
}

// ---- day queries ---------------------------------------------------------------------------

void BL_VodPlayControl::slot_PlayCloudVod(QString sIotId, QDate date)
{
    // Stopping first also drops a pending hand-over to a next file, before startDay empties the
    // lists it was chosen from.
    StopAllVodPlayers();
    const QStringList ids = lensesToQuery(sIotId);
    // One generation for all lenses. It is taken before the first request, since the answers are
    // compared with it.
    const quint64 nGeneration = m_link->startDay(kCloud, ids);
    for (int i = 0; i < ids.size(); ++i)
        QueryCloudRecord(ids[i], date, true, i, nGeneration);
}

void BL_VodPlayControl::slot_QueryCloudRecord(QString sIotId, QDate date)
{
    // Lists only: running players are left alone and bAutoPlay is false, so neither an answer nor
    // a failure touches playback.
    const QStringList ids = lensesToQuery(sIotId);
    const quint64 nGeneration = m_link->startDay(kCloud, ids);
    for (int i = 0; i < ids.size(); ++i)
        QueryCloudRecord(ids[i], date, false, i, nGeneration);
}

void BL_VodPlayControl::slot_QuerySDRecord(QString sIotId, QDate date)
{
    // Like slot_QueryCloudRecord: fills the list without stopping or starting a player.
    const QStringList ids = lensesToQuery(sIotId);
    const quint64 nGeneration = m_link->startDay(kSD, ids);
    for (int i = 0; i < ids.size(); ++i)
        QuerySDRecord(ids[i], date, false, i, nGeneration);
}

void BL_VodPlayControl::slot_PlaySDVod(QString sIotId, QDate date)
{
    // Plays a day from SD storage in one of two ways: at once over the whole day, or after the
    // first page of the list has arrived.
    StopAllVodPlayers();
    IotModel* devices = IotModel::getInstance();
    // The day is cut by the device's clock, not by the client's. The bounds come in milliseconds
    // and are divided by 1000, as queries and SD sources work in seconds.
    const DeviceClock_t clock = DeviceClockOf(sIotId);
    const EventDayBounds_t bounds = EventMsgRules::DayBounds(date, clock);
    const qint64 nBegin = bounds.nBeginMs / 1000;
    const qint64 nEnd = bounds.nEndMs / 1000;
    LOG(INFO) << "slot_PlaySDVod beginTime:" << ClockText(nBegin, clock.zone)
              << " endTime:" << ClockText(nEnd, clock.zone);

    const QStringList ids = devices->GetLensIotIds(sIotId);
    const quint64 nGeneration = m_link->startDay(kSD, ids);
    const bool bPlayFirst = devices->IsSDPlayFirst(sIotId);
    // Such a device is given the whole day as one source without waiting for its list.
    if (bPlayFirst) {
        LOG(INFO) << "PlaySDVod SDPlayFirst";
        for (int i = 0; i < ids.size(); ++i)
            setSDRecordDataSource(i, ids[i], nBegin, nEnd, 0);
    }
    // The list is needed either way. Autoplay is off when playback has already been started above,
    // otherwise the first page would start it a second time.
    for (int i = 0; i < ids.size(); ++i)
        querySDRecords(ids[i], nBegin, nEnd, !bPlayFirst, i, nGeneration);
}

void BL_VodPlayControl::QueryCloudRecord(const QString& sIotId, const QDate& date, bool bAutoPlay, int nPlayId,
                                         quint64 nGeneration)
{
    // The date is a calendar day of the device. Its time zone turns it into the window in seconds
    // that the query asks for.
    LOG(INFO) << "QueryCloudRecord sIotId: " << text(sIotId) << ", date: " << text(date.toString("yyyyMMdd"));
    const VodWindow_t window = DayWindow(date, IotModel::getInstance()->GetDeviceTimeZone(sIotId));
    queryCloudRecordByTime(sIotId, window.nBegin, window.nEnd, bAutoPlay, nPlayId, nGeneration);
}

void BL_VodPlayControl::QuerySDRecord(const QString& sIotId, const QDate& date, bool bAutoPlay, int nPlayId,
                                      quint64 nGeneration)
{
    LOG(INFO) << "QuerySDRecord sIotId: " << text(sIotId) << ", date: " << text(date.toString("yyyyMMdd"));
    // A recorder's channel takes the time zone from its parent when it has one; every other device
    // uses its own property.
    IotModel* devices = IotModel::getInstance();
    QString sOffset = devices->GetPropertyById(sIotId).sTimeZone;
    const QString sParent = devices->GetDeviceInfo(sIotId).sParentIotId;
    if (devices->IsNvrSubDevice(sIotId) && !sParent.isEmpty())
        sOffset = devices->GetPropertyById(sParent).sTimeZone;
    const QTimeZone zone = TimeZoneFromOffset(sOffset);
    // The same date gives another window in another zone, so a wrong offset would list recordings
    // of the neighbouring day.
    const VodWindow_t window = DayWindow(date, zone);
    LOG(INFO) << "querySDRecords time t1:" << window.nBegin << " t2:" << window.nEnd
              << " t3:" << ClockText(window.nBegin, zone) << " t4:" << ClockText(window.nEnd, zone);
    querySDRecords(sIotId, window.nBegin, window.nEnd, bAutoPlay, nPlayId, nGeneration);
}

void BL_VodPlayControl::slot_ContinueQueryCloudRecord(QString sIotId, qlonglong nextBeginTime, qlonglong nEndTime,
                                                      bool isAutoPlay, int nPlayId)
{
    // The generation comes from the chain, as the signal does not carry one. 0 means that the
    // chain is gone or waits for something else, and nothing is posted.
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
    // The same check as for the cloud, against the SD chain of this device.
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
    // DayContext is filled by position here and in querySDRecords, so the order of these values
    // has to follow its members. Swapping the two times would still compile.
    postDayQuery(kCloud, {sIotId, nBeginTime, nEndTime, bAutoPlay, nPlayId, nGeneration});
}

void BL_VodPlayControl::querySDRecords(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, bool bAutoPlay,
                                       int nPlayId, quint64 nGeneration)
{
    postDayQuery(kSD, {sIotId, nBeginTime, nEndTime, bAutoPlay, nPlayId, nGeneration});
}

void BL_VodPlayControl::postDayQuery(int nSource, const DayContext& ctx)
{
    // Posts one page. The follow-ups come back through here too, with a narrower window and the
    // generation of the first page.
    const Source source = Source(nSource);
    LOG(INFO) << (source == kCloud ? "queryCloudRecordByTime" : "querySDRecords") << " sIotId: " << text(ctx.sIotId)
              << ", BeginTime: " << ctx.nBeginTime << ", EndTime: " << ctx.nEndTime;
    IParvex* client = ParvexMgr::getInstance()->getClient();
    // The cloud has a request path of its own; the SD list is asked for through the general
    // service path. Both requests carry the same window in seconds.
    const IotRequest request = source == kCloud
        ? makeGatewayRequest(client, kCloudRecordPath, kCloudRecordApiVer,
                             CloudRecordQuery(ctx.sIotId, ctx.nBeginTime, ctx.nEndTime, kCloudPageSize))
        : makeGatewayRequest(client, kServicePath, kServiceApiVer,
                             SDRecordQuery(ctx.sIotId, ctx.nBeginTime, ctx.nEndTime, kSDQuerySize));
    // The callbacks keep the link and a copy of the context, not the controller, so an answer
    // arriving after the controller is gone finds no dangling pointer.
    std::shared_ptr<Link> link = m_link;
    client->post(
        request,
        [link, ctx, source](const IotRequest*, const IotException* failure) {
            LOG(INFO) << (source == kCloud ? "queryCloudRecord" : "querySDRecords") << " Failed code=" << failure->code
                      << " message=" << failure->message;
            // The owner stays held until the handler returns, which lets the handlers use it
            // without checking again.
            if (auto owner = link->hold())
                link->handleDayFailure(*owner, source, ctx, failure->code, failure->message);
        },
        [link, ctx, source](const IotRequest*, const IotResponse* response) {
            if (auto owner = link->hold())
                link->handleDayAnswer(*owner, source, ctx, *response);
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
    // Serves both sources. They differ in the request and in how the answer is read; the
    // generation and the callbacks are shared.
    IParvex* client = ParvexMgr::getInstance()->getClient();
    const IotRequest request = bCloud
        ? makeGatewayRequest(client, kCloudMonthPath, kCloudMonthApiVer,
                             QJsonObject{{"iotId", sIotId}, {"month", sMonth}})
        : makeGatewayRequest(client, kServicePath, kServiceApiVer,
                             QJsonObject{{"iotId", sIotId},
                                         {"identifier", "QueryMonthRecord"},
                                         {"args", QJsonObject{{"Month", sMonth}}}});
    // Renewed just before posting. From now on the answer of an earlier month query is dropped,
    // even if it asked for another device.
    const MonthContext ctx{sIotId, sMonth, m_link->startMonth()};
    std::shared_ptr<Link> link = m_link;
    client->post(
        request,
        [link, ctx, bCloud](const IotRequest*, const IotException* failure) {
            if (auto owner = link->hold())
                link->handleMonthFailure(*owner, bCloud, ctx, failure->code, failure->message);
        },
        [link, ctx, bCloud](const IotRequest*, const IotResponse* response) {
            if (auto owner = link->hold())
                link->handleMonthAnswer(*owner, bCloud, ctx, *response);
        });
}

// ---- playback ------------------------------------------------------------------------------

void BL_VodPlayControl::slot_playCloudRecord(int nPlayId, QString sIotId)
{
    // Runs from the event queue, so a newer query may have come in between; takePlay then refuses
    // and the player is left as it is.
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
    // The same check as in slot_playCloudRecord, against the SD chain.
    if (!m_link->takePlay(kSD, sIotId, nPlayId)) {
        LOG(INFO) << "playSDRecord IotId: " << text(sIotId) << ", autoplay of an earlier query, dropped";
        return;
    }
    // Spans of 100 to 200 and 300 to 450 become one source of 100 to 450. This takes the first
    // begin and the last end as they stand, so it relies on the list running from old to new.
    const QVector<SDRecordInfo_t> spans = VodModel::getInstance()->GetSDRecords(sIotId);
    // One span over the whole list.
    if (!spans.isEmpty())
        setSDRecordDataSource(nPlayId, sIotId, spans.first().BeginTime, spans.last().EndTime, 0);
}


void BL_VodPlayControl::slot_AutoSeekToNextCloudRecord(int nPlayId, QString sIotId, QString sFileName,
                                                       long seekToPositionInMs)
{
    // Continues a cloud day with its next file, after onVodCompletion noted the hand-over and
    // queued this call.
    if (!validPlayId(nPlayId))
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Play_t& play = m_plays[nPlayId];
        // A stop in between has lowered the flag, and another source has another device or file
        // name. Either way the signal is outdated, and playing it would replace what the user
        // chose.
        const bool bDue = play.bNextPending && play.sNextFileName == sFileName && play.sCloudIotId == sIotId;
        play.bNextPending = false;
        if (!bDue) {
            LOG(INFO) << "AutoSeekToNextCloudRecord nPlayId: " << nPlayId << ", " << text(sFileName)
                      << ": the play id has another source now, dropped";
            return;
        }
    }
    // Called after the lock is released, because it stops the player and takes m_mutex itself.
    SetCloudRecordDataSource(nPlayId, sIotId, sFileName, int(seekToPositionInMs));
}

// ---- players -------------------------------------------------------------------------------

void BL_VodPlayControl::InitVodPlayers()
{
    // A sign-in after another one: the earlier players and outputs go first.
    DestroyVodPlayers();
    for (int nPlayId = 0; nPlayId < kPlayers; ++nPlayId)
        m_slots[nPlayId].Create(m_seams, this, this, nPlayId);
    // Starting an active timer again only restarts its interval, so a repeated sign-in does not
    // lead to two render ticks.
    m_renderTimer.start(kRenderTickMs);
}

void BL_VodPlayControl::DestroyVodPlayers()
{
    // Queries are retired before the players go, so an answer arriving meanwhile cannot queue
    // playback for them.
    m_link->retire();
    for (int nPlayId = 0; nPlayId < kPlayers; ++nPlayId) {
        // Its stop reports state 0, which ends and reports a running recording.
        m_slots[nPlayId].Destroy(m_seams);
        forgetSession(nPlayId);
    }
}

void BL_VodPlayControl::slot_DestroyVodPlayers()
{
    DestroyVodPlayers();
}

void BL_VodPlayControl::StopVodPlayer(int nPlayId)
{
    if (!validPlayId(nPlayId))
        return;
    // The stop waits for a running player callback, so what that callback still notes, such as a
    // next file, is cleared afterwards. In the opposite order it would survive the stop.
    m_slots[nPlayId].Stop();
    forgetSession(nPlayId);
}

void BL_VodPlayControl::forgetSession(int nPlayId)
{
    // Clears what belongs to one run of the player. The ids, the source times and the recording
    // fields stay: restartAt still needs the ids after the player has ended.
    std::lock_guard<std::mutex> lock(m_mutex);
    Play_t& play = m_plays[nPlayId];
    play.nSDSeekOffsetMs = 0;
    play.seekQueue.clear();
    play.bNextPending = false;
}

void BL_VodPlayControl::StopAllVodPlayers()
{
    for (int nPlayId = 0; nPlayId < kPlayers; ++nPlayId)
        StopVodPlayer(nPlayId);
}

void BL_VodPlayControl::slot_StopVod(int nPlayId)
{
    StopVodPlayer(nPlayId);
}

void BL_VodPlayControl::SetCloudRecordDataSource(int nPlayId, const QString& sIotId, const QString& sFileName,
                                                 int nStartMs)
{
    if (!validPlayId(nPlayId))
        return;
    LOG(INFO) << "SetCloudRecordDataSource nPlayId: " << nPlayId << ", sIotId: " << text(sIotId)
              << ", sFileName: " << text(sFileName);
    // Stopped before the fields below change, so the state that the stop reports still goes out
    // under the previous device's id.
    StopVodPlayer(nPlayId);
    const CloudRecordInfo_t record = VodModel::getInstance()->FindCloudRecord(sIotId, sFileName);
    // The begin of the file is the base for the positions sent to the page: a frame's time within
    // the file is added to it.
    const qint64 nBeginMs = EventMsgRules::UtcMs(record.beginTimeUTC);
    const qint64 nEndMs = EventMsgRules::UtcMs(record.endTimeUTC);
    {
        // Set before start: the first status and positions belong to this source.
        std::lock_guard<std::mutex> lock(m_mutex);
        Play_t& play = m_plays[nPlayId];
        // One flag for all play ids, unlike the fields of Play_t: setting a cloud source makes
        // every play id read its cloud fields.
        m_bCloud = true;
        play.sCloudIotId = sIotId;
        play.sCloudFileName = sFileName;
        play.nSourceBeginMs = nBeginMs;
        play.nSourceEndMs = nEndMs;
    }
    LOG(INFO) << "SetCloudRecordDataSource nPlayId: " << nPlayId << ", sIotId: " << text(sIotId)
              << ", sFileName: " << text(sFileName) << ", beginTimeMs:" << nBeginMs << ", EndTimeMs:" << nEndMs;
    // Without a player the source is noted but nothing starts. Such a call is no error for the
    // caller.
    IZyVodPlayer* player = m_slots[nPlayId].Player();
    if (player == nullptr)
        return;
    // The view is tied to the player before the start, so that it is ready for the first frame.
    // Without a view the player is started all the same.
    if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetPlaybackView(nPlayId))
        view->SetVodPlayer(m_slots[nPlayId].PlayerEntry());
    // The temporary byte arrays behind these pointers live until the end of this statement and no
    // longer.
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
    // As for a cloud source, the old run ends before the new values are set, so its last reports
    // keep the old id.
    StopVodPlayer(nPlayId);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Play_t& play = m_plays[nPlayId];
        m_bCloud = false;
        play.sSDIotId = sIotId;
        // The parameters are seconds and the stored bounds milliseconds, the unit of the frame
        // times they are compared with: 1700000000 becomes 1700000000000.
        play.nSourceBeginMs = nBeginSec * 1000;
        play.nSourceEndMs = nEndSec * 1000;
    }
    IZyVodPlayer* player = m_slots[nPlayId].Player();
    if (player == nullptr)
        return;
    if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetPlaybackView(nPlayId))
        view->SetVodPlayer(m_slots[nPlayId].PlayerEntry());
    // Mixed units: the span is passed as 32-bit seconds and the start offset as milliseconds, so
    // an offset of 90 s goes in as 90000.
    player->setSDSource(sIotId.toUtf8().constData(), uint32_t(nBeginSec), uint32_t(nEndSec),
                        int(nOffsetSec * 1000), kAllRecordTypes);
    const int nCode = player->start();
    LOG(INFO) << "setSDRecordDataSource nPlayId: " << nPlayId << ", sIotId: " << text(sIotId)
              << ", playerCode: " << nCode;
}

QString BL_VodPlayControl::currentIotId(int nPlayId) const
{
    // The play id is used as an index without a check, so callers test it with validPlayId first.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bCloud ? m_plays[nPlayId].sCloudIotId : m_plays[nPlayId].sSDIotId;
}

int BL_VodPlayControl::playerState(int nPlayId) const
{
    // A missing player counts as idle. Callers that require the playing state therefore need no
    // null check of their own before they use the player.
    IZyVodPlayer* player = m_slots[nPlayId].Player();
    return player ? player->getState() : kZyStateIdle;
}

QString BL_VodPlayControl::sdPropertyId(const QString& sIotId)
{
    // SD abilities of a lens are read from the camera it belongs to. A recorder's channel also has
    // a parent but is not a two-lens device, so it keeps its own id.
    IotModel* devices = IotModel::getInstance();
    const QString sParent = devices->GetDeviceInfo(sIotId).sParentIotId;
    return isTwoLens(sIotId) && !sParent.isEmpty() ? sParent : sIotId;
}

// ---- player callbacks ----------------------------------------------------------------------

void BL_VodPlayControl::onError(ZyPlayerError error, int index)
{
    LOG(ERROR) << "ZyVodPlay[" << index << "] error: code=" << error.code << " subCode=" << error.subCode
               << " message=" << error.message;
    if (!validPlayId(index)) {
        LOG(ERROR) << "invalid Vod onError nPlayNum: " << index;
        return;
    }
    const QString sMessage = QString::fromStdString(error.message);
    // Bound to the session running now: if the player is stopped or gets a new source before the
    // GUI thread gets to it, the error is dropped and not shown against the new source.
    PostForSession(this, m_slots[index], m_slots[index].Session(), [this, index, error, sMessage] {
        emit sig_VodPlayError(index, error.code, error.subCode, sMessage);
    });
}

void BL_VodPlayControl::onPlayerStateChange(int state, int index)
{
    LOG(INFO) << "ZyVodPlay[" << index << "] state change to " << state;
    if (!validPlayId(index)) {
        LOG(ERROR) << "invalid Vod onPlayerStateChange nPlayNum = " << index;
        return;
    }
    // What is needed is copied under m_mutex and used after it. The lock must be free below,
    // because ending a recording takes it again.
    QString sIotId;
    int nQueued = 0;
    qint64 nSeekTo = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Play_t& play = m_plays[index];
        sIotId = m_bCloud ? play.sCloudIotId : play.sSDIotId;
        nQueued = play.seekQueue.size();
        // Seeks to 100, 250 and 180 queued while buffering end in one seek to 180. nQueued was
        // read before the clear, so it still tells below that there was something to do.
        if (state == kZyStatePlaying && nQueued > 0) {
            // Only the last seek asked for while buffering is done.
            nSeekTo = play.seekQueue.last();
            play.seekQueue.clear();
        }
    }
    // The id is empty until the play id has had its first source; there is nobody to report a
    // state to before that.
    if (!sIotId.isEmpty())
        emit sig_VodPlayStatus(sIotId, state);
    if (state == kZyStateIdle || state == kZyStateEnded) {
        // A recording cannot outlast its stream: both states end it and report its file, whether
        // the user stopped or the source ran out.
        StopVodRecordOnEnd(index);
    } else if (state == kZyStateBuffering) {
        LOG(INFO) << "playId:" << index << " size:" << nQueued << " state change to buffering.";
    } else if (state == kZyStatePlaying && nQueued > 0) {
        LOG(INFO) << "playId:" << index << " size:" << nQueued << " SeekList have data, seek to last action.";
        // On the GUI thread, where every other start and stop of the player happens; a stop
        // or a new source before it gets there drops it.
        PostForSession(this, m_slots[index], m_slots[index].Session(),
                       [this, index, nSeekTo] { slot_VodSeekTo(index, nSeekTo); });
    } else if (state == kZyStatePlaying) {
        LOG(INFO) << "playId:" << index << " size:" << 0 << " SeekList empty.";
    }
}

void BL_VodPlayControl::onRenderedFirstFrame(int ms, int index)
{
    LOG(INFO) << "ZyVodPlay[" << index << "]FirstFrame Time: " << ms << " ms";
    if (!validPlayId(index)) {
        LOG(ERROR) << "Vod onRenderedFirstFrame nPlayNum: " << index;
        return;
    }
    // Read here for the log only; nothing below depends on it.
    if (IZyVodPlayer* player = m_slots[index].Player())
        LOG(INFO) << "ZyVodFirstFrame Play: " << index << ", nVideoWidth: " << player->getVideoWidth()
                  << ", nVideoHeight: " << player->getVideoHeight()
                  << ", StatisticsInfo: " << player->getStatisticsInfo();
    // Views live and die on the GUI thread: they are looked up there.
    PostForSession(this, m_slots[index], m_slots[index].Session(), [this, index] {
        // If the playback view is already gone, the first frame is not announced either.
        if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetPlaybackView(index)) {
            emit sig_VodFirstFrameArrived(index);
            view->ClearFrameFlag();
        }
    });
}

void BL_VodPlayControl::onVideoSizeChanged(int width, int height, int index)
{
    LOG(INFO) << "ZyVodPlay[" << index << "]VideoSize Changed to: w=" << width << " h=" << height;
}

void BL_VodPlayControl::onVodCompletion(int index)
{
    // A cloud day is played file by file, so the end of a file leads to the next one and is
    // reported as completion only when there is none. An SD source spans its whole period and
    // completes directly.
    LOG(INFO) << "ZyVodPlay[" << index << "] onVodCompletion";
    if (!validPlayId(index)) {
        LOG(ERROR) << "invalid Vod onVodCompletion nPlayNum: " << index;
        return;
    }
    bool bCloud;
    QString sIotId;
    QString sFileName;
    {
        // The source is copied in one step, so the device and the file name belong together when
        // the next record is looked up.
        std::lock_guard<std::mutex> lock(m_mutex);
        const Play_t& play = m_plays[index];
        bCloud = m_bCloud;
        sIotId = bCloud ? play.sCloudIotId : play.sSDIotId;
        sFileName = play.sCloudFileName;
    }
    QString sNext;
    if (bCloud && VodModel::getInstance()->FindNextCloudRecord(sIotId, sFileName, sNext)) {
        {
            // A stop waits for this callback, so it finds the hand-over noted and drops it.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_plays[index].bNextPending = true;
            m_plays[index].sNextFileName = sNext;
        }
        LOG(INFO) << "ZyVodPlay[" << index << "] autoSeekTo " << text(sNext);
        emit sig_AutoSeekToNextCloudRecord(index, sIotId, sNext, 0);
        return;
    }
    PostForSession(this, m_slots[index], m_slots[index].Session(),
                   [this, sIotId] { emit sig_VodPlayCompletion(sIotId); });
}

void BL_VodPlayControl::onVideoFrameUpdate(int width, int height, int64_t ms, int index)
{
    // Does two separate things per frame: marks the slot for the render timer and reports the
    // position to the page.
    if (!validPlayId(index)) {
        LOG(ERROR) << "Vod onVideoFrameUpdate nPlayNum: " << index;
        return;
    }
    IZyVodPlayer* player = m_slots[index].Player();
    if (player == nullptr)
        return;
    // While buffering, a frame neither moves the time line nor counts as one to repaint.
    if (player->getState() == kZyStateBuffering) {
        LOG(INFO) << "Vod [" << index << "] onVideoFrameUpdate PlayerState Buffering, Not update timestamp.";
        return;
    }
    // Only a mark: the repaint is requested by onTimerRender on its next tick, so several frames
    // between two ticks cost one repaint.
    m_slots[index].MarkFrame();
    bool bCloud;
    qint64 nBeginMs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bCloud = m_bCloud;
        nBeginMs = m_plays[index].nSourceBeginMs;
    }
    // A cloud position is the file's begin plus the frame time: 1700000000000 and 2500 ms give
    // 1700000002500. SD positions need the device's rules and go through emitSDPosition.
    if (bCloud)
        emit sig_CurVodPosition(index, nBeginMs + ms);
    else
        emitSDPosition(index, ms);
}

void BL_VodPlayControl::emitSDPosition(int nPlayId, int64_t nFrameMs)
{
    // Turns a frame time into a time of day for an SD source and ends playback once that lies past
    // the source's end.
    QString sIotId;
    qint64 nBeginMs;
    qint64 nEndMs;
    qint64 nSeekOffsetMs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Play_t& play = m_plays[nPlayId];
        sIotId = play.sSDIotId;
        nBeginMs = play.nSourceBeginMs;
        nEndMs = play.nSourceEndMs;
        nSeekOffsetMs = play.nSDSeekOffsetMs;
    }
    IotModel* devices = IotModel::getInstance();
    const QString sParent = devices->GetDeviceInfo(sIotId).sParentIotId;
    const bool bTwoLens = isTwoLens(sIotId);
    // A parent alone does not make a recorder's channel, as a lens has one too. The two report
    // frame times differently, so SDPositionMs is told which it is.
    const bool bRecorderChannel = !sParent.isEmpty() && !bTwoLens;
    // A lens reports its end as its camera's.
    const QString sReportId = bTwoLens && !sParent.isEmpty() ? sParent : sIotId;
    const int nVersion = devices->GetPropertyById(sdPropertyId(sIotId)).nSDPlayBackVersion;
    const qint64 nPositionMs = SDPositionMs(nBeginMs, nFrameMs, nSeekOffsetMs, bRecorderChannel, nVersion);
    // A position exactly at the end is still shown; the first one beyond it stops the player.
    if (nPositionMs <= nEndMs) {
        emit sig_CurVodPosition(nPlayId, nPositionMs);
        return;
    }
    LOG(WARNING) << "CurTimeMs[" << nPositionMs << "] over EndTimeMs[" << nEndMs << "].";
    StopVodPlayer(nPlayId);
    // The session is read after the stop above. Taken before it, the completion would count as
    // belonging to the stopped run and be dropped.
    PostForSession(this, m_slots[nPlayId], m_slots[nPlayId].Session(),
                   [this, sReportId] { emit sig_VodPlayCompletion(sReportId); });
}

void BL_VodPlayControl::onAudioHeader(int bitsPerSample, int samplesPerSec, int channels, int index)
{
    if (!validPlayId(index)) {
        LOG(ERROR) << "Vod onAudioHeader nPlayNum: " << index;
        return;
    }
    m_slots[index].StartSound(bitsPerSample, samplesPerSec, channels);
}

bool BL_VodPlayControl::onAudioData(const uint8_t* data, int length, int64_t ms, int index)
{
    // Sound for an unknown play id is discarded, and the return value is the same in both cases.
    if (validPlayId(index))
        m_slots[index].WriteSound(data, length);
    return true;
}

void BL_VodPlayControl::onTimerRender()
{
    // The view is tested before TakeFrame, so a mark is not used up while there is no view to
    // repaint.
    RenderViewMgr* views = RenderViewMgr::getInstance();
    for (int nPlayId = 0; nPlayId < kPlayers; ++nPlayId) {
        CRenderYuv420p* view = views->GetPlaybackView(nPlayId);
        if (view && m_slots[nPlayId].TakeFrame())
            view->RequestRepaint();
    }
}

// ---- seek, speed, pause, sound -------------------------------------------------------------

void BL_VodPlayControl::slot_VodSeekTo(int nPlayId, qlonglong timeStampSec)
{
    // Takes a point in time in seconds, not an offset, and chooses the way by the player's state
    // and source: queue it, restart the source there, or seek within the SD stream.
    if (!validPlayId(nPlayId) || m_slots[nPlayId].Player() == nullptr)
        return;
    const int nState = playerState(nPlayId);
    if (nState == kZyStateIdle) {
        LOG(ERROR) << "Not Choose divice to play, please check the seek code.";
        return;
    }
    // A buffering player gets no seek now. onPlayerStateChange carries out the last queued one
    // when playing resumes, and a stop before that empties the queue.
    if (nState == kZyStateBuffering) {
        int nQueued;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_plays[nPlayId].seekQueue.push_back(timeStampSec);
            nQueued = m_plays[nPlayId].seekQueue.size();
        }
        LOG(INFO) << "nPlayId:" << nPlayId << " state:" << nState << " size:" << nQueued
                  << " buffering, seek action join the queue.";
        return;
    }
    // An ended player has no running stream to move in, so its source is set anew, from the cloud
    // as well as from SD.
    if (nState == kZyStateEnded) {
        LOG(INFO) << "nPlayId:" << nPlayId << " state:" << nState << " ended, seek by setSDRecordDataSource";
        restartAt(nPlayId, timeStampSec);
        return;
    }
    bool bCloud;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bCloud = m_bCloud;
    }
    // The time asked for may lie in another cloud file, so a cloud seek looks up the file and
    // restarts there. Only an SD stream can be moved in place.
    if (bCloud)
        restartAt(nPlayId, timeStampSec);
    else
        seekInSDStream(nPlayId, timeStampSec);
}

void BL_VodPlayControl::restartAt(int nPlayId, qint64 nTimeSec)
{
    // The ids are copied before the source is set again, since that call stops the player and
    // locks m_mutex on its own.
    bool bCloud;
    QString sCloudIotId;
    QString sSDIotId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bCloud = m_bCloud;
        sCloudIotId = m_plays[nPlayId].sCloudIotId;
        sSDIotId = m_plays[nPlayId].sSDIotId;
    }
    if (!bCloud) {
        // To the end of the device's day, as the day itself is played.
        setSDRecordDataSource(nPlayId, sSDIotId, nTimeSec, DeviceDayEnd(nTimeSec, DeviceClockOf(sSDIotId)), 0);
        return;
    }
    QString sFileName;
    qint64 nOffsetSec = 0;
    // After the last recording: nothing, the player keeps its state.
    if (!VodModel::getInstance()->FindCloudRecordAtTime(sCloudIotId, nTimeSec, sFileName, nOffsetSec))
        return;
    LOG(INFO) << "ZyVodPlay[" << nPlayId << "] seek to " << text(sFileName) << ", offsetSec: " << nOffsetSec;
    // The file starts at the offset within it: 30 s into the recording becomes a start at 30000
    // ms.
    SetCloudRecordDataSource(nPlayId, sCloudIotId, sFileName, int(nOffsetSec * 1000));
}

void BL_VodPlayControl::seekInSDStream(int nPlayId, qint64 nTimeSec)
{
    // Seeks in place only for devices that support it. A recorder's channel, and a device whose
    // nSDSeek is not 1, get a new source starting at the wanted time.
    QString sIotId;
    qint64 nBeginMs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sIotId = m_plays[nPlayId].sSDIotId;
        nBeginMs = m_plays[nPlayId].nSourceBeginMs;
    }
    IotModel* devices = IotModel::getInstance();
    QString sPropertyId = sIotId;
    const QString sParent = devices->GetDeviceInfo(sIotId).sParentIotId;
    if (!sParent.isEmpty()) {
        LOG(INFO) << "Vod ParentIotId: " << text(sParent);
        if (!isTwoLens(sIotId)) {
            // A recorder's channel cannot seek in its stream.
            LOG(INFO) << "Vod IotId: " << text(sIotId) << " is NVR's SubDev";
            restartAt(nPlayId, nTimeSec);
            return;
        }
        LOG(INFO) << "Vod IotId: " << text(sIotId) << " is Korva";
        // The lens has no seek properties of its own to go by, so its camera's are read below.
        sPropertyId = sParent;
    }
    const Iot_DeviceProperty property = devices->GetPropertyById(sPropertyId);
    if (property.nSDSeek != 1) {
        restartAt(nPlayId, nTimeSec);
        return;
    }
    // With a source beginning at 1000000 ms, a seek to second 1090 gives 90000 ms. A time before
    // the begin gives 0, the start of the source.
    const qint64 nOffsetMs = qMax<qint64>(0, nTimeSec * 1000 - nBeginMs);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored before seekTo, so frames arriving after the jump are already placed with the new
        // offset in emitSDPosition.
        m_plays[nPlayId].nSDSeekOffsetMs = nOffsetMs;
    }
    // Devices differ in the unit they expect. The unit follows from the device's properties, while
    // the stored offset stays in milliseconds.
    const SDSeekArgument_t argument =
        SDSeekArgument(nOffsetMs, property.nSDSeekPlayUseMS, property.nSDPlayBackVersion);
    if (IZyVodPlayer* player = m_slots[nPlayId].Player())
        player->seekTo(argument.nPosition);
    LOG(INFO) << (argument.bMilliseconds ? "Vod SD SeekTo(MS): " : "Vod SD SeekTo(S): ") << nOffsetMs;
}

void BL_VodPlayControl::slot_VodSetSpeed(int nPlayId, float speed)
{
    LOG(INFO) << "slot_VodSetSpeed nPlayId = " << nPlayId << " speed = " << speed;
    // The playing state implies a player, which is why the call at the end uses the pointer
    // without a test.
    if (!validPlayId(nPlayId) || playerState(nPlayId) != kZyStatePlaying)
        return;
    bool bCloud;
    QString sSDIotId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bCloud = m_bCloud;
        sSDIotId = m_plays[nPlayId].sSDIotId;
    }
    // Only SD playback depends on the device for this; for a cloud source the property is not
    // asked.
    if (!bCloud && IotModel::getInstance()->GetPropertyById(sdPropertyId(sSDIotId)).nSupportSpeedPlayBack != 1) {
        LOG(INFO) << "Not SupportSpeedPlayBack";
        return;
    }
    m_slots[nPlayId].Player()->setSpeed(speed);
}

void BL_VodPlayControl::slot_VodPause(int nPlayId, bool pause)
{
    if (!validPlayId(nPlayId))
        return;
    IZyVodPlayer* player = m_slots[nPlayId].Player();
    if (player == nullptr)
        return;
    if (pause)
        player->pause();
    else
        player->resume();
}

void BL_VodPlayControl::slot_VodMute(int nPlayId, bool mute)
{
    if (!validPlayId(nPlayId))
        return;
    // Applied to the slot's sound output, not to the player, so the stream itself runs on
    // unchanged.
    m_slots[nPlayId].SetMuted(mute);
    // The page's sound button shows it: a first frame and every speed but 1 mute the play
    // id without the button being pressed.
    emit sig_VodMuteStatus(currentIotId(nPlayId), mute);
}

// ---- snapshots, local recordings, events ---------------------------------------------------

void BL_VodPlayControl::slot_VodSnapShot(int nPlayId)
{
    if (!validPlayId(nPlayId) || playerState(nPlayId) != kZyStatePlaying)
        return;
    const QString sIotId = currentIotId(nPlayId);
    const QString sPath = ConfigMgr::getInstance()->MakeSnapshotFilePath(sIotId);
    // The path is reported together with the result code also when the snapshot failed, so a
    // receiver has to look at the code first.
    const int nCode = m_slots[nPlayId].Player()->snapshot(sPath.toUtf8().constData(), 0);
    emit sig_VodSnapShotStatus(sIotId, nCode, sPath);
}

void BL_VodPlayControl::slot_VodRecorder(int nPlayId, bool record)
{
    if (!validPlayId(nPlayId))
        return;
    // Started by the first request, even one to stop, and left running after that. A tick without
    // a recording does nothing but look at the flags.
    if (!m_recordTimer.isActive())
        m_recordTimer.start(kRecordWatchMs);
    if (!record) {
        finishRecording(nPlayId, false);
        return;
    }
    const QString sIotId = currentIotId(nPlayId);
    if (playerState(nPlayId) != kZyStatePlaying || sIotId.isEmpty()) {
        // The tool bar shows "recording" from its click on: it must hear that nothing is.
        emit sig_VodRecordStatus(sIotId, kZyNotPlaying, QString(), 0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A second start during a recording is ignored without a status, so the running file goes
        // on.
        if (m_plays[nPlayId].bRecording)
            return;
    }
    const QString sPath = ConfigMgr::getInstance()->MakeRecordFilePath(sIotId);
    // Called without m_mutex: player callbacks take that lock too and would otherwise wait for the
    // recording to open.
    const int nCode = LocalRecording::Begin(LocalRecording::Of(m_slots[nPlayId].Player()), sPath);
    LOG(INFO) << "Vod Record Start, code = " << nCode << ", " << text(sPath);
    if (nCode != 0) {
        emit sig_VodRecordStatus(sIotId, nCode, QString(), 0);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Play_t& play = m_plays[nPlayId];
    // Raised only after Begin succeeded, so finishRecording does not end or report a recording
    // that never started.
    play.bRecording = true;
    play.sRecordFile = sPath;
    // Taken from a monotonic clock, so a change of the system time during the recording distorts
    // neither its duration nor its limit.
    play.nRecordStartMs = m_seams.monotonicMs();
}

void BL_VodPlayControl::StopVodRecordOnEnd(int nPlayId)
{
    // Reached from the player's state callback. Without a running recording it has no effect, so
    // every idle or ended state may call it.
    if (validPlayId(nPlayId))
        finishRecording(nPlayId, false);
}

void BL_VodPlayControl::onTimerRecordTimeout()
{
    // One reading serves all play ids, so recordings are measured against the same moment.
    const qint64 nNowMs = m_seams.monotonicMs();
    for (int nPlayId = 0; nPlayId < kPlayers; ++nPlayId) {
        bool bDue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const Play_t& play = m_plays[nPlayId];
            bDue = play.bRecording && nNowMs - play.nRecordStartMs >= LocalRecording::kLongestMs;
        }
        // The lock is released by now, because finishRecording takes it and tests the flag again;
        // a recording that ended in between is not reported twice.
        if (bDue)
            finishRecording(nPlayId, true);
    }
}

void BL_VodPlayControl::finishRecording(int nPlayId, bool bTimeout)
{
    // The common end for the user's stop, the end of the stream and the time limit, which can come
    // from different threads.
    IZyVodPlayer* player = m_slots[nPlayId].Player();
    QString sIotId;
    QString sFile;
    qint64 nStartMs;
    {
        // Tested and cleared in one step: whichever thread gets here first reports it.
        std::lock_guard<std::mutex> lock(m_mutex);
        Play_t& play = m_plays[nPlayId];
        if (!play.bRecording || player == nullptr)
            return;
        play.bRecording = false;
        sIotId = m_bCloud ? play.sCloudIotId : play.sSDIotId;
        sFile = play.sRecordFile;
        nStartMs = play.nRecordStartMs;
    }
    // Ends the recording outside the lock, with the length measured since its start. The outcome,
    // not the file noted above, supplies the name and duration to report.
    const LocalRecording::Outcome_t outcome =
        LocalRecording::End(LocalRecording::Of(player), sFile, m_seams.monotonicMs() - nStartMs, !bTimeout);
    if (bTimeout) {
        LOG(INFO) << "Record Timeout, auto stop, code=  " << outcome.nStopResult << ", " << text(sFile);
    } else {
        LOG(INFO) << "Vod Record Stop, code = " << outcome.nStopResult << ", " << text(sFile);
        if (outcome.bRemovedShort)
            LOG(INFO) << "Vod Record too short, Removed.";
    }
    emit sig_VodRecordStatus(sIotId, outcome.nStatus, outcome.sFile, outcome.nDuration);
}

void BL_VodPlayControl::slot_VodEventMsg(int nPlayId, QString sCurIotId, qlonglong timeStampSec)
{
    if (!validPlayId(nPlayId))
        return;
    // Stopped before the search, so the earlier picture does not run on when no recording is found
    // for the event.
    StopVodPlayer(nPlayId);
    IotModel* devices = IotModel::getInstance();
    const bool bRecorderChannel = !devices->GetDeviceInfo(sCurIotId).sParentIotId.isEmpty() && !isTwoLens(sCurIotId);
    // A recorder's channel is played from SD without asking for a storage status. Any other device
    // needs status 1, read from its camera in the case of a lens, and falls back to the cloud
    // without it.
    if (bRecorderChannel || devices->GetPropertyById(sdPropertyId(sCurIotId)).nStorageStatus == 1) {
        // Plays from the event to the end of that day on the device's clock, so playback goes on
        // after the event itself.
        setSDRecordDataSource(nPlayId, sCurIotId, timeStampSec,
                              DeviceDayEnd(timeStampSec, DeviceClockOf(sCurIotId)), 0);
        return;
    }
    QString sFileName;
    qint64 nOffsetSec = 0;
    // After every cloud recording the player stays stopped.
    if (!VodModel::getInstance()->FindCloudRecordAtTime(sCurIotId, timeStampSec, sFileName, nOffsetSec))
        return;
    LOG(INFO) << "ZyVodPlay[" << nPlayId << "] Vod EventMsg " << text(sFileName) << ", offsetSec: " << nOffsetSec;
    // The event usually lies inside a file, so playback starts at its offset: 12 s in becomes
    // 12000 ms.
    SetCloudRecordDataSource(nPlayId, sCurIotId, sFileName, int(nOffsetSec * 1000));
}
