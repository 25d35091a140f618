/*
 * Runs a player as a series of sessions, with at most one current at a time. start installs a
 * fresh session, while stop, or a start that overtakes another, moves the old one to the retired
 * list, cancels it and closes its gate; reap joins its threads later. Sessions report back through
 * sessionState and sessionVideoSize, which take m_mutex and ignore a session that is no longer
 * current. For that reason m_mutex is released before anything is called on a session or on the
 * user's callback.
 */
#include "PlayerCore.h"

#include "JpegWriter.h"
#include "MediaLog.h"
#include "Retired.h"

namespace zymedia {

PlayerCore::PlayerCore(bool live) : m_live(live)
{
    installFfmpegLog();
}

PlayerCore::~PlayerCore()
{
    // The order matters: stop retires the current session, reap joins the retired ones, and the
    // recorder closes last because decoder threads write to it until they end.
    stop();
    reap(true);
    m_recorder.stop();
}

void PlayerCore::setCallback(IZyPlayerCallback* callback, int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_targets.player = callback;
    m_targets.playerIndex = index;
}

void PlayerCore::setExternalRender(bool video, bool audio, IZyPlayerExternalRenderCallback* callback, int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_targets.render = callback;
    m_targets.renderIndex = index;
    m_targets.video = video;
    m_targets.audio = audio;
}

void PlayerCore::setSource(const SourceSpec& source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_source = source;
}

int PlayerCore::start()
{
    // Collects sessions retired earlier without insisting on all of them. The one that the next
    // stop retires stays listed until a later reap.
    reap(false);
    stop();
    SessionSpec spec;
    spec.config = currentConfig();
    spec.live = m_live;
    SourceSpec source;
    {
        // The session gets copies, so a source or callback set from here on applies to the next
        // start only.
        std::lock_guard<std::mutex> lock(m_mutex);
        source = m_source;
        spec.targets = m_targets;
        spec.id = m_nextId++;
    }
    int result = kZyOk;
    // When no URL can be built, the previous session has already been stopped and no new one is
    // installed.
    spec.url = buildUrl(source, spec.config, &result);
    if (result != kZyOk)
        return result;
    spec.startMs = source.startMs;
    spec.startedAt = std::chrono::steady_clock::now();
    auto session = std::make_shared<PlaybackSession>(*this, std::move(spec));
    m_frames.clear();
    std::shared_ptr<PlaybackSession> overtaken;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A start on another thread may have installed its session since our stop: it is
        // retired like a stopped one, so its callbacks end here and finishStop joins it.
        overtaken = std::move(m_session);
        if (overtaken)
            m_retired.push_back(overtaken);
        // Session and state change under one lock, so seekTo and startRecord accept calls from
        // this point, even before launch.
        m_session = session;
        m_state = kZyStateBuffering;
        m_width = m_height = 0;
    }
    if (overtaken) {
        overtaken->cancel();
        overtaken->gate().close();
    }
    // Reported before start returns, so the caller sees the session as under way at once.
    session->emitState(kZyStateBuffering);
    session->launch();
    return kZyOk;
}

int PlayerCore::stop()
{
    std::shared_ptr<PlaybackSession> session;
    CallbackTargets targets;
    int previous;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        previous = m_state;
        session = std::move(m_session);
        m_session.reset();
        m_state = kZyStateIdle;
        // Idle goes to the callback registered now, which may differ from the one the session was
        // started with.
        targets = m_targets;
        if (session)
            m_retired.push_back(session);
    }
    if (session) {
        session->cancel();
        session->gate().close();
    }
    // Called directly on the caller's thread, since the session's gate is closed by now. A second
    // stop finds the state idle and reports nothing.
    if (previous != kZyStateIdle && targets.player)
        targets.player->onPlayerStateChange(kZyStateIdle, targets.playerIndex);
    return kZyOk;
}

void PlayerCore::finishStop()
{
    reap(true);
}

// Callers must not hold m_mutex: a session that is winding down may still need it in sessionState
// before its thread can end.
void PlayerCore::reap(bool all)
{
    for (auto& session : takeJoinable(m_mutex, m_retired, all))
        session->join();
}

// The returned shared pointer keeps the session alive for the caller even if another thread stops
// it meanwhile. It is null after a stop.
std::shared_ptr<PlaybackSession> PlayerCore::current() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_session;
}

void PlayerCore::setPaused(bool paused)
{
    if (auto session = current())
        session->setPaused(paused);
}

// The range test is negated so that NaN, which fails every comparison, is refused too. The speed
// belongs to the session, and a new one begins at 1.0 again.
int PlayerCore::setSpeed(float speed)
{
    // From 1/8 to 16 times normal speed, the range the playback page offers.
    if (!(speed >= 0.125f && speed <= 16.0f))
        return kZyBadArgument;
    auto session = current();
    if (!session)
        return kZyNotPlaying;
    session->setSpeed(speed);
    return kZyOk;
}

int PlayerCore::seekTo(int positionMs)
{
    if (positionMs < 0)
        return kZyBadArgument;
    std::shared_ptr<PlaybackSession> session;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Buffering and playing occur only while m_session is set, because both change together
        // under the lock; the pointer therefore needs no null check below.
        if (m_state != kZyStateBuffering && m_state != kZyStatePlaying)
            return kZyNotPlaying;
        session = m_session;
    }
    session->seek(positionMs);
    return kZyOk;
}

int PlayerCore::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

int PlayerCore::videoWidth() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_width;
}

int PlayerCore::videoHeight() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_height;
}

int PlayerCore::connectType() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state == kZyStateBuffering || m_state == kZyStatePlaying ? 2 : -1;
}

int PlayerCore::snapshot(const char* path)
{
    if (!path || !*path)
        return kZyBadArgument;
    std::vector<uint8_t> picture;
    int width = 0;
    int height = 0;
    if (!m_frames.copyNewest(&picture, &width, &height))
        return kZyNoFrame;
    return writeJpeg(path, picture.data(), width, height);
}

int PlayerCore::startRecord(const char* path)
{
    if (!path || !*path)
        return kZyBadArgument;
    std::shared_ptr<PlaybackSession> session;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state != kZyStateBuffering && m_state != kZyStatePlaying)
            return kZyNotPlaying;
        session = m_session;
    }
    StreamParams params;
    // The parameters point into the session, which the local shared pointer keeps alive until the
    // recorder has copied them.
    bool known = session->streamParams(&params);
    return m_recorder.start(path, session->id(), known ? &params : nullptr);
}

int PlayerCore::stopRecord()
{
    return m_recorder.stop();
}

int PlayerCore::recordDuration() const
{
    return m_recorder.durationMs();
}

int PlayerCore::getVideoFrame(ZyYuvFrame* frame)
{
    if (!frame)
        return kZyBadArgument;
    return m_frames.acquire(frame) ? kZyOk : kZyNoFrame;
}

void PlayerCore::releaseVideoFrame()
{
    m_frames.release();
}

std::string PlayerCore::statistics() const
{
    auto session = current();
    return session ? session->statistics() : std::string("idle");
}

// Returns whether the state was taken. A late report from a stopped session gets false and cannot
// overwrite the idle state that stop has set.
bool PlayerCore::sessionState(const PlaybackSession* session, int state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_session.get() != session)
        return false;
    m_state = state;
    return true;
}

void PlayerCore::sessionVideoSize(const PlaybackSession* session, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_session.get() != session)
        return;
    m_width = width;
    m_height = height;
}

}  // namespace zymedia
