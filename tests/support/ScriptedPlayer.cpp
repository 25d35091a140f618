#include "ScriptedPlayer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "zymedia/ZyMedia.h"

namespace testsupport {

size_t I420Picture::bytesFor(int width, int height)
{
    const size_t luma = static_cast<size_t>(width) * height;
    // Luma and U fill the first 5/4, then comes V. For 640 x 360 that is 230400 * 5 / 4 = 288000,
    // plus 320 * 180 = 57600, together 345600 bytes.
    return luma * 5 / 4 + static_cast<size_t>(width / 2) * (height / 2);
}

uint8_t I420Picture::u(int cx, int cy) const
{
    return bytes[static_cast<size_t>(width) * height + static_cast<size_t>(cy) * (width / 2) + cx];
}

uint8_t I420Picture::v(int cx, int cy) const
{
    // In a 4 x 2 picture luma takes bytes 0-7, U 8-9 and V starts at 8 * 5 / 4 = 10. cx and cy
    // count chroma samples, not pixels.
    return bytes[static_cast<size_t>(width) * height * 5 / 4 + static_cast<size_t>(cy) * (width / 2) + cx];
}

I420Picture I420Picture::quadrants(int width, int height, const uint8_t (&yuv)[4][3])
{
    return make(width, height, [&](int x, int y) {
        // The row adds 2 and the column 1: in a 4 x 4 picture (3, 0) picks colour 1 and (0, 2)
        // picks colour 2.
        const uint8_t* c = yuv[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
        // Chroma is taken at even positions; a block straddling the split takes its
        // top-left pixel's quadrant, which is what a decoder's 2 x 2 block holds too.
        return std::array<uint8_t, 3>{c[0], c[1], c[2]};
    });
}

I420Picture I420Picture::solid(int width, int height, uint8_t y, uint8_t u, uint8_t v)
{
    return make(width, height, [&](int, int) { return std::array<uint8_t, 3>{y, u, v}; });
}

QColor shaderColour(int y, int u, int v)
{
    const double fy = y / 255.0;
    // Chroma is centred on 0.5, which is 127.5 and not 128, so {128, 128, 128} is not quite grey:
    // it gives (129, 128, 129) after rounding.
    const double fu = u / 255.0 - 0.5;
    const double fv = v / 255.0 - 0.5;
    auto channel = [](double value) {
        return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
    };
    return QColor(channel(fy + 1.13983 * fv), channel(fy - 0.39465 * fu - 0.58060 * fv),
                  channel(fy + 2.03211 * fu));
}

void ScriptedLivePlayer::setPicture(const I420Picture& picture)
{
    // The copy is made before locking, to keep the mutex held only for the swap. Frames handed out
    // earlier hold their own reference to the old picture.
    auto copy = std::make_shared<const I420Picture>(picture);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_picture = picture.bytes.empty() ? nullptr : std::move(copy);
}

void ScriptedLivePlayer::clearPicture()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_picture.reset();
}

void ScriptedLivePlayer::setResults(const Results& results)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results = results;
}

void ScriptedLivePlayer::setCallback(IZyPlayerCallback* callback, int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = callback;
    m_nIndex = index;
}

IZyPlayerCallback* ScriptedLivePlayer::callback() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_callback;
}

void ScriptedLivePlayer::reportState(int state, int index)
{
    // callback() has released the mutex by now, so the target may call back into this player
    // without deadlocking. It must stay alive during the call, as clearing the callback does not
    // wait for a report under way.
    if (IZyPlayerCallback* target = callback())
        target->onPlayerStateChange(state, index);
}

void ScriptedLivePlayer::reportState(int state)
{
    int index;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        index = m_nIndex;
    }
    reportState(state, index);
}

int ScriptedLivePlayer::start()
{
    // As zymedia: a start ends the session before it (state 0) and reports its own state 1.
    ++m_nStarts;
    // Called before the mutex is taken, because stop() locks it itself and it is not recursive.
    stop();
    int result;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        result = m_results.nStart;
        // Any result but 0 leaves the player stopped: no buffering state is reported, and a later
        // stop() reports nothing.
        m_bStarted = result == 0;
    }
    if (result == 0)
        reportState(kZyStateBuffering);
    return result;
}

int ScriptedLivePlayer::stop()
{
    bool wasStarted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reading and clearing the flag under one lock means that two stops at once report the
        // idle state a single time.
        wasStarted = m_bStarted;
        m_bStarted = false;
    }
    if (wasStarted)
        reportState(kZyStateIdle);
    return 0;
}

namespace {

// Filler, not real media. A count of 0 still creates the file, or empties an existing one.
void writeBytes(const char* path, size_t count)
{
    std::ofstream out(path, std::ios::binary);
    out << std::string(count, 'x');
}

}  // namespace

int ScriptedLivePlayer::snapshot(const char* path, int flags)
{
    // Counted before the result is looked at, so snapshots set to fail are included.
    ++m_nSnapshots;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_results.nSnapshot == 0)
        writeBytes(path, 64);
    return m_results.nSnapshot;
}

int ScriptedLivePlayer::startRecord(const char* path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without media the recording still succeeds and leaves an empty file, which lets a test tell
    // that case from a failed start.
    if (m_results.nStartRecord == 0)
        writeBytes(path, m_results.bRecordWritesMedia ? 4096 : 0);
    return m_results.nStartRecord;
}

int ScriptedLivePlayer::stopRecord()
{
    ++m_nStopRecords;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_results.nStopRecord;
}

int ScriptedLivePlayer::getRecordDuration()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_results.nRecordDuration;
}

int ScriptedLivePlayer::getVideoWidth()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_picture ? m_picture->width : 0;
}

int ScriptedLivePlayer::getVideoHeight()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_picture ? m_picture->height : 0;
}

int ScriptedLivePlayer::getVideoFrame(ZyYuvFrame* frame, int flags)
{
    ++m_nRequests;
    std::lock_guard<std::mutex> lock(m_mutex);
    *frame = ZyYuvFrame();
    if (!m_picture)
        return kZyNoFrame;
    // This reference keeps the bytes behind frame->data valid until a release, even if the test
    // sets or clears the picture meanwhile. With no picture, the reset frame is returned and
    // nothing is stored.
    m_out.push_back(m_picture);
    frame->width = m_picture->width;
    frame->height = m_picture->height;
    // The frame type wants a writable pointer, but the bytes are shared by every frame of this
    // picture and must not be written.
    frame->data = const_cast<uint8_t*>(m_picture->bytes.data());
    ++m_nTaken;
    return kZyOk;
}

void ScriptedLivePlayer::releaseVideoFrame()
{
    // Counts calls with nothing outstanding too, so a surplus release shows when compared with
    // framesTaken().
    ++m_nReleases;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_out.empty())
        m_out.pop_back();
}

int ForwardingLivePlayer::getVideoFrame(ZyYuvFrame* frame, int flags)
{
    const int result = m_player->getVideoFrame(frame, flags);
    // Decides by the data pointer and not by the result, so a frame counts only if it carries a
    // picture. The bytes are copied now because they belong to the wrapped player, which may reuse
    // them once the frame is released.
    if (frame->data) {
        ++m_nShown;
        if (m_bKeepCopy) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_last.width = frame->width;
            m_last.height = frame->height;
            m_last.bytes.assign(frame->data, frame->data + I420Picture::bytesFor(frame->width, frame->height));
        }
    }
    return result;
}

I420Picture ForwardingLivePlayer::lastPicture() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

ForwardingVodPlayer::ForwardingVodPlayer() : m_player(createZyVodPlayer())
{
}

ForwardingVodPlayer::~ForwardingVodPlayer()
{
    destroyZyVodPlayer(&m_player);
}

int ForwardingVodPlayer::snapshot(const char* path, int flags)
{
    // Read once, so the value tested is also the value returned if a test changes it meanwhile. A
    // non-zero value means the real player is not asked and no file is written.
    const int nResult = m_nSnapshotResult.load();
    return nResult != 0 ? nResult : m_player->snapshot(path, flags);
}

}  // namespace testsupport
