#pragma once

#include <cstdint>
#include <string>

namespace zymedia {

// Writes an I420 picture (FrameRing layout) as a JPEG file: 0 or a ZyResult. Any thread.
int writeJpeg(const std::string& path, const uint8_t* i420, int width, int height);

}  // namespace zymedia
