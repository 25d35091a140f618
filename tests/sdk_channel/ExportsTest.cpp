// The SDK libraries export their entry functions under their plain names, and nothing else.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The defined dynamic symbols of a shared library, as "T name" lines of nm.
std::vector<std::string> exportedSymbols(const std::string& library)
{
    std::vector<std::string> symbols;
    const std::string command = "nm -D --defined-only '" + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return symbols;
    char line[512];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        const size_t type = text.find(' ');
        if (type == std::string::npos) continue;
        text = text.substr(type + 1);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        symbols.push_back(text);
    }
    pclose(pipe);
    return symbols;
}

TEST(SdkExports, entryFunctionsAreExportedUnmangledAndAlone)
{
    struct Row {
        const char* library;
        const char* symbol;
    } rows[] = {
        {SENNOX_LIBRARY, "T getSharedSennox"},
        {LUMTOR_LIBRARY, "T getSharedIotTingManager"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.library);
        EXPECT_EQ(exportedSymbols(row.library), std::vector<std::string>{row.symbol});
    }
}

}  // namespace
