#pragma once

// Live players for tests of what draws and drives them:
//  - ScriptedLivePlayer hands out the picture a test gives it and counts every frame
//    taken and released; it plays nothing, answers with the results a test sets, writes
//    the files of the calls that succeed, and lets the test call back as a player would.
//  - ScriptedIntercom answers with the results a test sets.
//  - ForwardingLivePlayer wraps a real player, passes every call on and counts (and may
//    copy) the frames handed out through it.
//  - ForwardingVodPlayer owns a real recorded player and passes every call on, except
//    snapshots when a test makes them fail.
// And I420 pictures with the colour the render shader makes of them. Every method may be
// called from any thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QColor>

#include "zymedia/IZyLiveIntercom.h"
#include "zymedia/IZyLivePlayer.h"
#include "zymedia/IZyPlayerCallback.h"
#include "zymedia/IZyVodPlayer.h"

namespace testsupport {

// One I420 picture in the layout zymedia hands out (V at width x height x 5 / 4).
struct I420Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;

    static size_t bytesFor(int width, int height);
    // Every pixel from a function of its position giving {Y, U, V}; chroma is taken at
    // the even position of each 2 x 2 block.
    template <typename F>
    static I420Picture make(int width, int height, F yuvAt);
    // Four quadrants of the given colours (top-left, top-right, bottom-left, bottom-right);
    // the split is at width / 2 and height / 2.
    static I420Picture quadrants(int width, int height, const uint8_t (&yuv)[4][3]);
    static I420Picture solid(int width, int height, uint8_t y, uint8_t u, uint8_t v);

    uint8_t y(int x, int yPos) const { return bytes[static_cast<size_t>(yPos) * width + x]; }
    uint8_t u(int cx, int cy) const;
    uint8_t v(int cx, int cy) const;
};

// The colour the view's shader gives {Y, U, V}: no range expansion, clamped to 0-255.
QColor shaderColour(int y, int u, int v);

class ScriptedLivePlayer final : public IZyLivePlayer {
public:
    // What the calls answer; a successful startRecord and snapshot write their file
    // (the recording with some bytes unless bRecordWritesMedia is false).
    struct Results {
        int nStart = 0;
        int nSnapshot = 0;
        int nStartRecord = 0;
        int nStopRecord = 0;
        int nRecordDuration = 0;
        bool bRecordWritesMedia = true;
    };

    // The picture handed out from now on; a default picture means none.
    void setPicture(const I420Picture& picture);
    void clearPicture();
    void setResults(const Results& results);

    int framesTaken() const { return m_nTaken.load(); }       // getVideoFrame with a picture
    int frameRequests() const { return m_nRequests.load(); }  // every getVideoFrame
    int releases() const { return m_nReleases.load(); }
    int stopRecordCalls() const { return m_nStopRecords.load(); }
    int snapshotCalls() const { return m_nSnapshots.load(); }
    int startCalls() const { return m_nStarts.load(); }

    // Calls the registered callback as the player's own thread would, with any index.
    void reportState(int state, int index);
    void reportState(int state);  // with the registered index
    IZyPlayerCallback* callback() const;

    void setDataSource(const char* deviceId, int streamType) override {}
    // start ends a session before it as stop does, then reports state 1; stop reports
    // state 0 when a session was under way. Both before they return, as zymedia's do.
    int start() override;
    int stop() override;
    void setOptionA(int value) override {}
    void setOptionB(int value) override {}
    int getDecoderType() override { return 1; }
    int getVideoWidth() override;
    int getVideoHeight() override;
    int snapshot(const char* path, int flags) override;
    int startRecord(const char* path) override;
    int stopRecord() override;
    int getRecordDuration() override;
    int getConnectType() override { return -1; }
    void setCallback(IZyPlayerCallback* callback, int index) override;
    void setExternalRender(bool video, bool audio, IZyPlayerExternalRenderCallback* callback, int index) override {}
    int getVideoFrame(ZyYuvFrame* frame, int flags) override;
    void releaseVideoFrame() override;
    std::string getStatisticsInfo() override { return "scripted"; }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const I420Picture> m_picture;
    // Handed out and not yet released: each stays valid until then.
    std::vector<std::shared_ptr<const I420Picture>> m_out;
    Results m_results;
    IZyPlayerCallback* m_callback = nullptr;
    int m_nIndex = 0;
    bool m_bStarted = false;
    std::atomic<int> m_nRequests{0};
    std::atomic<int> m_nTaken{0};
    std::atomic<int> m_nReleases{0};
    std::atomic<int> m_nStopRecords{0};
    std::atomic<int> m_nSnapshots{0};
    std::atomic<int> m_nStarts{0};
};

class ScriptedIntercom final : public IZyLiveIntercom {
public:
    void setResults(int nStartTalk, int nStopTalk)
    {
        m_nStartTalk = nStartTalk;
        m_nStopTalk = nStopTalk;
    }
    int startTalk(const char* deviceId) override { return m_nStartTalk.load(); }
    int stopTalk() override
    {
        ++m_nStopTalks;
        return m_nStopTalk.load();
    }
    void setCallback(IZyLiveIntercomCallback* callback, int index) override {}
    int stopTalkCalls() const { return m_nStopTalks.load(); }

private:
    std::atomic<int> m_nStartTalk{0};
    std::atomic<int> m_nStopTalk{0};
    std::atomic<int> m_nStopTalks{0};
};

class ForwardingLivePlayer final : public IZyLivePlayer {
public:
    // The real player; not owned.
    explicit ForwardingLivePlayer(IZyLivePlayer* player, bool bKeepCopy = false)
        : m_player(player), m_bKeepCopy(bKeepCopy)
    {
    }

    int64_t framesShown() const { return m_nShown.load(); }
    // The last picture handed out (with bKeepCopy).
    I420Picture lastPicture() const;

    void setDataSource(const char* deviceId, int streamType) override { m_player->setDataSource(deviceId, streamType); }
    int start() override { return m_player->start(); }
    int stop() override { return m_player->stop(); }
    void setOptionA(int value) override { m_player->setOptionA(value); }
    void setOptionB(int value) override { m_player->setOptionB(value); }
    int getDecoderType() override { return m_player->getDecoderType(); }
    int getVideoWidth() override { return m_player->getVideoWidth(); }
    int getVideoHeight() override { return m_player->getVideoHeight(); }
    int snapshot(const char* path, int flags) override { return m_player->snapshot(path, flags); }
    int startRecord(const char* path) override { return m_player->startRecord(path); }
    int stopRecord() override { return m_player->stopRecord(); }
    int getRecordDuration() override { return m_player->getRecordDuration(); }
    int getConnectType() override { return m_player->getConnectType(); }
    void setCallback(IZyPlayerCallback* callback, int index) override { m_player->setCallback(callback, index); }
    void setExternalRender(bool video, bool audio, IZyPlayerExternalRenderCallback* callback, int index) override
    {
        m_player->setExternalRender(video, audio, callback, index);
    }
    int getVideoFrame(ZyYuvFrame* frame, int flags) override;
    void releaseVideoFrame() override { m_player->releaseVideoFrame(); }
    std::string getStatisticsInfo() override { return m_player->getStatisticsInfo(); }

private:
    IZyLivePlayer* const m_player;
    const bool m_bKeepCopy;
    std::atomic<int64_t> m_nShown{0};
    mutable std::mutex m_mutex;
    I420Picture m_last;
};

class ForwardingVodPlayer final : public IZyVodPlayer {
public:
    // A new real player of zymedia's, owned.
    ForwardingVodPlayer();
    ~ForwardingVodPlayer() override;
    ForwardingVodPlayer(const ForwardingVodPlayer&) = delete;
    ForwardingVodPlayer& operator=(const ForwardingVodPlayer&) = delete;

    // From now on snapshot answers this without taking one; 0 passes it on again.
    void failSnapshots(int nResult) { m_nSnapshotResult = nResult; }

    void setSDSource(const char* deviceId, uint32_t beginSec, uint32_t endSec, int offsetMs, int type) override
    {
        m_player->setSDSource(deviceId, beginSec, endSec, offsetMs, type);
    }
    void setCloudSource(const char* deviceId, const char* fileName, int startMs) override
    {
        m_player->setCloudSource(deviceId, fileName, startMs);
    }
    int start() override { return m_player->start(); }
    int stop() override { return m_player->stop(); }
    void finishStop() override { m_player->finishStop(); }
    void pause() override { m_player->pause(); }
    void resume() override { m_player->resume(); }
    int setSpeed(float speed) override { return m_player->setSpeed(speed); }
    int seekTo(int positionMs) override { return m_player->seekTo(positionMs); }
    int getVideoWidth() override { return m_player->getVideoWidth(); }
    int getVideoHeight() override { return m_player->getVideoHeight(); }
    int snapshot(const char* path, int flags) override;
    int startRecord(const char* path) override { return m_player->startRecord(path); }
    int stopRecord() override { return m_player->stopRecord(); }
    int getRecordDuration() override { return m_player->getRecordDuration(); }
    int getState() override { return m_player->getState(); }
    void setCallback(IZyPlayerCallback* callback, int index) override { m_player->setCallback(callback, index); }
    void setExternalRender(bool video, bool audio, IZyPlayerExternalRenderCallback* callback, int index) override
    {
        m_player->setExternalRender(video, audio, callback, index);
    }
    int getVideoFrame(ZyYuvFrame* frame, int flags) override { return m_player->getVideoFrame(frame, flags); }
    void releaseVideoFrame() override { m_player->releaseVideoFrame(); }
    std::string getStatisticsInfo() override { return m_player->getStatisticsInfo(); }

private:
    IZyVodPlayer* m_player;
    std::atomic<int> m_nSnapshotResult{0};
};

template <typename F>
I420Picture I420Picture::make(int width, int height, F yuvAt)
{
    I420Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bytes.assign(bytesFor(width, height), 0);
    const size_t luma = static_cast<size_t>(width) * height;
    const int cw = width / 2;
    for (int yPos = 0; yPos < height; ++yPos)
        for (int x = 0; x < width; ++x) {
            const auto yuv = yuvAt(x, yPos);
            picture.bytes[static_cast<size_t>(yPos) * width + x] = yuv[0];
            if (x % 2 == 0 && yPos % 2 == 0 && x / 2 < cw && yPos / 2 < height / 2) {
                const size_t at = static_cast<size_t>(yPos / 2) * cw + x / 2;
                picture.bytes[luma + at] = yuv[1];
                picture.bytes[luma * 5 / 4 + at] = yuv[2];
            }
        }
    return picture;
}

}  // namespace testsupport
