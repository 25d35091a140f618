#include "AudioPlay.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QThread>

#include <glog/logging.h>

// The one thread on which every audio output lives. It starts with the first AudioPlay
// and ends with the application: its routine, run by the application's destructor, drops
// every output still open and stops the thread, after which nothing waits for it again.
class AudioThread final {
public:
    static AudioThread& instance()
    {
        static AudioThread* const thread = new AudioThread;
        return *thread;
    }

    void add(AudioPlay* play)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_state == State::Idle)
                startLocked();
        }
        std::lock_guard<std::mutex> lock(m_playsMutex);
        m_plays.insert(play);
    }

    void remove(AudioPlay* play)
    {
        std::lock_guard<std::mutex> lock(m_playsMutex);
        m_plays.erase(play);
    }

    // Runs the work on the audio thread and waits for it; false, without running it, once
    // the thread has ended.
    bool run(const std::function<void()>& work)
    {
        QObject* context = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_state != State::Running)
                return false;
            if (QThread::currentThread() == m_pThread) {
                context = nullptr;
            } else {
                context = m_pContext;
                ++m_nCalls;
            }
        }
        if (!context) {
            work();
            return true;
        }
        // The hand-over both ways goes through a standard mutex rather than a blocking
        // queued call, whose semaphore lies inside Qt: so the thread sanitizer sees that what
        // the caller wrote comes before the work and what the work wrote (the new output, the
        // flags) before the caller reads it again.
        std::mutex handOver;
        std::condition_variable finished;
        bool bDone = false;
        std::unique_lock<std::mutex> waiting(handOver);
        QMetaObject::invokeMethod(
            context,
            [&] {
                std::lock_guard<std::mutex> running(handOver);
                work();
                bDone = true;
                // Under the lock: the caller's locals live until it has taken it back.
                finished.notify_all();
            },
            Qt::QueuedConnection);
        finished.wait(waiting, [&] { return bDone; });
        waiting.unlock();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_nCalls;
        }
        m_callsDone.notify_all();
        return true;
    }

private:
    enum class State { Idle, Running, Ended };

    AudioThread() = default;

    void startLocked()
    {
        m_pThread = new QThread;
        m_pThread->setObjectName(QStringLiteral("audio"));
        m_pContext = new QObject;
        m_pContext->moveToThread(m_pThread);
        m_pThread->start();
        m_state = State::Running;
        qAddPostRoutine(&AudioThread::endAtAppExit);
    }

    static void endAtAppExit() { instance().end(); }

    void end()
    {
        {
            std::lock_guard<std::mutex> lock(m_playsMutex);
            for (AudioPlay* play : m_plays) {
                std::lock_guard<std::mutex> playLock(play->m_mutex);
                run([play] { play->dropOutputLocked(); });
            }
        }
        QThread* thread = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_state = State::Ended;
            m_callsDone.wait(lock, [this] { return m_nCalls == 0; });
            thread = m_pThread;
        }
        thread->quit();
        thread->wait();
        delete m_pContext;
        m_pContext = nullptr;
    }

    std::mutex m_mutex;  // guards the state, the call count and the thread's objects
    std::condition_variable m_callsDone;
    State m_state = State::Idle;
    int m_nCalls = 0;
    QThread* m_pThread = nullptr;  // kept after it ended, so no new thread is made
    QObject* m_pContext = nullptr;

    std::mutex m_playsMutex;  // taken before any AudioPlay's own mutex
    std::set<AudioPlay*> m_plays;
};

AudioPlay::AudioPlay()
{
    AudioThread::instance().add(this);
}

AudioPlay::~AudioPlay()
{
    AudioThread::instance().remove(this);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStarted)
        stopLocked();
    // An output is deleted on the thread it lives on; once that has ended there is none.
    QAudioOutput* output = m_pOutput.take();
    if (output && !AudioThread::instance().run([output] { delete output; }))
        delete output;
}

int AudioPlay::BufferBytes(const AudioFormat_t& format)
{
    return static_cast<int>(static_cast<double>(format.sampleSize / 8) * format.channels * format.sampleRate * 0.5);
}

bool AudioPlay::Start(const AudioFormat_t& format)
{
    LOG(INFO) << "AudioPlay::Start";
    QAudioFormat audioFormat;
    audioFormat.setSampleRate(format.sampleRate);
    audioFormat.setChannelCount(format.channels);
    audioFormat.setSampleSize(format.sampleSize);
    audioFormat.setCodec(QStringLiteral("audio/pcm"));
    audioFormat.setByteOrder(QAudioFormat::LittleEndian);
    audioFormat.setSampleType(QAudioFormat::SignedInt);

    std::lock_guard<std::mutex> lock(m_mutex);
    bool bStarted = false;
    const bool bRan = AudioThread::instance().run([&] {
        const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
        if (!device.isFormatSupported(audioFormat)) {
            LOG(ERROR) << "default format not supported try to use nearest";
            return;
        }
        auto* output = new QAudioOutput(device, audioFormat);
        m_pOutput.reset(output);
        output->setBufferSize(BufferBytes(format));
        connect(output, &QAudioOutput::stateChanged, this, &AudioPlay::handleStateChanged);
        m_pDevice = output->start();
        m_bStarted = true;
        bStarted = true;
    });
    if (!bRan)
        LOG(WARNING) << "AudioPlay::Start: the audio thread has ended with the application";
    return bStarted;
}

bool AudioPlay::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bStarted)
        return false;
    stopLocked();
    return true;
}

void AudioPlay::stopLocked()
{
    m_bStarted = false;
    LOG(INFO) << "AudioPlay::Stop, after generator stop";
    if (m_pOutput) {
        QAudioOutput* output = m_pOutput.data();
        AudioThread::instance().run([output] { output->stop(); });
        LOG(INFO) << "AudioPlay::Stop, after audio_output stop";
        QObject::disconnect(output, nullptr, this, nullptr);
    }
    LOG(INFO) << "AudioPlay::Stop, after audio_output disconnect";
}

bool AudioPlay::SendAudioFrame(const char* data, int length, const AudioFormat_t& format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!data || length <= 0) {
        LOG(WARNING) << "SendAudioFrame Invalid audio frame data";
        return false;
    }
    if (!m_pOutput || !m_pDevice) {
        LOG(WARNING) << "SendAudioFrame Audio output not initialized";
        return false;
    }
    const QAudio::State state = m_pOutput->state();
    if (state != QAudio::ActiveState && state != QAudio::IdleState) {
        LOG(WARNING) << "SendAudioFrame Audio output in invalid state: " << state;
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    const char* pNext = data;
    qint64 nRemaining = length;
    while (timer.elapsed() <= m_nWriteTimeoutMs) {
        const qint64 nFree = m_pOutput->bytesFree();
        if (nFree > 0) {
            const qint64 nChunk = std::min(nFree, nRemaining);
            const qint64 nWritten = m_pDevice->write(pNext, nChunk);
            if (nWritten != nChunk) {
                LOG(WARNING) << "SendAudioFrame Audio write incomplete: requested = " << nChunk
                             << ", actual= " << nWritten;
                if (nWritten > 0)
                    nRemaining -= nWritten;
                break;
            }
            pNext += nChunk;
            nRemaining -= nChunk;
        } else if (m_pOutput->error() != QAudio::NoError) {
            LOG(WARNING) << "SendAudioFrame Audio device error: " << m_pOutput->error();
            break;
        } else {
            // Spinning, not sleeping: room appears within a few milliseconds of playback.
            QThread::yieldCurrentThread();
        }
        if (nRemaining <= 0)
            return true;
    }
    if (nRemaining <= 0)
        return true;
    LOG(WARNING) << "SendAudioFrame Audio frame partially written: " << (length - nRemaining) << "/" << length
                 << " bytes";
    return false;
}

void AudioPlay::handleStateChanged(QAudio::State state)
{
    LOG(INFO) << "AudioPlay state = " << state;
}

void AudioPlay::dropOutputLocked()
{
    if (m_pOutput) {
        m_pOutput->stop();
        QObject::disconnect(m_pOutput.data(), nullptr, this, nullptr);
    }
    m_pOutput.reset();
    m_pDevice = nullptr;
    m_bStarted = false;
}
