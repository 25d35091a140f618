#pragma once

#include "zymedia/ZyTypes.h"

class IZyPlayerCallback;
class IZyPlayerExternalRenderCallback;

// A live stream of one device. Methods may be called from any thread, also from inside the
// player's callbacks; destroyZyLivePlayer must not be called from inside one.
class IZyLivePlayer {
public:
    virtual ~IZyLivePlayer() = default;
    // stream type 0: the high-definition stream, 1: the smooth one (given to the address).
    virtual void setDataSource(const char* deviceId, int streamType) = 0;
    // 0: the session is under way (state 1 is reported before this returns).
    virtual int start() = 0;
    // Ends the session: state 0 is reported once, then nothing more of that session.
    virtual int stop() = 0;
    // Reserved options; kept and reported in the statistics, no effect.
    virtual void setOptionA(int value) = 0;
    virtual void setOptionB(int value) = 0;
    virtual int getDecoderType() = 0;  // 0 hardware, 1 software
    virtual int getVideoWidth() = 0;
    virtual int getVideoHeight() = 0;
    // Writes the newest picture as JPEG. flags: 0.
    virtual int snapshot(const char* path, int flags) = 0;
    // Records the stream to a fragmented MP4 file from its next key frame on.
    virtual int startRecord(const char* path) = 0;
    virtual int stopRecord() = 0;
    virtual int getRecordDuration() = 0;  // milliseconds of recorded media
    virtual int getConnectType() = 0;     // 2 relayed by the cloud while a session runs, -1 none
    virtual void setCallback(IZyPlayerCallback* callback, int index) = 0;
    virtual void setExternalRender(bool video, bool audio, IZyPlayerExternalRenderCallback* callback,
                                   int index) = 0;
    // The newest picture, valid until releaseVideoFrame. flags: 0. Returns kZyNoFrame (and
    // a null data pointer) before the session's first picture.
    virtual int getVideoFrame(ZyYuvFrame* frame, int flags) = 0;
    virtual void releaseVideoFrame() = 0;
    virtual std::string getStatisticsInfo() = 0;
};
