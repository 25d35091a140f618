/*
 * Builds pictures, plain files and folders for the tests, reads the stored settings back from
 * disk, and can make the settings folder unusable for a while. Everything made here lies under
 * QDir::homePath(), so the home must already point to the temporary one. A second call with the
 * same name overwrites the picture or file, while a folder is emptied first. The PNG helper
 * assembles its bytes by hand from checksummed chunks, without QImage.
 */
#include "PersonalTestSupport.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>

#include "Common/ConfigMgr.h"

namespace personaltest {

namespace {

QString picturesFolder()
{
    const QString folder = QDir::homePath() + "/pictures";
    QDir().mkpath(folder);
    return folder;
}

// The chunk checksum of PNG (CRC-32, polynomial 0xEDB88320).
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        // The mask 0u - (crc & 1u) is all ones for a set low bit and zero otherwise, so the
        // polynomial applies only when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray chunk(const char* type, const QByteArray& payload)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << quint32(payload.size());
    // The checksum covers type and payload but not the length. writeRawData keeps QDataStream from
    // adding its own length prefix.
    const QByteArray typed = QByteArray(type, 4) + payload;
    stream.writeRawData(typed.constData(), typed.size());
    stream << crc32(typed);
    return out;
}

}  // namespace

QString makeFolder(const QString& sName)
{
    const QString folder = QDir::homePath() + "/folders/" + sName;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QString makePicture(const QString& sName, QSize size, const char* sFormat, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), colour);
    painter.end();
    const QString path = picturesFolder() + "/" + sName;
    return image.save(path, sFormat) ? path : QString();
}

QString makeFile(const QString& sName, const QByteArray& bytes)
{
    const QString path = picturesFolder() + "/" + sName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray pngHeaderOnly(QSize size)
{
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    stream << quint32(size.width()) << quint32(size.height()) << quint8(8) << quint8(6) << quint8(0) << quint8(0)
           << quint8(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
           + chunk("IDAT", QByteArray::fromHex("789c030000000001")) + chunk("IEND", QByteArray());
}

QJsonObject settingsOnDisk()
{
    QFile file(ConfigMgr::SettingsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    // Unparsable text gives an empty object, just like a file that cannot be opened.
    return QJsonDocument::fromJson(file.readAll()).object();
}

void breakSettingsFolder()
{
    const QString folder = QFileInfo(ConfigMgr::SettingsFilePath()).absolutePath();
    QDir(folder).removeRecursively();
    // A file under the folder's own name stops even root, whom permission bits would not.
    QFile blocker(folder);
    blocker.open(QIODevice::WriteOnly);
}

void repairSettingsFolder()
{
    const QString folder = QFileInfo(ConfigMgr::SettingsFilePath()).absolutePath();
    QFile::remove(folder);
    QDir().mkpath(folder);
}

}  // namespace personaltest
