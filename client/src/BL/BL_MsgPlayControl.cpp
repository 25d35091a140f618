/*
 * Turns a clip request for one device into a running player and turns the player's events into
 * signals. A request stops the player, works out a time window, draws a generation number and
 * posts a cloud or SD query. The answer is parsed and, if its number is still current, stored in
 * VodModel, and its last record is left as the pending play. A queued signal then brings the GUI
 * thread to take that play, set the source and start. Two mutexes divide the shared state: Link's
 * covers the generation and the pending play, m_mutex covers the latest source.
 */
#include "BL_MsgPlayControl.h"

#include <glog/logging.h>

#include "CRenderYuv420p.h"
#include "IotModel.h"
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

constexpr int kClipPageSize = 1;
constexpr int kSDSourceType = 99;
constexpr int kCodeSuccess = 200;
// At 30 ms a tick the view is asked to repaint at most about 33 times a second, however fast
// frames arrive.
constexpr int kRenderTickMs = 30;

std::string text(const QString& s)
{
    return s.toStdString();
}

}  // namespace

// What a query must remember until its answer comes, copied into both completions. It is filled by
// position in postClipQuery's callers, so the order of the fields matters.
struct BL_MsgPlayControl::ClipContext {
    QString sIotId;
    // False when the clip is already playing straight from the SD card: the answer then fills
    // VodModel but starts nothing.
    bool bAutoPlay = false;
    int nPlayId = 0;
    quint64 nGeneration = 0;
};

struct BL_MsgPlayControl::Link : OwnerLink<BL_MsgPlayControl> {
    using OwnerLink::OwnerLink;

    // The record the current clip's answer asked to play.
    struct Play {
        // Selects which of the fields below counts: sFileName for a cloud record, span for an SD
        // one.
        bool bCloud = false;
        QString sIotId;
        int nPlayId = 0;
        QString sFileName;
        SDRecordInfo_t span;
    };

    // Guards the generation and the pending play; a current answer goes into VodModel under
    // it, and a new clip request renews the generation (and clears its SD list) under it.
    std::mutex mutex;
    // Raised before it is handed out, so a request's number is at least 1 and a default context,
    // with 0, stops matching after the first request.
    quint64 nGeneration = 0;
    bool bPlayPending = false;
    Play pending;

    // Renewing the number and clearing the SD list happen in one locked step. Otherwise an older
    // answer could pass its generation check and add its spans to the list just cleared. An empty
    // id, as the cloud request passes, clears nothing.
    quint64 startClip(const QString& sClearSDOf)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++nGeneration;
        bPlayPending = false;
        if (!sClearSDOf.isEmpty())
            VodModel::getInstance()->ClearSDRecords(sClearSDOf);
        return nGeneration;
    }

    // The player set ends: what a clip request still has on its way only logs.
    void retire()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++nGeneration;
        bPlayPending = false;
    }

    // Hands over the pending play once. Suppose clip A's signal is still queued when clip B
    // starts: startClip has dropped A's play, so A's slot gets false. If B's answer, for the same
    // device and kind, is stored by then, A's signal fetches B's record and B's own signal finds
    // nothing left, so B is started once.
    bool takePlay(bool bCloud, const QString& sIotId, int nPlayId, Play& play)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!bPlayPending || pending.bCloud != bCloud || pending.sIotId != sIotId || pending.nPlayId != nPlayId)
            return false;
        bPlayPending = false;
        play = pending;
        return true;
    }

    bool isCurrent(const ClipContext& ctx)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ctx.nGeneration == nGeneration;
    }

    // The owner is held by the caller.
    void handleAnswer(BL_MsgPlayControl& owner, bool bCloud, const ClipContext& ctx, const IotResponse& response);
    // Serves both a request that failed outright and an answer whose code is not the success code.
    void handleFailure(BL_MsgPlayControl& owner, const ClipContext& ctx, int nCode, const QString& message);

private:
    // Adds the answer's records to VodModel and notes the one to play; true when it is to
    // be played.
    bool storeLocked(const ClipContext& ctx, const CloudRecordPage_t& page, const QVector<SDRecordInfo_t>& spans);
};

void BL_MsgPlayControl::Link::handleAnswer(BL_MsgPlayControl& owner, bool bCloud, const ClipContext& ctx,
                                           const IotResponse& response)
{
    // A refused request has no message of its own here, so the code doubles as text: an answer
    // with code 403 is reported as 403, 403 and "403".
    if (response.code != kCodeSuccess) {
        handleFailure(owner, ctx, response.code, QString::number(response.code));
        return;
    }
    const QByteArray data = QByteArray::fromStdString(response.data);
    // Just one of the two containers is filled, by the kind of query; storeLocked relies on that
    // to tell cloud from SD. Parsing is done before the lock is taken, which keeps the locked part
    // short.
    const CloudRecordPage_t page = bCloud ? ParseCloudPage(data) : CloudRecordPage_t();
    const QVector<SDRecordInfo_t> spans = bCloud ? QVector<SDRecordInfo_t>() : ParseSDPage(data);
    const bool bEmpty = bCloud ? page.records.isEmpty() : spans.isEmpty();
    bool bPlay = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The check and the storing share one lock, so no new clip can begin between them.
        if (ctx.nGeneration != nGeneration) {
            LOG(INFO) << (bCloud ? "queryCloudRecord" : "querySDRecords") << " IotId: " << text(ctx.sIotId)
                      << ", answer of an earlier clip, dropped";
            return;
        }
        if (!bEmpty)
            bPlay = storeLocked(ctx, page, spans);
    }
    // Signals go out after the lock is released: the mutex is not recursive, and a directly
    // connected receiver that starts another clip would lock it again. An empty answer is reported
    // even when auto-play is off.
    if (bEmpty) {
        LOG(INFO) << (bCloud ? "queryCloudRecords FileList.size = 0" : "querySDRecords data.TimeList.size = 0");
        emit owner.sig_MsgVodEmpty(ctx.nPlayId, ctx.sIotId);
    } else if (bPlay && bCloud) {
        emit owner.sig_playCloudRecord(ctx.nPlayId, ctx.sIotId);
    } else if (bPlay) {
        emit owner.sig_playSDRecord(ctx.nPlayId, ctx.sIotId);
    }
}

// Call with the mutex held, the generation checked and one of the two lists non-empty; last() on
// an empty list is not allowed.
bool BL_MsgPlayControl::Link::storeLocked(const ClipContext& ctx, const CloudRecordPage_t& page,
                                          const QVector<SDRecordInfo_t>& spans)
{
    VodModel* model = VodModel::getInstance();
    if (!page.records.isEmpty()) {
        for (const CloudRecordInfo_t& record : page.records)
            model->AddCloudRecord(ctx.sIotId, record);
        LOG(INFO) << "queryCloudRecord IotId: " << text(ctx.sIotId) << ", nextValid: " << page.bNextValid
                  << ", nextBeginTime: " << page.nNextBeginTime << ", recordFileList size: " << page.records.size();
        // The last record of the page is the one to play. With a page size of 1 it is normally the
        // only one.
        pending = Play{true, ctx.sIotId, ctx.nPlayId, page.records.last().fileName, {}};
    } else {
        LOG(INFO) << "querySDRecords data.TimeList.size = " << spans.size();
        for (const SDRecordInfo_t& span : spans)
            model->AddSDRecord(ctx.sIotId, span);
        pending = Play{false, ctx.sIotId, ctx.nPlayId, QString(), spans.last()};
    }
    // Without auto-play the record is still noted, but the lowered flag makes takePlay refuse it.
    bPlayPending = ctx.bAutoPlay;
    return ctx.bAutoPlay;
}

// The single code fills both the code and the sub-code of the error signal, since a query has no
// finer one.
void BL_MsgPlayControl::Link::handleFailure(BL_MsgPlayControl& owner, const ClipContext& ctx, int nCode,
                                            const QString& message)
{
    if (!isCurrent(ctx)) {
        LOG(INFO) << "clip query IotId: " << text(ctx.sIotId) << ", failure of an earlier clip, dropped";
        return;
    }
    emit owner.sig_MsgVodPlayError(ctx.nPlayId, nCode, nCode, message);
}

BL_MsgPlayControl::BL_MsgPlayControl(QObject* parent) : BL_MsgPlayControl(VodMediaSeams_t::Zymedia(), parent)
{
}

BL_MsgPlayControl::BL_MsgPlayControl(const VodMediaSeams_t& seams, QObject* parent)
    : QObject(parent), m_seams(seams), m_link(std::make_shared<Link>(this))
{
    connect(&m_renderTimer, &QTimer::timeout, this, &BL_MsgPlayControl::onTimerRender);
    // Queued explicitly: the answer arrives on a client thread while the player is driven from the
    // GUI thread. Even an answer delivered on the GUI thread would start the player later, not
    // inside the completion.
    connect(this, &BL_MsgPlayControl::sig_playCloudRecord, this, &BL_MsgPlayControl::slot_PlayCloudRecord,
            Qt::QueuedConnection);
    connect(this, &BL_MsgPlayControl::sig_playSDRecord, this, &BL_MsgPlayControl::slot_PlaySDRecord,
            Qt::QueuedConnection);
}

BL_MsgPlayControl::~BL_MsgPlayControl()
{
    // Leaving the link comes first, so completions are cut off from the controller before its
    // player is taken down.
    m_link->leave();
    DestroyMsgVodPlayer();
}

// ---- the player --------------------------------------------------------------------------

void BL_MsgPlayControl::InitMsgVodPlayer()
{
    // A sign-in after another one: the earlier player and output go first.
    DestroyMsgVodPlayer();
    m_slot.Create(m_seams, this, this, 0);
    // Starting a running timer restarts it, so repeated initialisation leaves a single tick.
    m_renderTimer.start(kRenderTickMs);
}

void BL_MsgPlayControl::DestroyMsgVodPlayer()
{
    // Retired before the player goes, so an answer arriving during the teardown is already out of
    // date and queues no play.
    m_link->retire();
    m_slot.Destroy(m_seams);
}

void BL_MsgPlayControl::slot_DestroyMsgVodPlayers()
{
    DestroyMsgVodPlayer();
}

void BL_MsgPlayControl::slot_MsgVodMute(int nPlayId, bool bMute)
{
    if (nPlayId == 0)
        m_slot.SetMuted(bMute);
}

// Ignored while there is no player, as before the first initialisation.
void BL_MsgPlayControl::slot_MsgVodPause(int nPlayId, bool bPause)
{
    IZyVodPlayer* player = m_slot.Player();
    if (nPlayId != 0 || player == nullptr)
        return;
    if (bPause)
        player->pause();
    else
        player->resume();
}

void BL_MsgPlayControl::slot_MsgVodStop(int nPlayId)
{
    if (nPlayId == 0)
        m_slot.Stop();
}

void BL_MsgPlayControl::onTimerRender()
{
    CRenderYuv420p* view = RenderViewMgr::getInstance()->GetMsgView(0);
    // The view is tested first: with no view the frame is not taken and its mark stays for a later
    // tick.
    if (view && m_slot.TakeFrame())
        view->RequestRepaint();
}

// Returns a copy made under the lock, because media threads ask while the GUI thread may be
// setting a source. Empty until the first source is set. The id of the other kind may linger from
// an earlier clip, so the flag decides.
QString BL_MsgPlayControl::currentIotId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bCloud ? m_sCloudIotId : m_sSDIotId;
}

// ---- clip requests -----------------------------------------------------------------------

void BL_MsgPlayControl::logWindow(const QString& sIotId, const QString& sDevTime, qint64 nBegin, qint64 nEnd,
                                  const char* slotName) const
{
    const QTimeZone zone = IotModel::getInstance()->GetDeviceTimeZone(sIotId);
    LOG(INFO) << "beginTime sIot id = " << text(sIotId);
    LOG(INFO) << "endTime sIot id = " << text(sIotId);
    // The window opens 5 seconds before the event, so adding 5 gives the event itself: an event at
    // second 1005 has the window 1000 to 1030, and 1005 is logged.
    LOG(INFO) << "devTime = " << ClockText(nBegin + 5, zone);
    LOG(INFO) << "eventUTC = " << text(sDevTime);
    LOG(INFO) << slotName << " beginTime:" << ClockText(nBegin, zone) << " endTime:" << ClockText(nEnd, zone);
}

void BL_MsgPlayControl::slot_PlayCloudVod(QString sIotId, QDate /*date*/, QString sDevTime)
{
    // The running clip stops (and its session is joined) before anything is asked.
    m_slot.Stop();
    const VodWindow_t window = ClipWindow(sDevTime);
    logWindow(sIotId, sDevTime, window.nBegin, window.nEnd, "slot_PlayCloudVod");
    // Drawn before the query is posted, so even an immediate answer finds its generation current.
    const quint64 nGeneration = m_link->startClip(QString());
    queryCloudRecordByTime(sIotId, window.nBegin, window.nEnd, true, 0, nGeneration);
}

// Works in one of two ways. A device marked as SD-play-first gets the whole window as its source
// at once, and the query merely refreshes the list. For other devices the query's answer decides
// which span is played.
void BL_MsgPlayControl::slot_PlaySDVod(QString sIotId, QDate /*curDate*/, QString sDeviTime)
{
    LOG(INFO) << "sIot id = " << text(sIotId);
    m_slot.Stop();
    const VodWindow_t window = ClipWindow(sDeviTime);
    logWindow(sIotId, sDeviTime, window.nBegin, window.nEnd, "slot_PlaySDVod");
    const bool bPlayFirst = IotModel::getInstance()->IsSDPlayFirst(sIotId);
    if (bPlayFirst) {
        LOG(INFO) << "PlaySDVod SDPlayFirst";
        setSDRecordDataSource(0, sIotId, window.nBegin, window.nEnd, 0);
    }
    const quint64 nGeneration = m_link->startClip(sIotId);
    // Auto-play is the opposite of bPlayFirst: otherwise the answer would stop the clip that is
    // already running and start it again.
    querySDRecords(sIotId, window.nBegin, window.nEnd, !bPlayFirst, 0, nGeneration);
}

void BL_MsgPlayControl::queryCloudRecordByTime(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime,
                                               bool bAutoPlay, int nPlayId, quint64 nGeneration)
{
    postClipQuery(true, sIotId, nBeginTime, nEndTime, {sIotId, bAutoPlay, nPlayId, nGeneration});
}

void BL_MsgPlayControl::querySDRecords(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, bool bAutoPlay,
                                       int nPlayId, quint64 nGeneration)
{
    postClipQuery(false, sIotId, nBeginTime, nEndTime, {sIotId, bAutoPlay, nPlayId, nGeneration});
}

// Common to both kinds, which differ in path, API version and query; bCloud travels on into the
// completions to choose the matching parser.
void BL_MsgPlayControl::postClipQuery(bool bCloud, const QString& sIotId, qint64 nBeginTime, qint64 nEndTime,
                                      const ClipContext& ctx)
{
    LOG(INFO) << (bCloud ? "queryCloudRecordByTime" : "querySDRecords") << " sIotId: " << text(sIotId)
              << ", BeginTime: " << nBeginTime << ", EndTime: " << nEndTime;
    IParvex* client = ParvexMgr::getInstance()->getClient();
    const IotRequest request = bCloud
        ? makeGatewayRequest(client, kCloudRecordPath, kCloudRecordApiVer,
                             CloudRecordQuery(sIotId, nBeginTime, nEndTime, kClipPageSize))
        : makeGatewayRequest(client, kServicePath, kServiceApiVer,
                             SDRecordQuery(sIotId, nBeginTime, nEndTime, kClipPageSize));
    // The completions capture this shared pointer and not the controller, as they may run after it
    // is gone. Each must obtain the owner through hold() and use it within that if statement.
    std::shared_ptr<Link> link = m_link;
    client->post(
        request,
        [link, ctx, bCloud](const IotRequest*, const IotException* failure) {
            LOG(INFO) << (bCloud ? "queryCloudRecord" : "querySDRecords") << " Failed code=" << failure->code
                      << " message=" << failure->message;
            if (auto owner = link->hold())
                link->handleFailure(*owner, ctx, failure->code, QString::fromStdString(failure->message));
        },
        [link, ctx, bCloud](const IotRequest*, const IotResponse* response) {
            if (auto owner = link->hold())
                link->handleAnswer(*owner, bCloud, ctx, *response);
        });
}

// The record the answer brought, not the last of a list the playback page fills as well.
void BL_MsgPlayControl::slot_PlayCloudRecord(int nPlayId, QString sIotId)
{
    Link::Play play;
    if (!m_link->takePlay(true, sIotId, nPlayId, play)) {
        LOG(INFO) << "PlayCloudRecord IotId: " << text(sIotId) << ", play of an earlier clip, dropped";
        return;
    }
    SetCloudRecordDataSource(nPlayId, sIotId, play.sFileName, 0);
}

void BL_MsgPlayControl::slot_PlaySDRecord(int nPlayId, QString sIotId)
{
    Link::Play play;
    if (!m_link->takePlay(false, sIotId, nPlayId, play)) {
        LOG(INFO) << "PlaySDRecord IotId: " << text(sIotId) << ", play of an earlier clip, dropped";
        return;
    }
    // Plays the bounds of the span the answer brought, which need not equal the window that was
    // asked for.
    setSDRecordDataSource(nPlayId, sIotId, play.span.BeginTime, play.span.EndTime, 0);
}

void BL_MsgPlayControl::SetCloudRecordDataSource(int nPlayId, const QString& sIotId, const QString& sFileName,
                                                 int nSeekMs)
{
    if (nPlayId != 0)
        return;
    LOG(INFO) << "SetCloudRecordDataSource nPlayId: " << nPlayId << ", sIotId: " << text(sIotId)
              << ", sFileName: " << text(sFileName);
    // Stopped before the source fields change: a state change raised by the stop looks up the
    // device id and must still find the old clip's.
    m_slot.Stop();
    {
        // Set before start: the first status belongs to this source.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bCloud = true;
        m_sCloudIotId = sIotId;
        m_sCloudFileName = sFileName;
    }
    // The lock is released by now, and has to be: start can call onPlayerStateChange on this same
    // thread, which locks m_mutex again through currentIotId. With no player the source stays
    // noted but nothing starts.
    IZyVodPlayer* player = m_slot.Player();
    if (player == nullptr)
        return;
    if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetMsgView(0))
        view->SetVodPlayer(m_slot.PlayerEntry());
    player->setCloudSource(sIotId.toUtf8().constData(), sFileName.toUtf8().constData(), nSeekMs);
    player->start();
}

void BL_MsgPlayControl::setSDRecordDataSource(int nPlayId, const QString& sIotId, qint64 nBeginSec, qint64 nEndSec,
                                              qint64 nOffsetSec)
{
    if (nPlayId != 0)
        return;
    LOG(INFO) << "setSDRecordDataSource nPlayId: " << nPlayId << ", sIotId: " << text(sIotId)
              << ", nBeginTimeStampSec: " << nBeginSec << ", nEndTimeStampSec: " << nEndSec
              << ", nOffsetSec: " << nOffsetSec;
    m_slot.Stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bCloud = false;
        m_sSDIotId = sIotId;
    }
    IZyVodPlayer* player = m_slot.Player();
    if (player == nullptr)
        return;
    if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetMsgView(0))
        view->SetVodPlayer(m_slot.PlayerEntry());
    // Begin and end are whole seconds and must fit 32 unsigned bits. The offset is turned into
    // milliseconds, so 2 becomes 2000, and must stay within an int, about 2,147,483 seconds.
    player->setSDSource(sIotId.toUtf8().constData(), uint32_t(nBeginSec), uint32_t(nEndSec),
                        int(nOffsetSec * 1000), kSDSourceType);
    const int nCode = player->start();
    LOG(INFO) << "setSDRecordDataSource nPlayId: " << nPlayId << ", sIotId: " << text(sIotId)
              << ", playerCode: " << nCode;
}

// ---- player callbacks --------------------------------------------------------------------

void BL_MsgPlayControl::onError(ZyPlayerError error, int index)
{
    if (index != 0) {
        LOG(ERROR) << "invalid Msg Vod onError nPlayNum: " << index;
        return;
    }
    LOG(ERROR) << "ZyVodPlay[" << index << "] error: code=" << error.code << " subCode=" << error.subCode
               << " message=" << error.message;
    const QString sMessage = QString::fromStdString(error.message);
    // The session number is read at the event, not inside the lambda. Read later it would be the
    // number of whatever runs by then, and an old error would pass as a current one.
    PostForSession(this, m_slot, m_slot.Session(), [this, error, sMessage] {
        emit sig_MsgVodPlayError(0, error.code, error.subCode, sMessage);
    });
}

void BL_MsgPlayControl::onPlayerStateChange(int state, int index)
{
    if (index != 0) {
        LOG(ERROR) << "invalid Msg Vod onPlayerStateChange nPlayNum = " << index;
        return;
    }
    LOG(INFO) << "MsgZyVodPlay[" << index << "] state change to " << state;
    // Unlike errors and completions, the state is emitted right here without a session check,
    // under the device id of the latest source. Before any source there is no id and nothing is
    // emitted.
    const QString sIotId = currentIotId();
    if (!sIotId.isEmpty())
        emit sig_MsgVodPlayStatus(sIotId, state);
}

void BL_MsgPlayControl::onRenderedFirstFrame(int ms, int index)
{
    if (index != 0) {
        LOG(ERROR) << "onRenderedFirstFrame nPlayNum: " << index;
        return;
    }
    LOG(INFO) << "ZyVodPlay[" << index << "]FirstFrame Time: " << ms << " ms";
    if (IZyVodPlayer* player = m_slot.Player())
        LOG(INFO) << "ZyVodFirstFrame Play: " << index << ", nVideoWidth: " << player->getVideoWidth()
                  << ", nVideoHeight: " << player->getVideoHeight()
                  << ", StatisticsInfo: " << player->getStatisticsInfo();
    // Views live and die on the GUI thread: it is looked up there.
    PostForSession(this, m_slot, m_slot.Session(), [this] {
        // If the view has gone by the time this runs, the first frame is not announced either.
        if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetMsgView(0)) {
            emit sig_MsgVodFirstFrameArrived(0);
            view->ClearFrameFlag();
        }
    });
}

void BL_MsgPlayControl::onVideoSizeChanged(int width, int height, int index)
{
    if (index != 0) {
        LOG(ERROR) << "Vod onVideoSizeChanged nPlayNum: " << index;
        return;
    }
    LOG(INFO) << "ZyVodPlay[" << index << "]VideoSize Changed to: w=" << width << " h=" << height;
}

void BL_MsgPlayControl::onVodCompletion(int index)
{
    if (index != 0) {
        LOG(ERROR) << "invalid Msg Vod onVodCompletion nPlayNum: " << index;
        return;
    }
    LOG(INFO) << "ZyVodPlay[" << index << "] onVodCompletion";
    // Looked up now and carried along, so a source set before the lambda runs cannot change which
    // device is named.
    const QString sIotId = currentIotId();
    if (sIotId.isEmpty())
        return;
    PostForSession(this, m_slot, m_slot.Session(), [this, sIotId] { emit sig_MsgVodCompletion(0, sIotId); });
}

// Just leaves a mark for onTimerRender, which keeps painting off the media thread. At 60 frames a
// second about two marks fall into one tick and lead to a single repaint.
void BL_MsgPlayControl::onVideoFrameUpdate(int width, int height, int64_t ms, int index)
{
    if (index != 0) {
        LOG(ERROR) << "Vod onVideoFrameUpdate nPlayNum: " << index;
        return;
    }
    m_slot.MarkFrame();
}

// The sound format is known only from the stream, so sound is started here and not when the player
// is made.
void BL_MsgPlayControl::onAudioHeader(int bitsPerSample, int samplesPerSec, int channels, int index)
{
    if (index != 0) {
        LOG(ERROR) << "Vod onAudioHeader nPlayNum: " << index;
        return;
    }
    m_slot.StartSound(bitsPerSample, samplesPerSec, channels);
}

// False refuses data for a foreign index; otherwise the library gets the result of the write.
bool BL_MsgPlayControl::onAudioData(const uint8_t* data, int length, int64_t ms, int index)
{
    if (index != 0) {
        LOG(ERROR) << "Vod onAudioData nPlayNum: " << index;
        return false;
    }
    return m_slot.WriteSound(data, length);
}
