#pragma once

#include <cstdint>

#include "zymedia/ZyTypes.h"

// Events of a player. Calls come on the player's own threads (and state changes made by
// start and stop on the caller's thread), never while the player holds a lock of its own,
// so a handler may call any player method, including stop and start. After stop returns
// no call of the stopped session follows.
class IZyPlayerCallback {
public:
    virtual ~IZyPlayerCallback() = default;
    virtual void onError(ZyPlayerError error, int index) = 0;
    virtual void onPlayerStateChange(int state, int index) = 0;
    // ms: time from start to the first picture.
    virtual void onRenderedFirstFrame(int ms, int index) {}
    virtual void onVideoSizeChanged(int width, int height, int index) {}
    // 0 when a session starts waiting for media, 100 once its first picture is out.
    virtual void onBufferingUpdate(int percent, int index) {}
    // A seek has landed: the first picture at or after the target is out.
    virtual void onSeekComplete(int64_t positionMs, int index) {}
    // The running recording could not be written any further; stopRecord still closes it.
    virtual void onRecordInterrupted(int code, int index) {}
    // A recording reached its end; state 3 follows.
    virtual void onVodCompletion(int index) {}
};
