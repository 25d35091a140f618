/*
 * Names the per-user folders without creating them; the log and dump paths extend the data
 * folder's.
 */
#include "AppPaths.h"

#include <QStandardPaths>

namespace AppPaths {

QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString LogFolder()
{
    return DataFolder() + "/log";
}

QString DumpFolder()
{
    return DataFolder() + "/dumps";
}

}  // namespace AppPaths
