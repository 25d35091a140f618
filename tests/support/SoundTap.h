#pragma once

// What this process plays, heard apart from every other program on the test run's sound
// server: a null sink of its own on that server, this process's streams moved onto it, and
// the loudness of what reaches it, read from its monitor. Parallel programs play on the
// shared sink, so a test that listens to that one hears them too. GUI thread.

#include <string>

namespace testsupport {

class SoundTap final {
public:
    SoundTap();
    ~SoundTap();
    SoundTap(const SoundTap&) = delete;
    SoundTap& operator=(const SoundTap&) = delete;

    // Whether the sink was made (a sound server answers).
    bool ready() const { return m_nModule >= 0; }
    // Moves this process's streams onto the tap, also those made since the last call (a
    // player's output is made anew with each sound header); answers how many are on it.
    int capture();
    // Root mean square of the 16-bit samples of the next ms that reach the tap, the Qt event
    // loop running meanwhile; -1 when nothing could be read.
    double loudness(int ms);

private:
    std::string m_sSink;
    int m_nModule = -1;
};

}  // namespace testsupport
