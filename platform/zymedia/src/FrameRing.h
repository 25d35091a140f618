#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "zymedia/ZyTypes.h"

namespace zymedia {

// The pictures a player hands out: a few I420 buffers, the newest one readable. The decoder
// writes into a buffer that is neither the newest nor held by a reader, so it never waits
// for a reader; a reader holds a buffer from getVideoFrame until releaseVideoFrame.
class FrameRing final {
public:
    // Size in bytes of one picture in the layout readers compute (V at w * h * 5 / 4).
    static size_t bytesFor(int width, int height);

    // Writer side (one decoder thread): a buffer for a picture, or null when all are in use.
    uint8_t* beginWrite(int width, int height, int* slot);
    void commit(int slot, int64_t timestampMs);

    // Reader side, any thread.
    bool acquire(ZyYuvFrame* frame);
    void release();
    bool copyNewest(std::vector<uint8_t>* data, int* width, int* height) const;
    void clear();

private:
    struct Slot {
        std::vector<uint8_t> data;
        int width = 0;
        int height = 0;
        int64_t timestampMs = 0;
        int holds = 0;
        bool writing = false;
        uint64_t sequence = 0;
        uint64_t epoch = 0;
    };
    static constexpr int kSlots = 4;

    mutable std::mutex m_mutex;
    Slot m_slots[kSlots];
    int m_newest = -1;
    uint64_t m_sequence = 0;
    // Advanced by clear: a picture begun before it belongs to a stopped session.
    uint64_t m_epoch = 0;
    std::vector<int> m_handedOut;
};

}  // namespace zymedia
