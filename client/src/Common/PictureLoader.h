#pragma once

// How the client reads a picture it did not draw itself (a download, a file the user
// picks, the saved user picture): the header first, so a picture beyond the limits is
// refused before a single pixel is allocated, then the decode. Plain functions; any
// thread (QImage only).

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace picture {

// A hostile server or a crafted file must not make the client allocate gigabytes: a
// small PNG of 20000 x 20000 pixels decodes into 1.6 GB.
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
constexpr int kMaxSide = 10000;
constexpr qint64 kMaxPixels = 40 * 1000 * 1000;

enum class Formats {
    Any,        // whatever the image reader knows
    PngOrJpeg,  // told by the content, never by the name
};

// The picture the bytes hold; null when there are more than kMaxBytes, when the header
// cannot be read or names a picture beyond the limits or of another format than allowed,
// and when the picture is cut short or does not decode.
QImage Decode(const QByteArray& data, Formats formats);

// A local PNG or JPEG file within the same limits; null otherwise.
QImage LoadFile(const QString& sPath);

}  // namespace picture
