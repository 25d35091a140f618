#pragma once

#include <cstdint>

#include "zymedia/ZyTypes.h"

class IZyPlayerCallback;
class IZyPlayerExternalRenderCallback;

// A recording: a cloud recording by file name, or a span of a device's SD card. Positions
// and picture times are milliseconds from the beginning of the recording (or span). Methods
// may be called from any thread, also from inside callbacks; destroyZyVodPlayer not from one.
class IZyVodPlayer {
public:
    virtual ~IZyVodPlayer() = default;
    // begin and end: seconds since the epoch; offsetMs: where to start in the span.
    virtual void setSDSource(const char* deviceId, uint32_t beginSec, uint32_t endSec, int offsetMs,
                             int type) = 0;
    virtual void setCloudSource(const char* deviceId, const char* fileName, int startMs) = 0;
    virtual int start() = 0;
    // Ends the session (state 0 once); finishStop then waits until its threads are gone.
    virtual int stop() = 0;
    virtual void finishStop() = 0;
    // pause freezes the clock; resume lets it run on.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // 0.25 to 16; sound is played only at 1.
    virtual int setSpeed(float speed) = 0;
    virtual int seekTo(int positionMs) = 0;
    virtual int getVideoWidth() = 0;
    virtual int getVideoHeight() = 0;
    virtual int snapshot(const char* path, int flags) = 0;
    virtual int startRecord(const char* path) = 0;
    virtual int stopRecord() = 0;
    virtual int getRecordDuration() = 0;
    virtual int getState() = 0;  // PlayerState
    virtual void setCallback(IZyPlayerCallback* callback, int index) = 0;
    virtual void setExternalRender(bool video, bool audio, IZyPlayerExternalRenderCallback* callback,
                                   int index) = 0;
    virtual int getVideoFrame(ZyYuvFrame* frame, int flags) = 0;
    virtual void releaseVideoFrame() = 0;
    virtual std::string getStatisticsInfo() = 0;
};
