#pragma once

// One recorded player of a play controller with its sound output, and what the controller
// keeps of it for its callbacks: the frame-ready and mute flags, the announced sound format
// and a session number that tells the results of a stopped session from a later one's.
//
// Made and ended on the GUI thread. The player and output entries are written there only
// while the player runs no session (before its first start, after its sessions are
// joined), so the media library's threads read them without a lock. Flags, session number
// and sound may be used from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include <QtGlobal>

#include "MediaRecords.h"

class AudioPlay;
class IZyPlayerCallback;
class IZyPlayerExternalRenderCallback;
class IZyVodPlayer;
class QObject;

// What the recorded-playback controllers make their players with and how they read the
// time: zymedia's factories and the monotonic clock, unless a test puts in its own.
struct VodMediaSeams_t {
    std::function<IZyVodPlayer*()> createPlayer;
    std::function<void(IZyVodPlayer**)> destroyPlayer;
    std::function<qint64()> monotonicMs;

    static VodMediaSeams_t Zymedia();
};

class VodPlayerSlot final {
public:
    VodPlayerSlot() = default;
    VodPlayerSlot(const VodPlayerSlot&) = delete;
    VodPlayerSlot& operator=(const VodPlayerSlot&) = delete;

    // Makes the player, registered with both callbacks under the index, and its output;
    // muted. GUI thread.
    void Create(const VodMediaSeams_t& seams, IZyPlayerCallback* events, IZyPlayerExternalRenderCallback* render,
                int index);
    // Stops and frees the player and its output and starts a new session; muted again.
    // Nothing without a player. GUI thread.
    void Destroy(const VodMediaSeams_t& seams);

    IZyVodPlayer* Player() const { return m_player; }
    // What a view binds to: the entry itself, which Destroy empties.
    IZyVodPlayer** PlayerEntry() { return &m_player; }

    // Stops the player unless it is idle and joins its ended sessions, also one that
    // stopped itself; what follows is a new session. Without a player: nothing.
    void Stop();
    quint64 Session() const { return m_nSession.load(); }

    void SetMuted(bool bMuted) { m_bMuted.store(bMuted); }
    void MarkFrame() { m_bFrameReady.store(true, std::memory_order_relaxed); }
    // Whether a frame came since the last call.
    bool TakeFrame() { return m_bFrameReady.exchange(false, std::memory_order_relaxed); }

    // The audio header: the output restarts in the announced format. Without an output:
    // nothing.
    void StartSound(int bitsPerSample, int samplesPerSec, int channels);
    // Audio data: written unless muted. False without an output.
    bool WriteSound(const uint8_t* data, int length);

private:
    IZyVodPlayer* m_player = nullptr;
    AudioPlay* m_audio = nullptr;
    std::atomic<bool> m_bFrameReady{false};
    std::atomic<bool> m_bMuted{true};
    std::atomic<quint64> m_nSession{0};
    std::mutex m_formatMutex;  // guards m_format
    AudioFormat_t m_format;
};

// Runs fn on the context's thread, after what was posted there before, unless the slot has
// begun another session by then (it was stopped or given a new source). Any thread.
void PostForSession(QObject* context, const VodPlayerSlot& slot, quint64 nSession, std::function<void()> fn);
