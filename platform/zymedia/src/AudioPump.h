#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zymedia {

class MediaClock;

// Hands a session's decoded sound out in 40 ms chunks of 16-bit PCM at their time on the
// session's clock, from a thread of its own: the decoder only queues (never waits), and a
// slow sink only loses its own oldest sound.
class AudioPump final {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void audioHeader(int sampleRate, int channels) = 0;
        virtual void audioData(const uint8_t* data, int length, int64_t ms) = 0;
    };

    AudioPump(MediaClock& clock, Sink& sink);
    ~AudioPump();
    AudioPump(const AudioPump&) = delete;
    AudioPump& operator=(const AudioPump&) = delete;

    void start();
    bool running() const;
    // Asks the thread to end without waiting for it.
    void requestStop();
    // Ends the thread; joins it unless called on it.
    void stop();
    bool onThisThread() const;

    // Decoder side.
    void pushFormat(int sampleRate, int channels);
    void pushPcm(const uint8_t* data, size_t bytes, int64_t ptsMs);
    void flush();
    bool idle() const;

private:
    struct Item {
        bool header = false;
        int sampleRate = 0;
        int channels = 0;
        int64_t ms = 0;
        std::vector<uint8_t> pcm;
    };

    void run();
    void queueLocked(Item item);
    bool waitDue(std::unique_lock<std::mutex>& lock, int64_t ms);

    MediaClock& m_clock;
    Sink& m_sink;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_queue;
    std::vector<uint8_t> m_partial;
    int64_t m_partialMs = 0;
    int64_t m_expectMs = -1;
    int m_sampleRate = 0;
    int m_channels = 0;
    size_t m_chunkBytes = 0;
    size_t m_maxItems = 0;
    bool m_stop = false;
    bool m_busy = false;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
};

}  // namespace zymedia
