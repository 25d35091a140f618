#pragma once

#include <QString>

#include "osapi/Export.h"

namespace osapi {

// Opens an existing local folder in the desktop's file manager through the desktop's
// standard opener (QDesktopServices with a file URL made from the path, never parsed from
// text): no program is started by name, no argument or shell is involved. False when the
// path names no existing folder or the desktop refused it. GUI thread.
OSAPI_EXPORT bool openFolder(const QString& sFolder);

}  // namespace osapi
