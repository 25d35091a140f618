/*
 * Runs a fixed row of live video windows, each with its own player, audio output and intercom, and
 * sends camera commands to the cloud. InitLivePlayers has to build the set before a window can
 * play. A start then goes to the window's player, whose callbacks record the new state under
 * m_mutex and hand most of their signals to emitForSession, which queues them to the controller's
 * thread. Two counters sort out late events: a window's session number drops signals of an earlier
 * stream, and the set generation drops reconnects and masking answers of an earlier set. Signals,
 * player calls and intercom calls are made with m_mutex released, because callbacks and receivers
 * may take it again.
 */
#include "BL_LivePlayControl.h"

#include <vector>

#include <QJsonDocument>
#include <QJsonObject>

#include <glog/logging.h>

#include "AudioPlay.h"
#include "CRenderYuv420p.h"
#include "ConfigMgr.h"
#include "IotModel.h"
#include "LocalRecording.h"
#include "OwnerLink.h"
#include "ParvexMgr.h"
#include "RenderViewMgr.h"
#include "parvex/IParvex.h"
#include "zymedia/ZyMedia.h"

namespace {

const char kServiceInvokePath[] = "/thing/service/invoke";
const char kPropertiesSetPath[] = "/thing/properties/set";
const char kDeviceActionApiVer[] = "1.0.5";
constexpr int kCodeSuccess = 200;
// Automatic restarts a window gets before an ended stream is left alone. slot_StartPlay and
// slot_StopPlay set the count back to 0; reaching the playing state does not.
constexpr int kMaxRetries = 3;
// Frames that arrive within one tick share a single repaint, so a window repaints about 33 times a
// second at most.
constexpr int kRenderTickMs = 30;
constexpr int kRecordWatchMs = 1000;
constexpr int kReconnectTickMs = 3000;

// Both the code and its matching sub-code are needed. Any other pair counts as final in onError
// and ends the automatic restarts.
bool isRetryableLoss(const ZyPlayerError& error)
{
    return (error.code == kZyErrorStreamLost && error.subCode == kZySubStreamLost)
        || (error.code == kZyErrorConnect && error.subCode == kZySubConnect);
}

const char* connectTypeText(int type)
{
    switch (type) {
    case 0: return "P2P本地直连";
    case 1: return "P2P穿透";
    case 2: return "云转发";
    case 3: return "P2P ipv6直连";
    case -1: return "无连接";
    default: return "";
    }
}

const char* decoderTypeText(int type)
{
    switch (type) {
    case 0: return "硬解码";
    case 1: return "软解码";
    default: return "";
    }
}

// Steady rather than wall-clock time, so a change of the system clock cannot stretch or shorten a
// recording's measured length.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Puts a JSON answer on one line for the log. Text that does not parse as JSON comes out empty.
std::string compact(const std::string& data)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(data)).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

// What the cloud answers may touch of the controller: they find out whether it is still
// there, and then which set of players it has.
struct BL_LivePlayControl::Link : OwnerLink<BL_LivePlayControl> {
    using OwnerLink::OwnerLink;
};

// Binds the controller to the media library and the steady clock. The controller reaches players,
// intercoms and time only through these functions, so another set of them can stand in without a
// change to the logic.
LiveMediaSeams_t LiveMediaSeams_t::Zymedia()
{
    LiveMediaSeams_t seams;
    seams.createPlayer = [] { return createZyLivePlayer(); };
    seams.destroyPlayer = [](IZyLivePlayer** player) { destroyZyLivePlayer(player); };
    seams.createIntercom = [](const ZyIntercomConfig& config) { return createZyLiveIntercom(config); };
    seams.destroyIntercom = [](IZyLiveIntercom** intercom) { destroyZyLiveIntercom(intercom); };
    seams.monotonicMs = steadyMs;
    return seams;
}

BL_LivePlayControl::BL_LivePlayControl(QObject* parent) : BL_LivePlayControl(LiveMediaSeams_t::Zymedia(), parent)
{
}

// Creates no players and starts no timers; that waits for InitLivePlayers. Until then the slots
// that need a set or a playing window return early.
BL_LivePlayControl::BL_LivePlayControl(const LiveMediaSeams_t& seams, QObject* parent)
    : QObject(parent), m_seams(seams), m_link(std::make_shared<Link>(this))
{
    for (std::atomic<bool>& muted : m_muted)
        muted.store(true);
    connect(&m_renderTimer, &QTimer::timeout, this, &BL_LivePlayControl::onTimerRender);
    connect(&m_recordWatchTimer, &QTimer::timeout, this, &BL_LivePlayControl::onTimerRecordTimeout);
    connect(&m_reconnTimer, &QTimer::timeout, this, &BL_LivePlayControl::onTimerReconn);
    // Queued, so a restart runs only after onTimerReconn has finished its loop. The window or the
    // whole set may have changed by then, which is why the slot checks everything again.
    connect(this, &BL_LivePlayControl::sig_LiveReConn, this, &BL_LivePlayControl::slot_LiveReConn,
            Qt::QueuedConnection);
}

BL_LivePlayControl::~BL_LivePlayControl()
{
    // Leaves the link before anything is torn down, so a cloud answer that comes in from now on
    // finds no controller to write to.
    m_link->leave();
    DestroyLivePlayers();
}

// ---- the set of players --------------------------------------------------------------------

void BL_LivePlayControl::InitLivePlayers()
{
    // A sign-in after another one: the earlier set goes first, with all its streams.
    DestroyLivePlayers();
    // Each window's objects are created and given their callbacks first, and only then published
    // together under the lock. The loop index is the tag that the callbacks bring back as their
    // window number.
    for (int i = 0; i < kWindows; ++i) {
        IZyLivePlayer* player = m_seams.createPlayer();
        player->setCallback(static_cast<IZyPlayerCallback*>(this), i);
        player->setExternalRender(true, true, static_cast<IZyPlayerExternalRenderCallback*>(this), i);
        IZyLiveIntercom* intercom = m_seams.createIntercom(ZyIntercomConfig{16, 8000, 1, 1});
        intercom->setCallback(static_cast<IZyLiveIntercomCallback*>(this), i);
        auto* audio = new AudioPlay;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_players[i] = player;
        m_audioOutputs[i] = audio;
        m_intercoms[i] = intercom;
        m_windows[i].nState = kZyStateIdle;
        m_frameReady[i] = false;
        m_muted[i] = true;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The generation goes up here and again in DestroyLivePlayers, so a number taken from one
        // set never matches the next. m_bHaveSet turns true only once every window has its
        // objects.
        ++m_nSetGeneration;
        m_bHaveSet = true;
    }
    // The recording watch is not started here; the first call of slot_LiveRecorder does that.
    m_renderTimer.start(kRenderTickMs);
    m_reconnTimer.start(kReconnectTickMs);
}

// Ends the set in a fixed order: recordings and talks, then players, then audio outputs and
// intercoms. Without a set it does nothing, so repeated calls are harmless. The timers keep
// running, and their handlers find nothing to do.
void BL_LivePlayControl::DestroyLivePlayers()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bHaveSet)
            return;
        // Voids the restarts that are already queued and the masking answers still under way, as
        // both compare this number.
        ++m_nSetGeneration;
        // The end of the set is a stop of every window: what its sessions still had on
        // the way is dropped, what the destruction itself reports goes out.
        for (Window_t& window : m_windows)
            ++window.nSession;
    }
    // Has to come while the players still exist, because finishRecording gives up on a window
    // without one. The session numbers are already raised, so these final recording reports carry
    // the current number and are delivered.
    StopAllLiveRecords();
    stopAllTalks();
    for (int i = 0; i < kWindows; ++i) {
        if (m_players[i]) {
            m_players[i]->stop();
            // The array entry is cleared under the lock before the player is destroyed, so a
            // callback or slot that looks it up meanwhile gets null. The local copy is what
            // destroyPlayer receives.
            IZyLivePlayer* player = m_players[i];
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_players[i] = nullptr;
            }
            m_seams.destroyPlayer(&player);
        }
        m_frameReady[i] = false;
    }
    // A second loop, run after all players are gone: onAudioData and onAudioHeader go on using the
    // audio pointer after they release the lock, so an output must outlive the player that feeds
    // it.
    for (int i = 0; i < kWindows; ++i) {
        AudioPlay* audio = nullptr;
        IZyLiveIntercom* intercom = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::swap(audio, m_audioOutputs[i]);
            std::swap(intercom, m_intercoms[i]);
        }
        delete audio;
        m_muted[i] = true;
        if (intercom)
            m_seams.destroyIntercom(&intercom);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bHaveSet = false;
    for (Window_t& window : m_windows) {
        // The session number survives the reset of the window. Reports queued during the teardown
        // carry it and would be dropped if it changed, and a number that fell back could match a
        // stale event of an earlier stream.
        const quint64 nSession = window.nSession;
        window = Window_t();
        window.nSession = nSession;
    }
}

void BL_LivePlayControl::slot_DestroyLivePlayers()
{
    DestroyLivePlayers();
}

bool BL_LivePlayControl::hasSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bHaveSet;
}

// ---- start and stop -------------------------------------------------------------------------

void BL_LivePlayControl::slot_StartPlay(int nPlayNum, QString sIotId, int nStreamType)
{
    // Without a set there is no player to start, and the request is dropped without a signal.
    if (!inRange(nPlayNum) || !hasSet())
        return;
    StopPlayInWindow(nPlayNum);
    {
        // After the stop, so a callback of the stopped session cannot undo it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_windows[nPlayNum].bStoppedByUser = false;
        m_windows[nPlayNum].nRetry = 0;
    }
    StartPlayInWindow(nPlayNum, sIotId, nStreamType);
}

// Shared by the user's start and the automatic restart. It leaves nRetry alone, so a restart goes
// on using up the attempts that slot_StartPlay set back to 0.
void BL_LivePlayControl::StartPlayInWindow(int index, const QString& sIotId, int nStreamType)
{
    if (!inRange(index) || !m_players[index])
        return;
    StopPlayInWindow(index);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Window_t& window = m_windows[index];
        // Raised before the player is touched, so signals still queued from the former stream are
        // dropped. With bInStart set, an idle reported during start() is stamped one lower: a
        // restart that raises 4 to 5 stamps that idle 4, and it is not delivered.
        ++window.nSession;
        window.sIotId = sIotId;
        window.bInStart = true;
    }
    // The view is given the address of the array entry, not the player itself. DestroyLivePlayers
    // sets that entry to null before it destroys the player.
    if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetLiveView(index))
        view->SetLivePlayer(&m_players[index]);
    IZyLivePlayer* player = m_players[index];
    player->setOptionA(0);
    player->setOptionB(0);
    player->setDataSource(sIotId.toUtf8().constData(), nStreamType);
    const int nResult = player->start();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Window_t& window = m_windows[index];
        window.bInStart = false;
        // Only a start that worked records its stream type, so a failed one leaves the last good
        // type for slot_LiveReConn and slot_SelLiveView.
        if (nResult == 0) {
            window.bHasStreamType = true;
            window.nStreamType = nStreamType;
        }
    }
    if (nResult == 0) {
        emit sig_LiveStreamTypeStatus(sIotId, nStreamType);
        LOG(INFO) << "Live[" << index << "] StartPlay success";
    } else {
        LOG(INFO) << "Live[" << index << "] StartPlay failed code: " << nResult;
    }
}

// The mark is set even when no stream is running. A window whose stream has already ended is
// thereby taken out of the automatic restarts.
void BL_LivePlayControl::slot_StopPlay(int nPlayNum)
{
    if (!inRange(nPlayNum) || !hasSet())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Window_t& window = m_windows[nPlayNum];
        window.bStoppedByUser = true;
        window.nRetry = 0;
        // Before the stop: what the stop itself reports belongs to the user's request.
        ++window.nSession;
    }
    StopPlayInWindow(nPlayNum);
}

// Only asks the player to stop. The window's state changes when the player reports it, and
// onPlayerStateChange then ends sound, talk and recording through ResetWindowOnStop.
void BL_LivePlayControl::StopPlayInWindow(int index)
{
    if (!inRange(index) || !m_players[index])
        return;
    int nState;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        nState = m_windows[index].nState;
    }
    // An idle or ended window has nothing to stop, so calling this twice in a row, as a user start
    // does, normally stops the stream once.
    if (nState != kZyStateBuffering && nState != kZyStatePlaying)
        return;
    const int nResult = m_players[index]->stop();
    if (nResult == 0)
        LOG(INFO) << "Live[" << index << "] StopPlay success";
    else
        LOG(INFO) << "Live[" << index << "] StopPlay failed code: " << nResult;
}

// Runs when a stream goes idle or ends. The device id stays in the window, because a restart and
// FindPlayNum still need it. A window that never had a device sends no signals.
void BL_LivePlayControl::ResetWindowOnStop(int index)
{
    if (!inRange(index))
        return;
    QString sIotId;
    IZyLiveIntercom* intercom = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sIotId = m_windows[index].sIotId;
        intercom = m_intercoms[index];
    }
    if (!sIotId.isEmpty()) {
        m_muted[index] = true;
        emit sig_LiveMuteStatus(sIotId, true);
        if (intercom)
            intercom->stopTalk();
        emit sig_LiveInterComStatus(sIotId, kIntercomIdle);
    }
    StopLiveRecord(index);
}

// Picks one window when a device is in several: a playing one first, then the first buffering one,
// else the last that holds it. With window 0 ended, 1 buffering and 2 playing the result is 2;
// without the playing one it is 1; with only 0 and 1, both ended, it is 1. No match gives -1.
int BL_LivePlayControl::FindPlayNum(const QString& sIotId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int nBuffering = -1;
    int nLast = -1;
    for (int i = 0; i < kWindows; ++i) {
        const Window_t& window = m_windows[i];
        // The empty id is refused because unused windows hold one too and would otherwise match.
        if (window.sIotId != sIotId || sIotId.isEmpty())
            continue;
        if (window.nState == kZyStatePlaying)
            return i;
        if (window.nState == kZyStateBuffering && nBuffering < 0)
            nBuffering = i;
        nLast = i;
    }
    return nBuffering >= 0 ? nBuffering : nLast;
}

// Accepts the -1 of FindPlayNum and answers false for it.
bool BL_LivePlayControl::isPlaying(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return inRange(index) && m_players[index] && m_windows[index].nState == kZyStatePlaying;
}

// The search and the state check lock separately, so a window that stops playing in between gives
// -1. The result holds only for that moment.
int BL_LivePlayControl::playingWindow(const QString& sIotId) const
{
    const int index = FindPlayNum(sIotId);
    return isPlaying(index) ? index : -1;
}

// Queues a signal to the controller's thread and compares the session when it is delivered, not
// when it is posted. A signal stamped 7 is dropped if the user's stop has raised the window to 8
// by then. The index must be in range, as it is used unchecked.
void BL_LivePlayControl::emitForSession(int index, quint64 nStamp, std::function<void()> emitter)
{
    QMetaObject::invokeMethod(
        this,
        [this, index, nStamp, emitter = std::move(emitter)] {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_windows[index].nSession != nStamp)
                    return;
            }
            // Runs after the lock is released: a receiver may call straight back into a slot that
            // locks m_mutex, which is not recursive.
            emitter();
        },
        Qt::QueuedConnection);
}

void BL_LivePlayControl::printStreamInfo(int index)
{
    QString sIotId;
    IZyLivePlayer* player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!inRange(index) || m_windows[index].nState != kZyStatePlaying)
            return;
        sIotId = m_windows[index].sIotId;
        player = m_players[index];
    }
    if (!player)
        return;
    LOG(INFO) << "printStreamInfo nPlayNum: " << index << "iotId: " << sIotId.toStdString()
              << ", streamConnectType: " << connectTypeText(player->getConnectType())
              << ", decoderType: " << decoderTypeText(player->getDecoderType());
}

// ---- player callbacks --------------------------------------------------------------------------

void BL_LivePlayControl::onPlayerStateChange(int state, int index)
{
    LOG(INFO) << "ZyLivePlay[" << index << "] state change to " << state;
    if (!inRange(index)) {
        LOG(ERROR) << "Live onPlayerStateChange nPlayNum: " << index;
        return;
    }
    QString sIotId;
    quint64 nStamp;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Window_t& window = m_windows[index];
        // Recorded before any signal is queued, so a receiver that asks for the state sees this
        // one or a newer one.
        window.nState = state;
        sIotId = window.sIotId;
        // A start that found a stream ended first stops it: that idle is the old session's.
        nStamp = state == kZyStateIdle && window.bInStart ? window.nSession - 1 : window.nSession;
    }
    if (!sIotId.isEmpty())
        emitForSession(index, nStamp, [this, sIotId, state] { emit sig_LivePlayStatus(sIotId, state); });
    // Other states, such as buffering, leave sound, talk and recording as they are, so a short
    // stall does not end a recording.
    if (state == kZyStateIdle || state == kZyStateEnded)
        ResetWindowOnStop(index);
    else if (state == kZyStatePlaying)
        printStreamInfo(index);
}

void BL_LivePlayControl::onError(ZyPlayerError error, int index)
{
    LOG(ERROR) << "ZyLivePlay[" << index << "] error: code=" << error.code << " subCode=" << error.subCode
               << " message=" << error.message;
    if (!inRange(index)) {
        LOG(ERROR) << "Live onError nPlayNum: " << index;
        return;
    }
    bool bAbsorbed = false;
    quint64 nStamp;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Window_t& window = m_windows[index];
        // A retryable loss is kept from the user while restarts remain. If every attempt is lost,
        // the first stream and restarts 1 and 2 fail silently with nRetry at 0, 1 and 2, and the
        // loss after restart 3 is reported. Any other error moves the count to the limit, so it is
        // reported and the reconnect timer passes the window over.
        if (isRetryableLoss(error))
            bAbsorbed = !window.bStoppedByUser && window.nRetry < kMaxRetries;
        else
            window.nRetry = kMaxRetries;
        nStamp = window.nSession;
    }
    if (bAbsorbed)
        return;
    const QString sMessage = QString::fromStdString(error.message);
    emitForSession(index, nStamp, [this, index, error, sMessage] {
        emit sig_LivePlayError(index, error.code, error.subCode, sMessage);
    });
}

void BL_LivePlayControl::onRenderedFirstFrame(int ms, int index)
{
    LOG(INFO) << "ZyLivePlay[" << index << "]FirstFrame Time: " << ms << " ms";
    if (!inRange(index)) {
        LOG(ERROR) << "onRenderedFirstFrame nPlayNum: " << index;
        return;
    }
    IZyLivePlayer* player;
    quint64 nStamp;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        player = m_players[index];
        nStamp = m_windows[index].nSession;
    }
    if (player)
        LOG(INFO) << "ZyLiveFirstFrame Play: " << index << ", nVideoWidth: " << player->getVideoWidth()
                  << ", nVideoHeight: " << player->getVideoHeight()
                  << ", StatisticsInfo: " << player->getStatisticsInfo();
    // Views live and die on the GUI thread: they are looked up there.
    emitForSession(index, nStamp, [this, index] {
        // A window without a view sends no first-frame signal.
        if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetLiveView(index)) {
            emit sig_LiveFirstFrameArrived(index);
            view->ClearFrameFlag();
        }
    });
}

void BL_LivePlayControl::onVideoSizeChanged(int width, int height, int index)
{
    LOG(INFO) << "ZyLivePlay[" << index << "]VideoSize Changed to: w=" << width << " h=" << height;
}

void BL_LivePlayControl::onVideoFrameUpdate(int width, int height, int64_t ms, int index)
{
    // Only raises a flag; onTimerRender on the GUI thread turns it into a repaint. This keeps the
    // per-frame callback free of locks and widgets.
    if (inRange(index))
        m_frameReady[index].store(true, std::memory_order_relaxed);
}

void BL_LivePlayControl::onAudioHeader(int bitsPerSample, int samplesPerSec, int channels, int index)
{
    LOG(INFO) << "Live [" << index << "].onAudioHeader audioBitPerSample:" << bitsPerSample
              << ", audioSamplesPerSec: " << samplesPerSec << ", audioChannel: " << channels;
    if (!inRange(index))
        return;
    const AudioFormat_t format{channels, bitsPerSample, samplesPerSec};
    AudioPlay* audio;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        audio = m_audioOutputs[index];
        // Kept because the audio blocks arrive without their format; onAudioData passes this one
        // along with each block.
        m_windows[index].audioFormat = format;
    }
    if (!audio)
        return;
    // The output is stopped first so that it reopens with the new format.
    audio->Stop();
    audio->Start(format);
}

bool BL_LivePlayControl::onAudioData(const uint8_t* data, int length, int64_t ms, int index)
{
    // The mute flag is atomic and tested before the lock, so a muted window's audio costs almost
    // nothing. Muted sound is discarded, not stored: after unmuting, playback goes on with the
    // blocks arriving then.
    if (!inRange(index) || m_muted[index].load(std::memory_order_relaxed))
        return true;
    AudioPlay* audio;
    AudioFormat_t format;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        audio = m_audioOutputs[index];
        format = m_windows[index].audioFormat;
    }
    if (audio)
        audio->SendAudioFrame(reinterpret_cast<const char*>(data), length, format);
    return true;
}

// ---- ticks and reconnection -------------------------------------------------------------------

void BL_LivePlayControl::onTimerRender()
{
    if (!hasSet())
        return;
    RenderViewMgr* views = RenderViewMgr::getInstance();
    for (int i = 0; i < kWindows; ++i) {
        CRenderYuv420p* view = views->GetLiveView(i);
        // The view is tested first, so without one the flag stays set and the frame is painted
        // once a view exists. The exchange reads and clears in one step, and a frame that arrives
        // after it waits for the next tick.
        if (view && m_frameReady[i].exchange(false, std::memory_order_relaxed))
            view->RequestRepaint();
    }
}

// Picks the windows to restart under the lock and sends the signals after releasing it. Only ended
// streams qualify; idle ones were stopped. A restart that leaves the window ended is counted again
// at the next tick, until the limit is reached.
void BL_LivePlayControl::onTimerReconn()
{
    std::vector<std::pair<int, int>> restarts;  // window, count
    quint64 nGeneration;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bHaveSet)
            return;
        nGeneration = m_nSetGeneration;
        for (int i = 0; i < kWindows; ++i) {
            Window_t& window = m_windows[i];
            if (window.nState != kZyStateEnded || window.bStoppedByUser || window.nRetry >= kMaxRetries)
                continue;
            ++window.nRetry;
            window.bReconnPending = true;
            // Ties the request to this set, so slot_LiveReConn ignores it if the set is replaced
            // while it waits in the queue.
            window.nReconnGeneration = nGeneration;
            restarts.emplace_back(i, window.nRetry);
        }
    }
    for (const auto& [index, nCount] : restarts) {
        emit sig_LiveReConn(index);
        LOG(INFO) << "onTimerReconn play: " << index << ", Times: " << nCount;
        // A receiver may have ended the set inside the emit.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nSetGeneration != nGeneration)
            return;
    }
}

// Carries out a restart that onTimerReconn marked, after checking that all its conditions still
// hold. The user may have stopped or restarted the window since the tick, and a call without a
// pending mark does nothing.
void BL_LivePlayControl::slot_LiveReConn(int nPlayId)
{
    if (!inRange(nPlayId))
        return;
    QString sIotId;
    int nStreamType;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Window_t& window = m_windows[nPlayId];
        const bool bDue = m_bHaveSet && window.bReconnPending && window.nReconnGeneration == m_nSetGeneration
                          && window.nState == kZyStateEnded && !window.bStoppedByUser && !window.sIotId.isEmpty();
        // Cleared whether or not the restart is due, so one tick leads to one restart at most.
        window.bReconnPending = false;
        if (!bDue)
            return;
        sIotId = window.sIotId;
        // Falls back to stream type 0 when no start has succeeded in this window yet.
        nStreamType = window.bHasStreamType ? window.nStreamType : 0;
    }
    StartPlayInWindow(nPlayId, sIotId, nStreamType);
}

// ---- snapshots and local recordings ---------------------------------------------------------

void BL_LivePlayControl::slot_LiveSnapShot(QString sIotId)
{
    // A device that is not playing gets no snapshot and no signal. For a playing one the result
    // code goes out together with the path, on failure too.
    const int index = playingWindow(sIotId);
    if (index < 0)
        return;
    const QString sPath = ConfigMgr::getInstance()->MakeSnapshotFilePath(sIotId);
    const int nResult = m_players[index]->snapshot(sPath.toUtf8().constData(), 0);
    emit sig_LiveSnapShotStatus(sIotId, nResult, sPath);
}

// Works as a switch: starts a recording, or ends the one that is running in the device's window.
void BL_LivePlayControl::slot_LiveRecorder(QString sIotId)
{
    if (!m_recordWatchTimer.isActive())
        m_recordWatchTimer.start(kRecordWatchMs);
    const int index = playingWindow(sIotId);
    if (index < 0) {
        // The page shows "recording" from its click on: it must hear that nothing is.
        emit sig_LiveRecordStatus(sIotId, kZyNotPlaying, QString(), 0);
        return;
    }
    bool bRecording;
    quint64 nStamp;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bRecording = m_windows[index].bRecording;
        // Taken before the recording starts, so a failure report is dropped if the window has
        // moved on to another session by the time it is delivered.
        nStamp = m_windows[index].nSession;
    }
    if (bRecording) {
        StopLiveRecord(index, sIotId);
        return;
    }
    const QString sPath = ConfigMgr::getInstance()->MakeRecordFilePath(sIotId);
    const int nResult = LocalRecording::Begin(LocalRecording::Of(m_players[index]), sPath);
    LOG(INFO) << "Live Record Start, code = " << nResult << ", " << sPath.toStdString();
    if (nResult != 0) {
        emitForSession(index, nStamp, [this, sIotId, nResult] { emit sig_LiveRecordStatus(sIotId, nResult, QString(), 0); });
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Window_t& window = m_windows[index];
    // Set only after the start succeeded, since finishRecording takes this flag as proof that
    // there is a file to close. The start time is read from the same clock that later measures the
    // length.
    window.bRecording = true;
    window.sRecordFile = sPath;
    window.nRecordStartMs = m_seams.monotonicMs();
}

// Applies the rule for too short recordings. Without a device id the report names the window's own
// device.
void BL_LivePlayControl::StopLiveRecord(int index, const QString& sIotId)
{
    finishRecording(index, true, sIotId, false);
}

void BL_LivePlayControl::StopAllLiveRecords()
{
    for (int i = 0; i < kWindows; ++i)
        StopLiveRecord(i);
}

void BL_LivePlayControl::onTimerRecordTimeout()
{
    const qint64 nNow = m_seams.monotonicMs();
    for (int i = 0; i < kWindows; ++i) {
        bool bDue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const Window_t& window = m_windows[i];
            // Decided under the lock, while the recording is ended after its release, because
            // finishRecording takes the same mutex itself.
            bDue = window.bRecording && m_players[i] && nNow - window.nRecordStartMs >= LocalRecording::kLongestMs;
        }
        // The rule for short recordings is switched off here, as this one has run to the longest
        // allowed length.
        if (bDue)
            finishRecording(i, false, QString(), true);
    }
}

// The single way a recording ends, be it by the user, a stopped stream, the time limit or the end
// of the set. A window that is not recording is left untouched, so callers need not check first.
void BL_LivePlayControl::finishRecording(int index, bool bShortRule, const QString& sIotId, bool bTimeout)
{
    if (!inRange(index))
        return;
    IZyLivePlayer* player;
    QString sFile;
    QString sDevice;
    qint64 nStartMs;
    quint64 nStamp;
    {
        // Tested and cleared in one step: whichever thread gets here first reports it.
        std::lock_guard<std::mutex> lock(m_mutex);
        Window_t& window = m_windows[index];
        player = m_players[index];
        if (window.sIotId.isEmpty() || !window.bRecording || !player)
            return;
        window.bRecording = false;
        sFile = window.sRecordFile;
        nStartMs = window.nRecordStartMs;
        sDevice = sIotId.isEmpty() ? window.sIotId : sIotId;
        nStamp = window.nSession;
    }
    // Runs without the lock, on values copied under it. The length is the difference of two clock
    // readings: begun at 10000 and ended at 14500 gives 4500 ms.
    const LocalRecording::Outcome_t outcome = LocalRecording::End(
        LocalRecording::Of(player), sFile, m_seams.monotonicMs() - nStartMs, bShortRule);
    if (bTimeout) {
        LOG(INFO) << "Record Timeout, auto stop, code=  " << outcome.nStopResult << ", " << sFile.toStdString();
    } else {
        LOG(INFO) << "Live Record Stop, code = " << outcome.nStopResult << ", " << sFile.toStdString();
        if (outcome.bRemovedShort)
            LOG(INFO) << "Live Record too short, Removed.";
    }
    // The stamp is the session at the moment the flag was cleared. slot_StopPlay raises the
    // session before it stops the player, so the report of a recording ended that way still
    // matches and goes out.
    emitForSession(index, nStamp, [this, sDevice, outcome] {
        emit sig_LiveRecordStatus(sDevice, outcome.nStatus, outcome.sFile, outcome.nDuration);
    });
}

// ---- sound and talk -----------------------------------------------------------------------------

void BL_LivePlayControl::muteAllExcept(int index, bool bMute)
{
    // All windows are muted first and then the chosen one is set, so at most one is audible.
    for (std::atomic<bool>& muted : m_muted)
        muted = true;
    m_muted[index] = bMute;
}

void BL_LivePlayControl::slot_LiveMute(QString sIotId)
{
    const int index = FindPlayNum(sIotId);
    if (!inRange(index))
        return;
    // Read before muteAllExcept, which overwrites it. Only the given device is announced, although
    // the other windows are muted as well.
    const bool bWasMuted = m_muted[index].load();
    muteAllExcept(index, !bWasMuted);
    emit sig_LiveMuteStatus(sIotId, !bWasMuted);
}

// Sets the given state where slot_LiveMute flips the current one.
void BL_LivePlayControl::slot_LiveMutePure(QString sIotId, bool mute)
{
    const int index = FindPlayNum(sIotId);
    if (!inRange(index))
        return;
    muteAllExcept(index, mute);
    emit sig_LiveMuteStatus(sIotId, mute);
}

// Reads the device's property record, changes this one flag and writes the whole record back.
void BL_LivePlayControl::setInterComFlag(const QString& sIotId, bool bTalking)
{
    IotModel* devices = IotModel::getInstance();
    Iot_DeviceProperty property = devices->GetPropertyById(sIotId);
    property.bInterCom = bTalking;
    devices->SetDeviceProperty(sIotId, property);
}

// The lock covers only reading the pointer. stopTalk is called outside it, because the intercom
// callbacks lock m_mutex to record their status.
void BL_LivePlayControl::stopAllTalks()
{
    for (int i = 0; i < kWindows; ++i) {
        IZyLiveIntercom* intercom;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            intercom = m_intercoms[i];
        }
        if (intercom)
            intercom->stopTalk();
    }
}

// Works as a switch, decided by the status the intercom last reported and not by the flag in the
// model. The device has to be playing.
void BL_LivePlayControl::slot_LiveInterCom(QString sIotId)
{
    const int index = playingWindow(sIotId);
    if (index < 0 || !m_intercoms[index])
        return;
    int nStatus;
    QString sWindowIotId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        nStatus = m_windows[index].nIntercomStatus;
        sWindowIotId = m_windows[index].sIotId;
    }
    if (nStatus <= kIntercomIdle) {
        // Sends the alarm command with operate 0 and shows the device as talking before the talk
        // is started; the flag is taken back below if the start fails.
        slot_OneKeyAlarm(sIotId, 0);
        setInterComFlag(sIotId, true);
        emit sig_refreshLiveBar(sIotId);
        if (!StartLiveInterCom(index, sIotId)) {
            // A talk that did not start must not show as talking.
            setInterComFlag(sIotId, false);
            emit sig_refreshLiveBar(sIotId);
        }
        // StartLiveInterCom has muted all windows, this one included, so its sound is opened again
        // here, whether or not the talk started.
        if (m_muted[index].load()) {
            m_muted[index] = false;
            emit sig_LiveMuteStatus(sIotId, false);
        }
        return;
    }
    const int nResult = m_intercoms[index]->stopTalk();
    if (nResult != 0) {
        emit sig_LiveInterComError(sWindowIotId, nResult, QStringLiteral("stop LiveInterCom fail."));
        LOG(INFO) << "stoptLiveInterCom fail, code: " << nResult;
    } else {
        LOG(INFO) << "stopLiveInterCom success, nIndex: " << index;
    }
    // Done even when the stop reported an error, so the bar no longer shows a talk. The stored
    // intercom status changes only when the intercom reports it.
    m_muted[index] = true;
    emit sig_LiveMuteStatus(sIotId, true);
    setInterComFlag(sIotId, false);
    emit sig_refreshLiveBar(sIotId);
}

bool BL_LivePlayControl::StartLiveInterCom(int index, const QString& sIotId)
{
    if (!inRange(index) || !m_intercoms[index])
        return false;
    for (std::atomic<bool>& muted : m_muted)
        muted = true;
    // One talk at a time: every intercom is stopped, this window's own too, before the new talk
    // starts.
    stopAllTalks();
    const int nResult = m_intercoms[index]->startTalk(sIotId.toUtf8().constData());
    if (nResult != 0) {
        emit sig_LiveInterComError(sIotId, nResult, QStringLiteral("start LiveInterCom fail."));
        LOG(INFO) << "startLiveInterCom fail, code: " << nResult << ", " << sIotId.toStdString();
        return false;
    }
    LOG(INFO) << "startLiveInterCom success, " << sIotId.toStdString();
    return true;
}

// Puts everything back to quiet when a device is selected: all windows are muted, and all talks
// and recordings end. The device's talk flag is cleared and its idle signals go out even if no
// window holds it; its stream type follows only if a start has succeeded there.
void BL_LivePlayControl::slot_SelLiveView(QString sIotId)
{
    for (std::atomic<bool>& muted : m_muted)
        muted = true;
    stopAllTalks();
    StopAllLiveRecords();
    setInterComFlag(sIotId, false);
    emit sig_refreshLiveBar(sIotId);
    emit sig_LiveMuteStatus(sIotId, true);
    emit sig_LiveInterComStatus(sIotId, kIntercomIdle);
    const int index = FindPlayNum(sIotId);
    if (!inRange(index))
        return;
    bool bHasStreamType;
    int nStreamType;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bHasStreamType = m_windows[index].bHasStreamType;
        nStreamType = m_windows[index].nStreamType;
    }
    if (bHasStreamType)
        emit sig_LiveStreamTypeStatus(sIotId, nStreamType);
}

// ---- intercom callbacks --------------------------------------------------------------------------

void BL_LivePlayControl::onRecorderStart(int index)
{
    LOG(INFO) << "LiveComInter[" << index << "] onRecorderStart";
    setIntercomStatus(index, kIntercomRecorderStarted);
}

void BL_LivePlayControl::onTalkReady(int index)
{
    LOG(INFO) << "onTalkReady[" << index << "] The other end is ready to start speaking now!";
    setIntercomStatus(index, kIntercomTalkReady);
}

void BL_LivePlayControl::onRecorderEnd(int index)
{
    LOG(INFO) << "LiveComInter[" << index << "] onRecorderEnd";
    setIntercomStatus(index, kIntercomIdle);
}

// Stores the status that slot_LiveInterCom reads to choose between starting and stopping. The
// signal is emitted directly on the calling thread, without a session check.
void BL_LivePlayControl::setIntercomStatus(int index, int nStatus)
{
    if (!inRange(index))
        return;
    QString sIotId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_windows[index].nIntercomStatus = nStatus;
        sIotId = m_windows[index].sIotId;
    }
    emit sig_LiveInterComStatus(sIotId, nStatus);
}

// Only reports the error. The stored status stays as it is until onRecorderEnd sets it to idle.
void BL_LivePlayControl::onIntercomError(ZyPlayerError error, int index)
{
    LOG(INFO) << "liveintercom[" << index << "] error: code=" << error.code << " subCode=" << error.subCode
              << " message=" << error.message;
    if (!inRange(index))
        return;
    QString sIotId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sIotId = m_windows[index].sIotId;
    }
    emit sig_LiveInterComError(sIotId, error.code, QString::fromStdString(error.message));
}

// ---- device actions through the cloud -------------------------------------------------------------

void BL_LivePlayControl::sendDeviceAction(const char* path, const QJsonObject& params, const char* answerText,
                                          const char* failureText)
{
    IParvex* client = ParvexMgr::getInstance()->getClient();
    // Copied into strings that the completions own, since they run after this method has returned.
    // They capture nothing of the controller and so need no link to it.
    const std::string sAnswerText = answerText;
    const std::string sFailureText = failureText;
    client->post(
        makeGatewayRequest(client, path, kDeviceActionApiVer, params),
        [sFailureText](const IotRequest*, const IotException* failure) {
            LOG(INFO) << sFailureText << ", code=" << failure->code << " message=" << failure->message;
        },
        [sAnswerText, sFailureText](const IotRequest*, const IotResponse* response) {
            // A refusal by the cloud arrives here as a normal response with a code other than 200;
            // the first completion handles requests that failed without one.
            if (response->code != kCodeSuccess)
                LOG(INFO) << sFailureText << ", code=" << response->code << " message=" << response->message;
            else
                LOG(INFO) << sAnswerText << compact(response->data);
        });
}

void BL_LivePlayControl::slot_PTZControl(bool bStart, QString sIotId, int actionType, int nSpeed)
{
    LOG(INFO) << "PTZControl: " << sIotId.toStdString() << ", actionType: " << actionType << ", nSpeed: " << nSpeed;
    // Commands to move the camera go out only while its picture is playing in some window.
    if (playingWindow(sIotId) < 0)
        return;
    if (bStart) {
        startPTZAction(sIotId, actionType, nSpeed);
    } else {
        LOG(INFO) << "stopPTZAction";
        stopPTZAction(sIotId);
    }
}

void BL_LivePlayControl::startPTZAction(const QString& sIotId, int actionType, int nSpeed)
{
    if (playingWindow(sIotId) < 0)
        return;
    sendDeviceAction(kServiceInvokePath,
                     QJsonObject{{"iotId", sIotId},
                                 {"identifier", "StartPTZAction"},
                                 {"args", QJsonObject{{"ActionType", actionType}, {"Speed", nSpeed}}}},
                     "startPTZAction resp: ", "startPTZAction failed");
}

void BL_LivePlayControl::stopPTZAction(const QString& sIotId)
{
    if (playingWindow(sIotId) < 0)
        return;
    sendDeviceAction(kServiceInvokePath,
                     QJsonObject{{"iotId", sIotId}, {"identifier", "StopPTZAction"}, {"args", QJsonObject()}},
                     "stopPTZAction resp: ", "stopPTZAction failed");
}

void BL_LivePlayControl::slot_PTZCalibrate(QString sIotId)
{
    LOG(INFO) << "PTZCalibrate : " << sIotId.toStdString();
    if (playingWindow(sIotId) < 0)
        return;
    sendDeviceAction(kServiceInvokePath,
                     QJsonObject{{"iotId", sIotId}, {"identifier", "PTZCalibrate"}, {"args", QJsonObject()}},
                     "PTZCalibrate resp: ", "PTZCalibrate failed");
}

// Needs only a window that holds the device, in whatever state. The model is not changed here;
// slot_PtzSpeed_Status writes the speed when the device reports it.
void BL_LivePlayControl::slot_SetPtzSpeed(QString sIotId, int nSpeed)
{
    if (!inRange(FindPlayNum(sIotId)))
        return;
    sendDeviceAction(kPropertiesSetPath, QJsonObject{{"iotId", sIotId}, {"items", QJsonObject{{"PtzSpeed", nSpeed}}}},
                     "SetPtzSpeed resp: ", "SetPtzSpeed failed");
}

// Needs a playing window for the device. For a channel with parent R the command is addressed to
// R, while a device without a parent gets it itself.
void BL_LivePlayControl::slot_OneKeyAlarm(QString sIotId, int operate)
{
    if (playingWindow(sIotId) < 0)
        return;
    LOG(INFO) << "OneKeyAlarm " << "sIotId = " << sIotId.toStdString() << " operate = " << operate;
    const Iot_DeviceInfo info = IotModel::getInstance()->GetDeviceInfo(sIotId);
    // A recorder's channel sounds the alarm on its recorder.
    const QString sTarget = info.sParentIotId.isEmpty() ? info.sIotId : info.sParentIotId;
    sendDeviceAction(kServiceInvokePath,
                     QJsonObject{{"iotId", sTarget},
                                 {"identifier", "oneKeyAlarm"},
                                 {"args", QJsonObject{{"operate", operate}}}},
                     "OneKeyAlarm resp: ", "OneKeyAlarm failed");
}

void BL_LivePlayControl::slot_OneClickMasking(QString sIotId)
{
    // Asks for the opposite of the stored value: 1 becomes 0, and anything else becomes 1.
    const int nValue = IotModel::getInstance()->GetOneClickMasking(sIotId) != 1 ? 1 : 0;
    quint64 nGeneration;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        nGeneration = m_nSetGeneration;
    }
    IParvex* client = ParvexMgr::getInstance()->getClient();
    const IotRequest request = makeGatewayRequest(
        client, kPropertiesSetPath, kDeviceActionApiVer,
        QJsonObject{{"iotId", sIotId}, {"items", QJsonObject{{"OneClickMasking", nValue}}}});
    // The answer may outlive the controller, so the completion holds a copy of the link and not
    // the controller itself.
    std::shared_ptr<Link> link = m_link;
    client->post(
        request,
        [](const IotRequest*, const IotException* failure) {
            LOG(INFO) << "OneClickMasking failed, code=" << failure->code << " message=" << failure->message;
        },
        [link, sIotId, nValue, nGeneration](const IotRequest*, const IotResponse* response) {
            if (response->code != kCodeSuccess) {
                LOG(INFO) << "OneClickMasking failed, code=" << response->code << " message=" << response->message;
                return;
            }
            LOG(INFO) << "OneClickMasking resp: " << compact(response->data);
            // Held while the model is updated and the signal sent. Without an owner the answer is
            // only logged.
            const Link::Held owner = link->hold();
            if (!owner)
                return;
            {
                std::lock_guard<std::mutex> lock(owner->m_mutex);
                // An answer to a request made under an earlier set of players, for example before
                // a new sign-in, must not change the model.
                if (owner->m_nSetGeneration != nGeneration)
                    return;
            }
            // The value this request asked for: several toggles may be on the way at once.
            IotModel::getInstance()->SetOneClickMasking(sIotId, nValue);
            emit owner->sig_OneClickMaskingStatus(sIotId, nValue, 0);
        });
}

// ---- relays of device pushes ---------------------------------------------------------------------

void BL_LivePlayControl::slot_PTZ_Status(QString sIotId, int ptzStatus, qlonglong nTime)
{
    // The model is updated before the signal, so a receiver that reads it finds the new value. The
    // speed and connection-count relays keep the same order.
    IotModel::getInstance()->SetPtzStatus(sIotId, ptzStatus);
    emit sig_PTZ_Status(sIotId, ptzStatus, nTime);
}

void BL_LivePlayControl::slot_PtzSpeed_Status(QString sIotId, int ptzSpeed, qlonglong nTime)
{
    IotModel::getInstance()->SetPtzSpeed(sIotId, ptzSpeed);
    emit sig_Ptz_Speed_Status(sIotId, ptzSpeed, nTime);
}

void BL_LivePlayControl::slot_RemainConnNum(QString sIotId, int nRemainConnNum, qlonglong nTime)
{
    IotModel::getInstance()->SetRemainConnNum(sIotId, nRemainConnNum);
    emit sig_RemainConnNumStatus(sIotId, nRemainConnNum, nTime);
}

void BL_LivePlayControl::slot_OneClickMaskingStatus(QString sIotId, int nOneClickMasking, qlonglong nTime)
{
    // A push that repeats the stored value is dropped, so a change already entered by the answer
    // to slot_OneClickMasking is not announced twice. Here the signal precedes the model update,
    // so receivers should use the value it carries.
    if (nOneClickMasking == IotModel::getInstance()->GetOneClickMasking(sIotId))
        return;
    emit sig_OneClickMaskingStatus(sIotId, nOneClickMasking, nTime);
    IotModel::getInstance()->SetOneClickMasking(sIotId, nOneClickMasking);
}
