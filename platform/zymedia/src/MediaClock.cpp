/*
 * Computes media time from an anchor, which is a media position with the wall time it was taken
 * at, and a speed. Changes of speed or pause first move the anchor to the present, so time already
 * played is not recalculated under the new setting. The methods ending in Locked expect m_mutex to
 * be held.
 */
#include "MediaClock.h"

namespace zymedia {

namespace {
constexpr int64_t kForever = 3600 * 1000;
}

bool MediaClock::anchored() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_anchored;
}

void MediaClock::anchor(int64_t mediaMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_anchored = true;
    m_anchorMs = static_cast<double>(mediaMs);
    m_anchorWall = Clock::now();
}

void MediaClock::unanchor()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_anchored = false;
}

void MediaClock::setSpeed(double speed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Must come before the new speed is stored: otherwise the time since the anchor would be
    // counted at the new speed and the clock would jump.
    reanchorLocked(Clock::now());
    m_speed = speed;
}

void MediaClock::setPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (paused == m_paused)
        return;
    // Pausing keeps the media time reached; resuming lets it run on from there.
    if (paused)
        reanchorLocked(Clock::now());
    else
        m_anchorWall = Clock::now();
    m_paused = paused;
}

int64_t MediaClock::msUntil(int64_t mediaMs) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_anchored || m_paused)
        return kForever;
    double ahead = static_cast<double>(mediaMs) - mediaNowLocked(Clock::now());
    // Media distance becomes wall time: 1000 ms ahead at speed 2 is due in 500 ms.
    return static_cast<int64_t>(ahead / m_speed);
}

double MediaClock::mediaNowLocked(Clock::time_point now) const
{
    if (m_paused)
        return m_anchorMs;
    double wallMs = std::chrono::duration<double, std::milli>(now - m_anchorWall).count();
    return m_anchorMs + wallMs * m_speed;
}

void MediaClock::reanchorLocked(Clock::time_point now)
{
    if (!m_anchored)
        return;
    m_anchorMs = mediaNowLocked(now);
    m_anchorWall = now;
}

}  // namespace zymedia
