#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "AudioPump.h"
#include "CallbackGate.h"
#include "MediaClock.h"
#include "Recorder.h"
#include "zymedia/ZyMedia.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace zymedia {

class FrameRing;
class PlaybackSession;

// Whom a session reports to.
struct CallbackTargets {
    IZyPlayerCallback* player = nullptr;
    int playerIndex = 0;
    IZyPlayerExternalRenderCallback* render = nullptr;
    int renderIndex = 0;
    bool video = false;
    bool audio = false;
};

// What a session shares with its player: the picture ring, the recorder and the player's
// state, which a session may only change while it is the player's current one.
class SessionOwner {
public:
    virtual ~SessionOwner() = default;
    virtual FrameRing& frames() = 0;
    virtual Recorder& recorder() = 0;
    virtual bool sessionState(const PlaybackSession* session, int state) = 0;
    virtual void sessionVideoSize(const PlaybackSession* session, int width, int height) = 0;
};

struct SessionSpec {
    uint64_t id = 0;
    bool live = true;
    std::string url;
    int64_t startMs = 0;
    CallbackTargets targets;
    ZyMediaConfig config;
    std::chrono::steady_clock::time_point startedAt;
};

// One start-to-stop run of a player: a decoder thread that reads, decodes and paces the
// pictures, and a sound thread (AudioPump). Control calls come from any thread; callbacks
// go through the session's gate, so none follows a stop.
class PlaybackSession final : public AudioPump::Sink {
public:
    PlaybackSession(SessionOwner& owner, SessionSpec spec);
    ~PlaybackSession() override;
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    void launch();
    // Asks both threads to end; they leave any network wait within a poll interval.
    void cancel();
    // Waits for both threads; never from one of them (see ownsThisThread).
    void join();
    bool ownsThisThread() const;
    bool finished() const { return m_finished.load(); }
    uint64_t id() const { return m_spec.id; }
    CallbackGate& gate() { return m_gate; }

    void seek(int64_t positionMs);
    void setPaused(bool paused);
    void setSpeed(double speed);
    // The session's streams once it has opened them (valid while the session lives).
    bool streamParams(StreamParams* params) const;
    std::string statistics() const;

    void emitState(int state);

private:
    template <class F>
    void emitPlayer(F&& f)
    {
        if (m_spec.targets.player)
            m_gate.run([&] { f(m_spec.targets.player, m_spec.targets.playerIndex); });
    }
    template <class F>
    void emitRender(F&& f)
    {
        if (m_spec.targets.render)
            m_gate.run([&] { f(m_spec.targets.render, m_spec.targets.renderIndex); });
    }

    void run();
    bool openInput();
    bool openDecoder(int streamIndex, AVCodecContext** context);
    void publishStreams();
    void readLoop();
    bool handleVideo(const AVPacket* packet);
    void handleAudio(const AVPacket* packet);
    void convertAudio(const AVFrame* frame);
    void present(const AVFrame* frame);
    bool copyPicture(const AVFrame* frame, uint8_t* out);
    bool waitDue(int64_t ms);
    bool seekPending();
    void applySeek();
    bool drainAndComplete();
    void fail(int code, int subCode, const std::string& message);
    void reportOpenFailure(int error);
    int64_t toMs(int64_t ts, int streamIndex) const;
    void setDeadline(int ms);
    void closeAll();
    static int interrupted(void* opaque);

    void audioHeader(int sampleRate, int channels) override;
    void audioData(const uint8_t* data, int length, int64_t ms) override;

    SessionOwner& m_owner;
    const SessionSpec m_spec;
    CallbackGate m_gate;
    MediaClock m_clock;
    std::unique_ptr<AudioPump> m_pump;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int64_t> m_deadlineNs{0};
    std::atomic<bool> m_timedOut{false};
    std::atomic<bool> m_audioOn{true};

    // Guards the control requests and the published stream details.
    mutable std::mutex m_controlMutex;
    std::condition_variable m_wake;
    bool m_seekPending = false;
    int64_t m_seekTarget = 0;
    double m_speed = 1.0;
    bool m_paramsReady = false;
    AVCodecParameters* m_videoParams = nullptr;
    AVCodecParameters* m_audioParams = nullptr;
    AVRational m_videoTimeBase{1, 1000};
    AVRational m_audioTimeBase{1, 1000};
    std::string m_codecText;

    // Decoder thread only.
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    SwrContext* m_swr = nullptr;
    SwsContext* m_sws = nullptr;
    AVFrame* m_frame = nullptr;
    AVFrame* m_converted = nullptr;
    AVPacket* m_packet = nullptr;
    int m_swrRate = 0;
    int m_swrChannels = 0;
    int m_swrFormat = -1;
    int64_t m_originMs = INT64_MIN;
    int64_t m_skipUntilMs = -1;
    int64_t m_lastVideoMs = 0;
    bool m_seekLanded = false;
    bool m_firstShown = false;
    int m_width = 0;
    int m_height = 0;

    std::atomic<int64_t> m_framesShown{0};
    std::atomic<int64_t> m_framesDropped{0};
    std::atomic<int64_t> m_bytesRead{0};
    std::atomic<int64_t> m_firstShownNs{0};
};

}  // namespace zymedia
