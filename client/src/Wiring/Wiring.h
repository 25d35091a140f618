#pragma once

// The controller side of the client's wiring, one function per part of the composition:
// each connects its windows' signals to the controllers' slots (automatic) and the
// controllers' results to the windows (queued), through the one recording helper. Called
// once, by the composition root's constructor, in this order, the login window's
// ConnectLoginWindow after the housekeeping.

class WireTable;
struct Composition;

namespace Wiring {

// The log clean-up timer.
void WireHousekeeping(WireTable& wiring, const Composition& c);
// Sign-in and sign-out between the sign-in controller, the cloud sign-in bridge, the two
// windows and the root (the login window's own rows are ConnectLoginWindow's).
void WireSession(WireTable& wiring, const Composition& c);
// The main window's account and device-list requests and results.
void WireMainWindow(WireTable& wiring, const Composition& c);
// Live view: the live play controller and the device pushes.
void WireLive(WireTable& wiring, const Composition& c);
// Recorded playback.
void WirePlayback(WireTable& wiring, const Composition& c);
// Alarm messages and their clips.
void WireMessages(WireTable& wiring, const Composition& c);
// The network monitor.
void WireNetwork(WireTable& wiring, const Composition& c);

}  // namespace Wiring
