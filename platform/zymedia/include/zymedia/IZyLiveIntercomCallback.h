#pragma once

#include <cstdint>

#include "zymedia/ZyTypes.h"

// Events of an intercom, on its own threads; handlers may call startTalk and stopTalk.
class IZyLiveIntercomCallback {
public:
    virtual ~IZyLiveIntercomCallback() = default;
    virtual void onIntercomError(ZyPlayerError error, int index) = 0;
    // The far end answered: it hears what is captured from now on.
    virtual void onTalkReady(int index) = 0;
    virtual void onRecorderStart(int index) {}
    virtual void onRecorderEnd(int index) {}
    // A talk ended; bytes is what the far end reported it received (-1 when unknown).
    virtual void onTalkEnd(int64_t bytes, int index) {}
};
