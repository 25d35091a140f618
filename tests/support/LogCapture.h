#pragma once

#include <string>
#include <vector>

// A test program that links this capture logs with INFO enabled into a file of its own and
// into memory; when the program ends, the log must contain none of the texts given to
// forbid() (passwords, tokens, codes, secrets seen during the run).
namespace testsupport {

void forbid(const std::string& secret);
// Lines logged so far (severity letter, then the message).
std::vector<std::string> logLines();
bool logContains(const std::string& text);

// The lines logged after the mark was made, for a test that checks what one step logged.
class LogMark final {
public:
    LogMark();
    std::vector<std::string> lines() const;
    // Whether a line since the mark holds the text.
    bool contains(const std::string& text) const;

private:
    size_t m_start = 0;
};

}  // namespace testsupport
