#pragma once

// The one way the windows hand an address from the server to the desktop: only web
// pages (http and https with a host) are opened; anything else, a local file, a share or
// a handler's own scheme, is logged and ignored. The client downloads and runs nothing
// itself. GUI thread.

#include <QString>

// True when the address was handed to the desktop.
bool OpenWebAddress(const QString& sAddress);
