/*
 * Forwards playback, recording, snapshot and frame calls to one PlayerCore held by value. The
 * inline methods add no checks, locks or state of their own, so their results and their thread
 * rules are those of the core. The core is created and destroyed together with the player.
 */
#pragma once

#include "PlayerCore.h"
#include "zymedia/IZyVodPlayer.h"

namespace zymedia {

// IZyVodPlayer on the shared player core. Any thread.
class VodPlayer final : public IZyVodPlayer {
public:
    VodPlayer() = default;

    void setSDSource(const char* deviceId, uint32_t beginSec, uint32_t endSec, int offsetMs, int type) override;
    void setCloudSource(const char* deviceId, const char* fileName, int startMs) override;
    int start() override { return m_core.start(); }
    int stop() override { return m_core.stop(); }
    void finishStop() override { m_core.finishStop(); }
    // Pause and resume set one flag in the core to a fixed value; neither toggles it.
    void pause() override { m_core.setPaused(true); }
    void resume() override { m_core.setPaused(false); }
    int setSpeed(float speed) override { return m_core.setSpeed(speed); }
    int seekTo(int positionMs) override { return m_core.seekTo(positionMs); }
    int getVideoWidth() override { return m_core.videoWidth(); }
    int getVideoHeight() override { return m_core.videoHeight(); }
    // flags is not passed on, so its value has no effect.
    int snapshot(const char* path, int flags) override { return m_core.snapshot(path); }
    int startRecord(const char* path) override { return m_core.startRecord(path); }
    int stopRecord() override { return m_core.stopRecord(); }
    int getRecordDuration() override { return m_core.recordDuration(); }
    int getState() override { return m_core.state(); }
    void setCallback(IZyPlayerCallback* callback, int index) override { m_core.setCallback(callback, index); }
    void setExternalRender(bool video, bool audio, IZyPlayerExternalRenderCallback* callback, int index) override
    {
        m_core.setExternalRender(video, audio, callback, index);
    }
    // Here too flags is ignored; the frame is handed to the core as it came, and releaseVideoFrame
    // is the matching call.
    int getVideoFrame(ZyYuvFrame* frame, int flags) override { return m_core.getVideoFrame(frame); }
    void releaseVideoFrame() override { m_core.releaseVideoFrame(); }
    std::string getStatisticsInfo() override { return m_core.statistics(); }

private:
    PlayerCore m_core{false};
};

}  // namespace zymedia
