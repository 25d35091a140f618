#pragma once

// How the client reads a picture it did not draw itself (a download, a file the user
// picks, the saved user picture): the header first, so a picture beyond the limits is
// refused before a single pixel is allocated, then the decode. Plain functions; any
// thread (QImage only).

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include "Common/PictureLimits.h"

namespace picture {

enum class Formats {
    Any,        // whatever the image reader knows
    PngOrJpeg,  // told by the content, never by the name
};

// The picture the bytes hold; null (and the reason in *why, when given) when there are more
// than kMaxBytes, when the header cannot be read or names a picture beyond the limits or of
// another format than allowed, and when the picture is cut short or does not decode.
QImage Decode(const QByteArray& data, Formats formats, QString* why = nullptr);

// A local PNG or JPEG file within the same limits; null otherwise.
QImage LoadFile(const QString& sPath);

}  // namespace picture
