#pragma once

#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace audiotest {

// While it lives, a silent stream asking for 10 ms of latency plays on the default sink.
// A null sink takes sound in blocks as long as the latency its streams ask for: half a
// second for an output with a half-second buffer, where a sound card takes a period of a
// few milliseconds at a time. With this stream beside it, the null sink does the same.
class SmoothSink final {
public:
    SmoothSink();
    ~SmoothSink();
    SmoothSink(const SmoothSink&) = delete;
    SmoothSink& operator=(const SmoothSink&) = delete;
    bool running() const;

private:
    std::unique_ptr<QProcess> m_process;
};

// Signed 16-bit silence-free PCM (a tone) of that many milliseconds.
std::vector<char> tone(int ms, int rate, int channels);
// Log lines captured so far that contain the text.
size_t logCount(const std::string& text);
// Streams of a process on the sound server, as pactl lists them.
int streamsOf(long long pid);
int streamsOfThisProcess();

}  // namespace audiotest
