/*
 * Presents one PlayerCore through the IZyLivePlayer interface. Calls that need no translation are
 * forwarded inline on the caller's thread with no lock taken here, so their thread safety and
 * their results are the core's. The two option values are kept in this class rather than in the
 * core.
 */
#pragma once

#include <atomic>

#include "PlayerCore.h"
#include "zymedia/IZyLivePlayer.h"

namespace zymedia {

// IZyLivePlayer on the shared player core. Any thread.
class LivePlayer final : public IZyLivePlayer {
public:
    LivePlayer() = default;

    void setDataSource(const char* deviceId, int streamType) override;
    int start() override { return m_core.start(); }
    int stop() override { return m_core.stop(); }
    void setOptionA(int value) override { m_optionA = value; }
    void setOptionB(int value) override { m_optionB = value; }
    // A constant, the same before, during and after playback.
    int getDecoderType() override { return 1; }
    int getVideoWidth() override { return m_core.videoWidth(); }
    int getVideoHeight() override { return m_core.videoHeight(); }
    int snapshot(const char* path, int flags) override { return m_core.snapshot(path); }
    int startRecord(const char* path) override { return m_core.startRecord(path); }
    int stopRecord() override { return m_core.stopRecord(); }
    int getRecordDuration() override { return m_core.recordDuration(); }
    int getConnectType() override { return m_core.connectType(); }
    // The index travels with its callback in one call, so the core can take over both together.
    void setCallback(IZyPlayerCallback* callback, int index) override { m_core.setCallback(callback, index); }
    void setExternalRender(bool video, bool audio, IZyPlayerExternalRenderCallback* callback, int index) override
    {
        m_core.setExternalRender(video, audio, callback, index);
    }
    int getVideoFrame(ZyYuvFrame* frame, int flags) override { return m_core.getVideoFrame(frame); }
    void releaseVideoFrame() override { m_core.releaseVideoFrame(); }
    std::string getStatisticsInfo() override;

private:
    // Atomic, so a setter needs no lock against a reader on another thread.
    std::atomic<int> m_optionA{0};
    std::atomic<int> m_optionB{0};
    PlayerCore m_core{true};
};

}  // namespace zymedia
