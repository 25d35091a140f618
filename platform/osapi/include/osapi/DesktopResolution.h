#pragma once

#include <QSize>

#include "osapi/Export.h"

namespace osapi {

// The size in device pixels of the primary screen, read before the application object
// exists (high-DPI scaling must be chosen before it is created). It briefly opens the
// platform's display with a throw-away QGuiApplication; an invalid size means there is
// no display to ask. Main thread only, with no Qt application object alive.
OSAPI_EXPORT QSize desktopResolution();

}  // namespace osapi
