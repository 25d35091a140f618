#pragma once

// The GL floor of a layout: its video views fed synthetic pictures at the stream rate (25
// a second, each view on a phase of its own, as independent streams arrive) with no
// players, repainted as the live controller does it (a 30 ms tick repaints the views with
// a new picture). The pictures come due on a clock, as a paced player presents them, so a
// late GUI thread skips pictures here as it does on the page. What a layout costs to draw
// whatever the client does around it.

#include <vector>

#include <QSize>

#include "ThreadCpu.h"
#include "TickLateness.h"

class CRenderYuv420p;

namespace benchsupport {

struct ViewsMeasure {
    Cpu cpu;
    double shown = 0;         // new pictures drawn per second per view, counted by the views
    double compositions = 0;  // of the first view's top-level window, per second
    Lateness late;            // of a 30 ms timer on the GUI thread meanwhile
};

// Binds the shown views to synthetic pictures of the size for a second, measures for the
// seconds, and unbinds them again (they keep their last picture).
ViewsMeasure measureGlFloor(const std::vector<CRenderYuv420p*>& views, QSize picture, double seconds);

}  // namespace benchsupport
