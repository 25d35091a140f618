/*
 * Keeps decoded pictures in a fixed set of slots, so that one can be filled while others are being
 * read. beginWrite reserves a slot, the caller fills it without the lock, and commit makes it the
 * newest. acquire and release count the holds that keep a slot from being overwritten.
 */
#include "FrameRing.h"

namespace zymedia {

size_t FrameRing::bytesFor(int width, int height)
{
    size_t luma = static_cast<size_t>(width) * height;
    size_t chroma = static_cast<size_t>(width / 2) * (height / 2);
    // V starts at 5/4 of the luma size, after Y and U: 4 x 2 gives 10 + 2 = 12 bytes.
    return luma * 5 / 4 + chroma;
}

uint8_t* FrameRing::beginWrite(int width, int height, int* slot)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int pick = -1;
    for (int i = 0; i < kSlots; ++i) {
        const Slot& s = m_slots[i];
        if (i == m_newest || s.holds > 0 || s.writing)
            continue;
        // Among the free slots the one committed longest ago is reused.
        if (pick < 0 || s.sequence < m_slots[pick].sequence)
            pick = i;
    }
    if (pick < 0)
        return nullptr;
    Slot& s = m_slots[pick];
    s.writing = true;
    s.epoch = m_epoch;
    s.width = width;
    s.height = height;
    s.data.resize(bytesFor(width, height));
    *slot = pick;
    return s.data.data();
}

void FrameRing::commit(int slot, int64_t timestampMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot& s = m_slots[slot];
    s.writing = false;
    // clear ran since beginWrite, so the picture is not published, though its slot is free again.
    if (s.epoch != m_epoch)
        return;
    s.timestampMs = timestampMs;
    s.sequence = ++m_sequence;
    m_newest = slot;
}

bool FrameRing::acquire(ZyYuvFrame* frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_newest < 0) {
        *frame = ZyYuvFrame();
        return false;
    }
    Slot& s = m_slots[m_newest];
    ++s.holds;
    m_handedOut.push_back(m_newest);
    frame->width = s.width;
    frame->height = s.height;
    frame->timestampMs = s.timestampMs;
    frame->data = s.data.data();
    return true;
}

void FrameRing::release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_handedOut.empty())
        return;
    --m_slots[m_handedOut.back()].holds;
    m_handedOut.pop_back();
}

bool FrameRing::copyNewest(std::vector<uint8_t>* data, int* width, int* height) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_newest < 0)
        return false;
    const Slot& s = m_slots[m_newest];
    *data = s.data;
    *width = s.width;
    *height = s.height;
    return true;
}

void FrameRing::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Slots still held keep their data and their holds, so pictures already handed out stay
    // readable until release.
    m_newest = -1;
    ++m_epoch;
}

}  // namespace zymedia
