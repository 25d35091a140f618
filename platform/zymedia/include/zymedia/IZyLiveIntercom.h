#pragma once

#include "zymedia/ZyTypes.h"

class IZyLiveIntercomCallback;

// Talk to a device: captures sound from the microphone and sends it to the device's talk
// address. Methods may be called from any thread, also from inside its callbacks.
class IZyLiveIntercom {
public:
    virtual ~IZyLiveIntercom() = default;
    // 0: the talk is under way; onRecorderStart and onTalkReady follow.
    virtual int startTalk(const char* deviceId) = 0;
    virtual int stopTalk() = 0;
    virtual void setCallback(IZyLiveIntercomCallback* callback, int index) = 0;
};
