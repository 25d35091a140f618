/*
 * Formats log lines and hands them to the installed sink, or to standard error when there is none.
 * ZorbLog drops a line below the level before formatting it, then takes its own reference to the
 * sink under the mutex and calls it after unlocking. Masking is left to the callers, who can ask
 * ZyLogMayHoldCredential first.
 */
#include "brivel/ZorbLog.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/time.h>

namespace {

// Lower case; texts are compared without regard to letter case.
constexpr const char* kCredentialWords[] = {"access", "key", "secret", "token", "password", "authcode"};

std::atomic<int> g_level{ZY_LOG_INFO};
std::mutex g_sinkMutex;
// Shared, so a sink replaced during a call lives until that call returns; null means standard
// error.
std::shared_ptr<const ZyLogSink> g_sink;

const char* levelName(int level) {
    switch (level) {
    case ZY_LOG_DEBUG: return "D";
    case ZY_LOG_INFO: return "I";
    case ZY_LOG_WARN: return "W";
    default: return "E";
    }
}

const char* baseName(const char* file) {
    const char* base = file;
    for (const char* p = file; *p; ++p) {
        if (*p == '/') base = p + 1;
    }
    return base;
}

std::string format(const char* fmt, va_list args) {
    // The first vsnprintf uses up the copy, which leaves args intact for a second pass.
    va_list copy;
    va_copy(copy, args);
    char small[512];
    int n = vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n excludes the NUL: 511 characters still fit the small buffer, while 512 take the second
    // pass with 513 bytes.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, n);
    std::vector<char> big(static_cast<size_t>(n) + 1);
    vsnprintf(big.data(), big.size(), fmt, args);
    return std::string(big.data(), n);
}

void writeStderr(int level, const char* tag, const char* file, int line, const char* func,
                 const std::string& message) {
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%m-%d %H:%M:%S", &local);
    // One fprintf per line keeps lines of different threads whole.
    fprintf(stderr, "%s.%03ld %s/%s %s:%d %s: %s\n", stamp, static_cast<long>(now.tv_usec / 1000),
            levelName(level), tag ? tag : "", baseName(file ? file : ""), line, func ? func : "",
            message.c_str());
}

}  // namespace

void ZorbLog(int level, const char* tag, const char* file, int line, const char* func, const char* fmt, ...) {
    // Relaxed order is enough because the level guards no other data.
    if (level < g_level.load(std::memory_order_relaxed) || fmt == nullptr) return;
    va_list args;
    va_start(args, fmt);
    std::string message = format(fmt, args);
    va_end(args);
    std::shared_ptr<const ZyLogSink> sink;
    {
        // The lock covers only the pointer copy, so a sink may itself log or call SetZyLogSink
        // without deadlock.
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) {
        (*sink)(level, tag ? tag : "", file ? file : "", line, func ? func : "", message);
    } else {
        writeStderr(level, tag, file, line, func, message);
    }
}

void SetZyLogLevel(int level) { g_level.store(level, std::memory_order_relaxed); }

int GetZyLogLevel() { return g_level.load(std::memory_order_relaxed); }

void SetZyLogSink(ZyLogSink sink) {
    std::shared_ptr<const ZyLogSink> next;
    // An empty function leaves next null, which selects standard error again.
    if (sink) next = std::make_shared<const ZyLogSink>(std::move(sink));
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(next);
}

bool ZyLogMayHoldCredential(const std::string& text) {
    std::string lower(text);
    // Going through unsigned char matters: std::tolower is undefined for negative values, which
    // UTF-8 bytes can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : kCredentialWords) {
        // Matches inside longer words too: "Monkey" contains "key" and returns true.
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}
