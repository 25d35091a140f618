#pragma once

// The streams on the test run's sound server, as "pactl list sink-inputs" lists them.

#include <string>
#include <vector>

namespace testsupport {

struct SoundInput {
    std::string index;         // the sink input's number
    std::string sink;          // the number of the sink it plays on
    long long pid = -1;        // the process that plays it
    long long bufferedUs = -1; // sound handed over and not yet played ("Buffer Latency")
};

std::vector<SoundInput> soundInputs();
// The streams of one process.
std::vector<SoundInput> soundInputsOf(long long pid);

}  // namespace testsupport
