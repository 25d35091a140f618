#pragma once

// How late a 30 ms timer on the GUI thread fires, as the live controller's render tick
// does: a tick later than the one before it by more than 10-20 ms (by a stream's phase)
// catches two pictures of a window, and the view shows only the newer.

#include <vector>

#include <QElapsedTimer>
#include <QTimer>

namespace benchsupport {

struct Lateness {
    double median = 0;  // ms
    double p95 = 0;
    double max = 0;
    double over10 = 0;  // share of the ticks more than 10 ms late
};

// Measures from construction until it is read.
class TickLateness final {
public:
    TickLateness();
    Lateness read() const;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    std::vector<double> m_late;
};

}  // namespace benchsupport
