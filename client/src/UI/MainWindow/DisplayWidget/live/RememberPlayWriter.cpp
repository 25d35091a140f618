/*
 * Passes layouts to a pool job through a single slot guarded by a mutex. queue fills the slot and
 * starts a job only if none is running; drain empties it until nothing waits.
 */
#include "UI/MainWindow/DisplayWidget/live/RememberPlayWriter.h"

#include <mutex>
#include <optional>

#include <QThreadPool>

struct RememberPlayWriter::Lane {
    std::mutex mutex;
    // Guarded by mutex: the layout waiting for its write, and whether a job runs.
    std::optional<RememberPlayInfo_t> pending;
    bool bRunning = false;
};

RememberPlayWriter::RememberPlayWriter() : m_lane(std::make_shared<Lane>()) {}

RememberPlayWriter::~RememberPlayWriter() = default;

void RememberPlayWriter::queue(const RememberPlayInfo_t& info)
{
    {
        std::lock_guard<std::mutex> lock(m_lane->mutex);
        m_lane->pending = info;
        if (m_lane->bRunning)
            return;
        m_lane->bRunning = true;
    }
    std::shared_ptr<Lane> lane = m_lane;
    QThreadPool::globalInstance()->start([lane] { drain(lane); });
}

void RememberPlayWriter::drain(const std::shared_ptr<Lane>& lane)
{
    for (;;) {
        RememberPlayInfo_t info;
        {
            std::lock_guard<std::mutex> lock(lane->mutex);
            // Finding the slot empty and clearing bRunning happen under one lock. Otherwise a
            // queue call in between would still see a running job, start none, and its layout
            // would stay unwritten.
            if (!lane->pending) {
                lane->bRunning = false;
                return;
            }
            info = std::move(*lane->pending);
            lane->pending.reset();
        }
        // Written outside the lock, so queue does not wait for the write.
        RememberPlayConfig::getInstance()->SetRememberPlayInfo(info);
    }
}
