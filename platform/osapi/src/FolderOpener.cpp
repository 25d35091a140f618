#include "osapi/FolderOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace osapi {

bool openFolder(const QString& sFolder)
{
    if (sFolder.isEmpty())
        return false;
    const QFileInfo folder(sFolder);
    if (!folder.isDir())
        return false;
    // fromLocalFile escapes "#", "%" and spaces, so every folder name reaches the desktop
    // as a path and never as a fragment or an escape.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath())));
}

}  // namespace osapi
