/*
 * Holds the process-wide media configuration and turns a SourceSpec into an address. buildUrl
 * checks the fields its kind needs, picks that kind's template and has fill replace the {name}
 * placeholders with percent-encoded values. The configuration is copied in and out under a mutex,
 * while the address functions work on their arguments alone.
 */
#include "MediaConfig.h"

#include <mutex>
#include <utility>
#include <vector>

namespace zymedia {

namespace {

std::mutex g_configMutex;
ZyMediaConfig g_config;

std::string fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [name, value] : values) {
        const std::string key = "{" + name + "}";
        const std::string encoded = percentEncode(value);
        // The search goes on behind the inserted text, so a value is not scanned again. Encoding
        // also turns braces into %7B and %7D, so a value cannot form a placeholder for a later
        // pass.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + encoded.size()))
            text.replace(at, key.size(), encoded);
    }
    return text;
}

}  // namespace

ZyMediaConfig currentConfig()
{
    std::lock_guard<std::mutex> lock(g_configMutex);
    return g_config;
}

void setConfig(const ZyMediaConfig& config)
{
    std::lock_guard<std::mutex> lock(g_configMutex);
    g_config = config;
}

std::string percentEncode(const std::string& value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15 after the shift: 0xC3
    // becomes %C3, and a blank becomes %20.
    for (unsigned char c : value) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
                    || c == '.' || c == '_' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string buildUrl(const SourceSpec& source, const ZyMediaConfig& config, int* result)
{
    *result = kZyOk;
    if (source.device.empty()) {
        *result = kZyBadArgument;
        return {};
    }
    std::string tpl;
    std::vector<std::pair<std::string, std::string>> values{{"device", source.device}};
    switch (source.kind) {
    case SourceSpec::Live:
        tpl = config.liveTemplate;
        values.emplace_back("stream", std::to_string(source.streamType));
        break;
    case SourceSpec::Cloud:
        if (source.file.empty()) {
            *result = kZyBadArgument;
            return {};
        }
        tpl = config.cloudRecordTemplate;
        values.emplace_back("file", source.file);
        break;
    case SourceSpec::SdCard:
        // The range must not be empty: begin 100 with end 100 is refused, end 101 is accepted.
        if (source.endSec <= source.beginSec) {
            *result = kZyBadArgument;
            return {};
        }
        tpl = config.sdRecordTemplate;
        values.emplace_back("begin", std::to_string(source.beginSec));
        values.emplace_back("end", std::to_string(source.endSec));
        break;
    case SourceSpec::Talk:
        tpl = config.talkTemplate;
        break;
    case SourceSpec::None:
        *result = kZyBadArgument;
        return {};
    }
    // Tested after the source's own fields, so a bad argument is reported ahead of a missing
    // template.
    if (tpl.empty()) {
        *result = kZyNotConfigured;
        return {};
    }
    return fill(tpl, values);
}

std::string redactUrl(const std::string& url)
{
    // Cuts at whichever of '?' or '#' comes first: host/path?id=7 becomes host/path?... and an
    // address with neither is returned unchanged.
    size_t cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut) + "?...";
}

}  // namespace zymedia
