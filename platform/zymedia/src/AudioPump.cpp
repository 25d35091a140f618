/*
 * Cuts decoded PCM into 40 ms chunks on the caller's thread and hands them to the sink from a
 * second thread when the clock says they are due. pushFormat has to come before pushPcm because it
 * sets the chunk size. Both feed one queue, which run empties from the front, with waitDue holding
 * back sound but not headers. One mutex guards the queue and the partial chunk, and it is released
 * while the sink is called.
 */
#include "AudioPump.h"

#include <algorithm>

#include "MediaClock.h"

namespace zymedia {

namespace {
constexpr int kChunkMs = 40;
constexpr int kQueueMs = 5000;
// Sound this far behind the clock is dropped rather than played out of step.
constexpr int64_t kLateMs = 300;
}  // namespace

AudioPump::AudioPump(MediaClock& clock, Sink& sink) : m_clock(clock), m_sink(sink) {}

AudioPump::~AudioPump()
{
    stop();
}

void AudioPump::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Once a stop has been requested m_stop stays set, so a pump cannot be started again.
    if (m_thread.joinable() || m_stop)
        return;
    m_thread = std::thread([this] { run(); });
}

bool AudioPump::running() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_thread.joinable() && !m_stop;
}

void AudioPump::requestStop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
}

void AudioPump::stop()
{
    requestStop();
    // Only the owner's thread starts and joins, so the handle is not shared.
    if (m_thread.joinable() && !onThisThread())
        m_thread.join();
}

bool AudioPump::onThisThread() const
{
    return m_threadId.load() == std::this_thread::get_id();
}

void AudioPump::pushFormat(int sampleRate, int channels)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_partial.clear();
    m_expectMs = -1;
    m_sampleRate = sampleRate;
    m_channels = channels;
    // Two bytes per sample: 8000 Hz mono gives 8000 * 1 * 2 * 40 / 1000 = 640 bytes a chunk.
    m_chunkBytes = static_cast<size_t>(sampleRate) * channels * 2 * kChunkMs / 1000;
    m_maxItems = kQueueMs / kChunkMs;
    Item item;
    item.header = true;
    item.sampleRate = sampleRate;
    item.channels = channels;
    queueLocked(std::move(item));
}

void AudioPump::pushPcm(const uint8_t* data, size_t bytes, int64_t ptsMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // No format yet; with a chunk size of 0 the cutting loop below would also never end.
        if (m_chunkBytes == 0)
            return;
        // A jump in the sound's timeline starts a new chunk at the new time.
        if (m_expectMs < 0 || ptsMs > m_expectMs + 100 || ptsMs < m_expectMs - 100) {
            m_partial.clear();
            m_partialMs = ptsMs;
        }
        double bytesPerMs = static_cast<double>(m_sampleRate) * m_channels * 2 / 1000.0;
        m_partial.insert(m_partial.end(), data, data + bytes);
        while (m_partial.size() >= m_chunkBytes) {
            Item item;
            item.ms = m_partialMs;
            item.pcm.assign(m_partial.begin(), m_partial.begin() + static_cast<long>(m_chunkBytes));
            m_partial.erase(m_partial.begin(), m_partial.begin() + static_cast<long>(m_chunkBytes));
            m_partialMs += kChunkMs;
            queueLocked(std::move(item));
        }
        // Where the next data should begin. 1000 bytes of 8000 Hz mono at 0 ms queue one chunk and
        // leave 360 bytes, 22 ms at 16 bytes per ms: 40 + 22 = 62, so a next time from -38 to 162
        // carries on the partial chunk.
        m_expectMs = m_partialMs + static_cast<int64_t>(m_partial.size() / bytesPerMs);
    }
    m_wake.notify_all();
}

void AudioPump::flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Headers stay: the sink must still learn the format of what follows.
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [](const Item& i) { return !i.header; }),
                  m_queue.end());
    m_partial.clear();
    m_expectMs = -1;
}

bool AudioPump::idle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Sound short of a full chunk does not count; m_busy covers an item already off the queue but
    // still with the sink.
    return m_queue.empty() && !m_busy;
}

void AudioPump::queueLocked(Item item)
{
    // At 125 items (5000 / 40) the oldest sound makes room; headers are passed over.
    if (!item.header && m_maxItems > 0 && m_queue.size() >= m_maxItems) {
        auto oldest = std::find_if(m_queue.begin(), m_queue.end(), [](const Item& i) { return !i.header; });
        if (oldest != m_queue.end())
            m_queue.erase(oldest);
    }
    m_queue.push_back(std::move(item));
    m_wake.notify_all();
}

bool AudioPump::waitDue(std::unique_lock<std::mutex>& lock, int64_t ms)
{
    while (!m_stop) {
        int64_t wait = m_clock.msUntil(ms);
        if (wait <= 0)
            return wait > -kLateMs;
        // Sleeps at most 50 ms at a time, so the clock is asked again even when nothing signals
        // m_wake.
        m_wake.wait_for(lock, std::chrono::milliseconds(std::min<int64_t>(wait, 50)));
        if (m_queue.empty() || m_queue.front().header || m_queue.front().ms != ms)
            return false;  // flushed while waiting
    }
    return false;
}

void AudioPump::run()
{
    m_threadId.store(std::this_thread::get_id());
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_queue.empty()) {
            m_wake.wait_for(lock, std::chrono::milliseconds(100));
            continue;
        }
        if (!m_queue.front().header) {
            int64_t ms = m_queue.front().ms;
            bool play = waitDue(lock, ms);
            if (m_stop)
                break;
            // waitDue also returns false when the front changed during the wait; only a front that
            // is still the same was late and may be dropped below.
            if (m_queue.empty() || m_queue.front().header || m_queue.front().ms != ms)
                continue;
            if (!play) {
                m_queue.pop_front();
                continue;
            }
        }
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        if (item.header)
            m_sink.audioHeader(item.sampleRate, item.channels);
        else
            m_sink.audioData(item.pcm.data(), static_cast<int>(item.pcm.size()), item.ms);
        lock.lock();
        m_busy = false;
    }
}

}  // namespace zymedia
