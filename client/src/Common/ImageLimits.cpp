/*
 * Checks a picture body in order of cost, byte count first, then the header's dimensions, and
 * decodes it only when both pass.
 */
#include "ImageLimits.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace ImageLimits {

QImage ReadImage(const QByteArray& body, QString* why)
{
    if (body.size() > kMaxBytes) {
        *why = QStringLiteral("%1 bytes, more than %2").arg(body.size()).arg(kMaxBytes);
        return QImage();
    }
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) {
        *why = QStringLiteral("not a picture");
        return QImage();
    }
    // Both tests are needed: 8000x6000 passes the side limit, but its 48,000,000 pixels exceed the
    // 40,000,000 allowed. The product is computed in 64 bits.
    if (size.width() > kMaxSide || size.height() > kMaxSide || qint64(size.width()) * size.height() > kMaxPixels) {
        *why = QStringLiteral("%1x%2 pixels, beyond the picture limits").arg(size.width()).arg(size.height());
        return QImage();
    }
    const QImage image = reader.read();
    if (image.isNull())
        *why = QStringLiteral("the picture does not decode");
    return image;
}

}  // namespace ImageLimits
