#pragma once

#include <string>

namespace zymedia {

enum class LogLevel { Info, Warning, Error };

// One line on standard error. Info lines only with ZYMEDIA_LOG=info. Any thread.
void logLine(LogLevel level, const std::string& text);

// Routes FFmpeg's own messages through logLine with every query cut off. Idempotent.
void installFfmpegLog();

}  // namespace zymedia
