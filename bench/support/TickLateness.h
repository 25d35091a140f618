#pragma once

// How late a 30 ms timer on the GUI thread fires, as the live controller's render tick
// does, measured as the gap between two firings beyond 30 ms: a gap more than 10 ms over
// (40 ms or more) can catch two pictures of a window, and the view shows only the newer.

#include <vector>

#include <QElapsedTimer>
#include <QTimer>

namespace benchsupport {

struct Lateness {
    double median = 0;  // ms beyond 30 between two firings
    double p95 = 0;
    double max = 0;
    double over10 = 0;  // share of the gaps more than 10 ms over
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
