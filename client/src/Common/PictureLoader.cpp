#include "Common/PictureLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSize>

namespace {

bool withinLimits(const QSize& size)
{
    return size.isValid() && size.width() <= picture::kMaxSide && size.height() <= picture::kMaxSide
           && qint64(size.width()) * size.height() <= picture::kMaxPixels;
}

// The JPEG decoder fills a picture that ends early with grey and reports success; the end
// marker after the last scan is what tells a whole file. Markers cannot occur inside a
// scan (a 0xFF there is stuffed), so the last start-of-scan is the last scan's.
bool jpegIsWhole(const QByteArray& data)
{
    const int lastScan = data.lastIndexOf(QByteArray("\xFF\xDA", 2));
    return lastScan >= 0 && data.lastIndexOf(QByteArray("\xFF\xD9", 2)) > lastScan;
}

}  // namespace

namespace picture {

QImage Decode(const QByteArray& data, Formats formats, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return QImage();
    };
    if (data.isEmpty())
        return refuse(QStringLiteral("no bytes"));
    if (data.size() > kMaxBytes)
        return refuse(QStringLiteral("%1 bytes, more than %2").arg(data.size()).arg(kMaxBytes));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const bool jpeg = format == "jpeg";
    if (formats == Formats::PngOrJpeg && format != "png" && !jpeg)
        return refuse(QStringLiteral("neither PNG nor JPEG"));
    const QSize size = reader.size();
    if (!size.isValid())
        return refuse(QStringLiteral("not a picture"));
    if (!withinLimits(size))
        return refuse(QStringLiteral("%1x%2 pixels, beyond the picture limits").arg(size.width()).arg(size.height()));
    if (jpeg && !jpegIsWhole(data))
        return refuse(QStringLiteral("the picture is cut short"));
    const QImage image = reader.read();
    if (image.isNull())
        return refuse(QStringLiteral("the picture does not decode"));
    return image;
}

QImage LoadFile(const QString& sPath)
{
    QFile file(sPath);
    if (sPath.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes)
        return QImage();
    return Decode(file.read(kMaxBytes + 1), Formats::PngOrJpeg);
}

}  // namespace picture
