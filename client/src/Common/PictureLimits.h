#pragma once

// The limits on every picture the client did not draw itself (downloads, files the user
// picks, the saved user picture). A hostile server or a crafted file must not make the
// client allocate gigabytes: a small PNG of 20000 x 20000 pixels decodes into 1.6 GB.
// Constants only, so the transports can cap their answers without linking the decoder.

#include <QtGlobal>

namespace picture {

inline constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
inline constexpr int kMaxSide = 10000;
inline constexpr qint64 kMaxPixels = 40 * 1000 * 1000;

}  // namespace picture
