#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace zymedia {

// The steady clock in nanoseconds, for deadlines kept in atomics.
inline int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A session's playback clock: media time runs from an anchor at the chosen speed and stands
// still while paused. Shared by the picture and sound threads of one session.
class MediaClock final {
public:
    using Clock = std::chrono::steady_clock;

    bool anchored() const;
    // From now on the clock reads mediaMs.
    void anchor(int64_t mediaMs);
    void unanchor();
    void setSpeed(double speed);
    void setPaused(bool paused);
    // Wall-clock milliseconds until the clock reaches mediaMs (negative when past); a large
    // value while paused or unanchored.
    int64_t msUntil(int64_t mediaMs) const;

private:
    double mediaNowLocked(Clock::time_point now) const;
    void reanchorLocked(Clock::time_point now);

    mutable std::mutex m_mutex;
    bool m_anchored = false;
    double m_anchorMs = 0;
    Clock::time_point m_anchorWall;
    double m_speed = 1.0;
    bool m_paused = false;
};

}  // namespace zymedia
