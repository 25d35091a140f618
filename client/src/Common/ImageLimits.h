#pragma once

// The limits on pictures from the network (device and alarm pictures, the user picture):
// a hostile or broken server must not make the client allocate gigabytes. A picture is
// measured from its header before it is decoded. Any thread.

#include <QtGlobal>

class QByteArray;
class QImage;
class QString;

namespace ImageLimits {

inline constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
inline constexpr int kMaxSide = 10000;
inline constexpr qint64 kMaxPixels = 40 * 1000 * 1000;

// The picture of an answer body, or a null picture (and *why) for a body beyond the limits
// or one that does not decode.
QImage ReadImage(const QByteArray& body, QString* why);

}  // namespace ImageLimits
