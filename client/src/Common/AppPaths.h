#pragma once

#include <QString>

// The per-user folders of the client. The data folder is Qt's writable application-local
// data location; no organisation or application name is set, so it is named after the
// executable. Needs the application object; any thread.
namespace AppPaths {

QString DataFolder();
QString LogFolder();   // DataFolder() + "/log"
QString DumpFolder();  // DataFolder() + "/dumps"

}  // namespace AppPaths
