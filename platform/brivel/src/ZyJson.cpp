/*
 * Copies cJSON's text results into std::string, so callers have no cJSON buffer to free and the
 * tree stays theirs.
 */
#include "brivel/ZyJson.h"

#include <cstdlib>

namespace zyjson {

std::string print(const cJSON* item, bool formatted) {
    if (item == nullptr) return std::string();
    char* text = formatted ? cJSON_Print(item) : cJSON_PrintUnformatted(item);
    if (text == nullptr) return std::string();
    std::string out(text);
    cJSON_free(text);
    return out;
}

std::string stringMember(const cJSON* object, const char* name, const std::string& fallback) {
    const cJSON* member = cJSON_GetObjectItemCaseSensitive(object, name);
    // A present but empty text is returned as empty; the fallback does not replace it.
    if (!cJSON_IsString(member) || member->valuestring == nullptr) return fallback;
    return member->valuestring;
}

}  // namespace zyjson
