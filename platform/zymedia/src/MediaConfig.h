#pragma once

#include <cstdint>
#include <string>

#include "zymedia/ZyMedia.h"

namespace zymedia {

// What a player or intercom plays, before it is turned into an address.
struct SourceSpec {
    enum Kind { None, Live, Cloud, SdCard, Talk };
    Kind kind = None;
    std::string device;
    int streamType = 0;
    std::string file;
    uint32_t beginSec = 0;
    uint32_t endSec = 0;
    int64_t startMs = 0;
};

// The configuration in force; a copy, so callers never share it with a later configure.
ZyMediaConfig currentConfig();
void setConfig(const ZyMediaConfig& config);

// RFC 3986 unreserved characters stay, every other byte becomes %XX.
std::string percentEncode(const std::string& value);
// The address for a source, or empty (and *result a ZyResult) when it cannot be built.
std::string buildUrl(const SourceSpec& source, const ZyMediaConfig& config, int* result);
// An address safe to log: scheme, host and path, never the query.
std::string redactUrl(const std::string& url);

}  // namespace zymedia
