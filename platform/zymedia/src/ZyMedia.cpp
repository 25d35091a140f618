/*
 * Implements the intercom object and the plain functions that create and destroy players and
 * intercoms. The create functions prepare the media libraries first. An intercom holds one current
 * talk and a list of stopped ones, both under m_mutex; stopping moves the talk to the list, and
 * reap joins it outside the lock.
 */
#include "zymedia/ZyMedia.h"

#include <mutex>

#include <curl/curl.h>

extern "C" {
#include <libavdevice/avdevice.h>
}

#include "LiveIntercom.h"
#include "LivePlayer.h"
#include "MediaConfig.h"
#include "MediaLog.h"
#include "Retired.h"
#include "VodPlayer.h"

namespace zymedia {

namespace {

std::once_flag g_libraries;

void initLibraries()
{
    // Callers arriving during the first run wait until it has finished, so no object is made on
    // half-prepared libraries.
    std::call_once(g_libraries, [] {
        installFfmpegLog();
        avdevice_register_all();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

}  // namespace

LiveIntercom::LiveIntercom(const ZyIntercomConfig& format) : m_format(format) {}

LiveIntercom::~LiveIntercom()
{
    stopTalk();
    // stopTalk returns early when no talk is current, so talks still in the list are collected
    // here.
    reap(true);
}

int LiveIntercom::startTalk(const char* deviceId)
{
    if (m_format.bitsPerSample != 16 || m_format.encoding != 1 || m_format.sampleRate <= 0 || m_format.channels <= 0)
        return kZyBadArgument;
    SourceSpec source;
    source.kind = SourceSpec::Talk;
    source.device = deviceId ? deviceId : "";
    ZyMediaConfig config = currentConfig();
    int result = kZyOk;
    // Done before stopTalk, so a start that fails here leaves the running talk alone.
    std::string url = buildUrl(source, config, &result);
    if (result != kZyOk)
        return result;
    stopTalk();
    reap(false);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_talk = std::make_unique<TalkSession>(url, config, m_format, m_callback, m_index);
    m_talk->launch();
    return kZyOk;
}

int LiveIntercom::stopTalk()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_talk)
            return kZyOk;
        m_talk->cancel();
        m_retired.push_back(std::move(m_talk));
    }
    // Waits for the talk's threads, except when called from one of them; that talk then stays
    // listed for a later reap.
    reap(true);
    return kZyOk;
}

void LiveIntercom::setCallback(IZyLiveIntercomCallback* callback, int index)
{
    // A talk takes both values when it is built, so a change applies from the next startTalk.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = callback;
    m_index = index;
}

void LiveIntercom::reap(bool all)
{
    // Destroying a talk joins its threads.
    takeJoinable(m_mutex, m_retired, all).clear();
}

}  // namespace zymedia

void zyMediaConfigure(const ZyMediaConfig& config)
{
    zymedia::setConfig(config);
}

IZyLivePlayer* createZyLivePlayer()
{
    zymedia::initLibraries();
    return new zymedia::LivePlayer();
}

IZyVodPlayer* createZyVodPlayer()
{
    zymedia::initLibraries();
    return new zymedia::VodPlayer();
}

IZyLiveIntercom* createZyLiveIntercom(const ZyIntercomConfig& config)
{
    zymedia::initLibraries();
    return new zymedia::LiveIntercom(config);
}

void destroyZyLivePlayer(IZyLivePlayer** player)
{
    // Accepts a null argument or a null player, and clears the caller's pointer after the delete.
    if (!player)
        return;
    delete *player;
    *player = nullptr;
}

void destroyZyVodPlayer(IZyVodPlayer** player)
{
    if (!player)
        return;
    delete *player;
    *player = nullptr;
}

void destroyZyLiveIntercom(IZyLiveIntercom** intercom)
{
    if (!intercom)
        return;
    delete *intercom;
    *intercom = nullptr;
}
