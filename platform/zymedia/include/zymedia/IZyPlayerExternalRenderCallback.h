#pragma once

#include <cstdint>

// Media of a player for a renderer of the caller's own, on the player's threads: pictures
// on its decoder thread, sound on its audio thread (a slow sound handler never holds up
// pictures). Handlers may call any player method.
class IZyPlayerExternalRenderCallback {
public:
    virtual ~IZyPlayerExternalRenderCallback() = default;
    // A new picture can be taken with getVideoFrame; ms is its time in the stream.
    virtual void onVideoFrameUpdate(int width, int height, int64_t ms, int index) {}
    // The format of the sound that follows: always 16 bits, interleaved.
    virtual void onAudioHeader(int bitsPerSample, int samplesPerSec, int channels, int index) {}
    // Signed 16-bit interleaved PCM, 40 ms per call, at its time on the player's clock.
    virtual bool onAudioData(const uint8_t* data, int length, int64_t ms, int index) { return true; }
};
