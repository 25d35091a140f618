/*
 * Writes log lines to standard error and feeds FFmpeg's messages into the same path. ffmpegLog
 * filters by level, lets FFmpeg format the message, cuts the queries out and passes the text to
 * logLine.
 */
#include "MediaLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace zymedia {

namespace {

bool infoWanted()
{
    const char* level = std::getenv("ZYMEDIA_LOG");
    return level && std::strcmp(level, "info") == 0;
}

// FFmpeg names the address it failed on; the query of a media address carries the device id
// and must not reach a log, so everything from '?' to the next blank goes.
std::string withoutQueries(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool skipping = false;
    for (char c : text) {
        // The character that ends the skipping is kept: "/a?id=7: failed" becomes "/a?...:
        // failed".
        if (skipping && (c == ' ' || c == '\n' || c == ':' || c == '\'' || c == '"'))
            skipping = false;
        if (skipping)
            continue;
        if (c == '?') {
            out += "?...";
            skipping = true;
            continue;
        }
        out += c;
    }
    return out;
}

void ffmpegLog(void* avcl, int level, const char* fmt, va_list args)
{
    // FFmpeg hands a custom callback messages of every level, so the threshold has to be applied
    // here. Larger numbers are less severe.
    if (level > av_log_get_level())
        return;
    // A longer message is cut to 1023 characters by the formatter.
    char line[1024];
    int prefix = 1;
    av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
    std::string text = withoutQueries(line);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty())
        logLine(level <= AV_LOG_ERROR ? LogLevel::Error : LogLevel::Warning, "ffmpeg: " + text);
}

// Read once at static initialisation, so a later change of the environment has no effect.
const bool g_infoWanted = infoWanted();

}  // namespace

void logLine(LogLevel level, const std::string& text)
{
    if (level == LogLevel::Info && !g_infoWanted)
        return;
    const char* tag = level == LogLevel::Info ? "I" : level == LogLevel::Warning ? "W" : "E";
    std::fprintf(stderr, "zymedia %s %s\n", tag, text.c_str());
}

void installFfmpegLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(ffmpegLog);
    });
}

}  // namespace zymedia
