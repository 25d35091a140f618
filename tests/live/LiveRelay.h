#pragma once

// The live page's wiring between live windows and the live play controller, for programs
// that play for real: the windows' start and stop requests reach the controller's slots
// directly, as the main window relays them; the controller's results come back queued, as
// the composition root connects them. GUI thread.

class BL_LivePlayControl;
class UI_Live;
class UI_SplitDisplay;

namespace liverelay {

// One window on its own: the results of its window index reach it.
void connect(UI_Live& live, BL_LivePlayControl& controller);
// The grid: its requests and the focus change out, every window's results in.
void connect(UI_SplitDisplay& grid, BL_LivePlayControl& controller);

}  // namespace liverelay
