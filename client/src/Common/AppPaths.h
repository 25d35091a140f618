#pragma once

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

// The per-user folders of the client. The data folder is Qt's writable application-local
// data location; no organisation or application name is set, so it is named after the
// executable. Needs the application object; any thread. Header-only, so every library of
// the client (also those without the shell's resources) names the same folders.
namespace AppPaths {

inline QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// Where the single-instance lock lies: the folder the data folder is in. It depends on
// the user alone, only the user writes into it, and it exists before the data folder.
inline QString InstanceLockFolder()
{
    return QFileInfo(DataFolder()).absolutePath();
}

inline QString LogFolder()
{
    return DataFolder() + "/log";
}

inline QString DumpFolder()
{
    return DataFolder() + "/dumps";
}

}  // namespace AppPaths
