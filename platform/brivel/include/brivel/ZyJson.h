#pragma once

// The SDK's JSON functions are cJSON's, re-exported through Brivel (linking Brivel links
// Debian's libcjson). Use cJSON_GetObjectItemCaseSensitive for member lookups: member
// names of the cloud's answers differ only in case ("key" / "Key").
#include <cjson/cJSON.h>

#include <string>

#include "brivel/BrivelExport.h"

namespace zyjson {

// Prints `item` (compact when `formatted` is false); empty for null. Does not take `item`.
BRIVEL_API std::string print(const cJSON* item, bool formatted);

// A text member's value, or `fallback` when the member is missing or not a text.
BRIVEL_API std::string stringMember(const cJSON* object, const char* name,
                                    const std::string& fallback = std::string());

// Deletes a cJSON tree at the end of a scope.
struct Deleter {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};

}  // namespace zyjson
