#pragma once

#include <functional>
#include <string>

#include "brivel/BrivelExport.h"

// The SDK log: every line of the SDK libraries and their platform layers goes through
// ZorbLog. Levels: 1 most verbose (debug), 2 info, 3 warning, 4 error. Lines below the
// level set with SetZyLogLevel are dropped. All functions may be called from any thread.

enum ZyLogLevel { ZY_LOG_DEBUG = 1, ZY_LOG_INFO = 2, ZY_LOG_WARN = 3, ZY_LOG_ERROR = 4 };

// Written wherever a token, code, key or secret would otherwise appear in a line.
inline constexpr const char* kZyLogMask = "xxxxxxx";

// Whether a request or answer text may carry a credential and must be logged as the mask:
// it names one of the credential words ("access", "key", "secret", "token", "password",
// "authcode") in any letter case. The one list every SDK logger that masks asks.
BRIVEL_API bool ZyLogMayHoldCredential(const std::string& text);

BRIVEL_API void ZorbLog(int level, const char* tag, const char* file, int line, const char* func,
                        const char* fmt, ...) __attribute__((format(printf, 6, 7)));

// Sets the lowest level written (default 2).
BRIVEL_API void SetZyLogLevel(int level);
BRIVEL_API int GetZyLogLevel();

// Receives every line that passes the level filter instead of standard error; the
// message is already formatted. Called on the logging thread, never under a lock of
// the logger. An empty function restores standard error.
using ZyLogSink = std::function<void(int level, const char* tag, const char* file, int line,
                                     const char* func, const std::string& message)>;
BRIVEL_API void SetZyLogSink(ZyLogSink sink);

#define ZY_LOG(level, fmt, ...) ZorbLog((level), "Zy", __FILE__, __LINE__, __func__, fmt, ##__VA_ARGS__)
#define ZY_LOGD(fmt, ...) ZY_LOG(ZY_LOG_DEBUG, fmt, ##__VA_ARGS__)
#define ZY_LOGI(fmt, ...) ZY_LOG(ZY_LOG_INFO, fmt, ##__VA_ARGS__)
#define ZY_LOGW(fmt, ...) ZY_LOG(ZY_LOG_WARN, fmt, ##__VA_ARGS__)
#define ZY_LOGE(fmt, ...) ZY_LOG(ZY_LOG_ERROR, fmt, ##__VA_ARGS__)
