#pragma once

// The sound of one player on the default output device, pushed into a half-second output
// buffer. The owning play controller restarts it (Stop, Start) at every audio header and
// feeds it every buffer while the player is not muted; muting is the controller's, by not
// calling SendAudioFrame.
//
// Threads: made and deleted on the GUI thread; Start, Stop and SendAudioFrame may be called
// from any thread (the media library's callback threads) and serialise on one mutex, so an
// output is never replaced or stopped under a write. The outputs themselves live on one
// audio thread shared by every AudioPlay: Start and Stop wait there for their output steps
// (never on the GUI thread, which may be waiting for the calling library thread), while
// writes go straight into the output's device on the caller's thread. The audio thread
// ends with the application; after that Start fails and nothing waits for it.

#include <mutex>

#include <QAudio>
#include <QObject>
#include <QScopedPointer>

#include "MediaRecords.h"

class QAudioOutput;
class QIODevice;

class AudioPlay final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AudioPlay)

public:
    AudioPlay();
    ~AudioPlay() override;

    // Opens a new output for the format (the previous one is deleted); false, and the
    // previous output kept, when the default device does not take the format.
    bool Start(const AudioFormat_t& format);
    // Stops the running output; false when none was started.
    bool Stop();
    // Writes the whole buffer, waiting (by yielding) at most 100 ms for room; false when
    // it could not, the rest of the buffer then being dropped. The format is not used.
    bool SendAudioFrame(const char* data, int length, const AudioFormat_t& format);

    // Half a second of sound in bytes: (sample size / 8) x channels x rate x 0.5.
    static int BufferBytes(const AudioFormat_t& format);

public slots:
    void handleStateChanged(QAudio::State state);

private:
    friend class AudioThread;
    // The steps of Stop once started; mutex held.
    void stopLocked();
    // The audio thread is ending: the output goes with it. On that thread, mutex held.
    void dropOutputLocked();

    QIODevice* m_pDevice = nullptr;
    QScopedPointer<QAudioOutput> m_pOutput;
    bool m_bStarted = false;
    std::mutex m_mutex;
    const int m_nWriteTimeoutMs = 100;
};
