#pragma once

// What every fuzz target shares: the input as text, a split into parts, and a quiet,
// prepared process (logs of the readers off, deployment settings of its own).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

// Once per process: glog and the SDK log drop everything below fatal, and a small
// deployment file (the field-scramble values) is the installation's.
void prepare();

inline std::string text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The text cut at each line feed, at most `parts` pieces (the last keeps the rest).
std::vector<std::string> split(const std::string& text, size_t parts);

}  // namespace fuzzsupport

// The entry point of a target: the fuzzer and the corpus replay call it alike.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
