#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FrameRing.h"
#include "MediaConfig.h"
#include "PlaybackSession.h"
#include "Recorder.h"

namespace zymedia {

// What live and recorded players share: the current session and the ones that still wind
// down, state, pictures, recording and snapshots. Every method may be called from any
// thread, also from inside a callback of its own sessions; the destructor not from one.
class PlayerCore final : public SessionOwner {
public:
    explicit PlayerCore(bool live);
    ~PlayerCore() override;
    PlayerCore(const PlayerCore&) = delete;
    PlayerCore& operator=(const PlayerCore&) = delete;

    void setCallback(IZyPlayerCallback* callback, int index);
    void setExternalRender(bool video, bool audio, IZyPlayerExternalRenderCallback* callback, int index);
    void setSource(const SourceSpec& source);

    int start();
    int stop();
    // Waits for the threads of stopped sessions (not for one the caller runs on).
    void finishStop();
    void setPaused(bool paused);
    int setSpeed(float speed);
    int seekTo(int positionMs);

    int state() const;
    int videoWidth() const;
    int videoHeight() const;
    int connectType() const;
    int snapshot(const char* path);
    int startRecord(const char* path);
    int stopRecord();
    int recordDuration() const;
    int getVideoFrame(ZyYuvFrame* frame);
    void releaseVideoFrame();
    std::string statistics() const;

    FrameRing& frames() override { return m_frames; }
    Recorder& recorder() override { return m_recorder; }
    bool sessionState(const PlaybackSession* session, int state) override;
    void sessionVideoSize(const PlaybackSession* session, int width, int height) override;

private:
    std::shared_ptr<PlaybackSession> current() const;
    void reap(bool all);

    const bool m_live;
    mutable std::mutex m_mutex;  // guards the members up to m_nextId
    CallbackTargets m_targets;
    SourceSpec m_source;
    int m_state = kZyStateIdle;
    int m_width = 0;
    int m_height = 0;
    std::shared_ptr<PlaybackSession> m_session;
    std::vector<std::shared_ptr<PlaybackSession>> m_retired;
    uint64_t m_nextId = 1;

    FrameRing m_frames;
    Recorder m_recorder;
};

}  // namespace zymedia
