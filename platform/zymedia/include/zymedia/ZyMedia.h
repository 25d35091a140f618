#pragma once

#include <string>

#include "zymedia/IZyLiveIntercom.h"
#include "zymedia/IZyLiveIntercomCallback.h"
#include "zymedia/IZyLivePlayer.h"
#include "zymedia/IZyPlayerCallback.h"
#include "zymedia/IZyPlayerExternalRenderCallback.h"
#include "zymedia/IZyVodPlayer.h"
#include "zymedia/ZyTypes.h"

// Where the media comes from and how long to wait for it, given once at program start.
// Address templates hold placeholders that are replaced by percent-encoded values:
//   live        {device} {stream}
//   cloudRecord {device} {file}
//   sdRecord    {device} {begin} {end}   (seconds since the epoch)
//   talk        {device}
struct ZyMediaConfig {
    std::string liveTemplate;
    std::string cloudRecordTemplate;
    std::string sdRecordTemplate;
    std::string talkTemplate;
    std::string caFile;              // trusted CAs for https (peers are always verified)
    int openTimeoutMs = 10000;       // connect and first answer
    int stallTimeoutMs = 8000;       // no data for this long mid-stream is a loss
    std::string captureFormat = "pulse";  // libavdevice input for the intercom
    std::string captureDevice = "default";
};

// Sets the configuration for every player and intercom started afterwards. Any thread.
ZYMEDIA_API void zyMediaConfigure(const ZyMediaConfig& config);

ZYMEDIA_API IZyLivePlayer* createZyLivePlayer();
ZYMEDIA_API IZyVodPlayer* createZyVodPlayer();
ZYMEDIA_API IZyLiveIntercom* createZyLiveIntercom(const ZyIntercomConfig& config);
// Stop everything, join the object's threads and set *object to null.
ZYMEDIA_API void destroyZyLivePlayer(IZyLivePlayer** player);
ZYMEDIA_API void destroyZyVodPlayer(IZyVodPlayer** player);
ZYMEDIA_API void destroyZyLiveIntercom(IZyLiveIntercom** intercom);
