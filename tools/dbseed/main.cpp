// dbseed: puts the shipped database "QuarnSecurity.db" from the working folder into the
// per-user folder "QuarnSecurity/" beside this program's own data folder, once.
// It opens no window and reports only on Qt's debug stream; the exit code says whether
// the database is in place (0), could not be put there (1), or the data location is
// unusable (-1).

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QStandardPaths>

namespace {

const char kDatabaseName[] = "QuarnSecurity.db";
const char kSeedFolder[] = "QuarnSecurity/";

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    qDebug().noquote() << location;

    const int lastSlash = location.lastIndexOf('/');
    if (lastSlash < 0)
        return -1;

    const QString parent = location.left(lastSlash + 1);
    qDebug().noquote() << parent;
    const QString target = parent + kSeedFolder + kDatabaseName;

    if (QFile::exists(target))
        return 0;

    if (!QFile::exists(kDatabaseName)) {
        qDebug().noquote() << "QuarnSecurity.db not exist!";
        return 1;
    }
    // The seed folder is never created here: without it the copy fails and says so.
    if (!QFile::copy(kDatabaseName, target)) {
        qDebug().noquote().nospace() << "Failed copy " << target;
        return 1;
    }
    return 0;
}
