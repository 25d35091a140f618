#include "SoundServer.h"

#include <sstream>

#include "ChildProcess.h"

namespace testsupport {

namespace {

// The number after `prefix` at the start of `text`, as written; empty when it does not start so.
std::string after(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : std::string();
}

long long number(const std::string& text)
{
    try {
        return std::stoll(text);
    } catch (...) {
        return -1;
    }
}

}  // namespace

std::vector<SoundInput> soundInputs()
{
    // Blocks begin "Sink Input #<n>" and hold "Sink: <index>", "Buffer Latency: <n> usec"
    // and, among the properties, application.process.id = "<pid>".
    std::vector<SoundInput> inputs;
    std::istringstream lines(commandOutput("pactl list sink-inputs"));
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos)
            continue;
        const std::string text = line.substr(at);
        if (text.rfind("Sink Input #", 0) == 0) {
            inputs.push_back({text.substr(12), "", -1, -1});
            continue;
        }
        if (inputs.empty())
            continue;
        SoundInput& input = inputs.back();
        if (!after(text, "Sink: ").empty())
            input.sink = after(text, "Sink: ");
        else if (!after(text, "Buffer Latency: ").empty())
            input.bufferedUs = number(after(text, "Buffer Latency: "));
        else if (!after(text, "application.process.id = \"").empty())
            input.pid = number(after(text, "application.process.id = \""));
    }
    return inputs;
}

std::vector<SoundInput> soundInputsOf(long long pid)
{
    std::vector<SoundInput> mine;
    for (const SoundInput& input : soundInputs())
        if (input.pid == pid)
            mine.push_back(input);
    return mine;
}

}  // namespace testsupport
