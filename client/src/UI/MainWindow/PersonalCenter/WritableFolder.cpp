/*
 * Answers whether files can be written to a folder, by access rights on Windows and by a trial
 * file elsewhere.
 */
#include "UI/MainWindow/PersonalCenter/WritableFolder.h"

#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;
#endif

bool IsWritableFolder(const QString& sFolder)
{
    const QFileInfo folder(sFolder);
    if (sFolder.isEmpty() || !folder.isDir())
        return false;
#ifdef Q_OS_WIN
    // Qt checks NTFS rights only while this counter is above zero, so it is raised just for the
    // query.
    ++qt_ntfs_permission_lookup;
    const bool bWritable = folder.isWritable();
    --qt_ntfs_permission_lookup;
    return bWritable;
#else
    QTemporaryFile probe(folder.absoluteFilePath() + QStringLiteral("/.ombrel-probe-XXXXXX"));
    // Removal is done by hand because its success is part of the answer.
    probe.setAutoRemove(false);
    if (!probe.open())
        return false;
    probe.close();
    return probe.remove();
#endif
}
