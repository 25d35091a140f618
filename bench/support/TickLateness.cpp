/*
 * Collects how far each gap between two timer firings exceeds 30 ms and reduces the list to order
 * statistics on request.
 */
#include "TickLateness.h"

#include <algorithm>

namespace benchsupport {

namespace {
constexpr qint64 kTickNs = 30 * 1000 * 1000;
}

TickLateness::TickLateness()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        const qint64 now = m_clock.nsecsElapsed();
        // The first firing has no predecessor, so it only sets m_last.
        if (m_last >= 0)
            m_late.push_back(static_cast<double>(std::max<qint64>(0, now - m_last - kTickNs)) / 1e6);
        m_last = now;
    });
    m_clock.start();
    m_timer.start(static_cast<int>(kTickNs / 1000000));
}

Lateness TickLateness::read() const
{
    std::vector<double> late = m_late;
    Lateness result;
    if (late.empty())
        return result;
    std::sort(late.begin(), late.end());
    result.median = late[late.size() / 2];
    // For 40 gaps this is index 38; the integer quotient stays below the size.
    result.p95 = late[late.size() * 95 / 100];
    result.max = late.back();
    result.over10 = static_cast<double>(late.end() - std::upper_bound(late.begin(), late.end(), 10.0)) / late.size();
    return result;
}

}  // namespace benchsupport
