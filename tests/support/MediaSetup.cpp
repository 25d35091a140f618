/*
 * Brings up a test cloud with sample media, points zymedia at it, and measures what comes out.
 * startMediaCloud() makes the cloud the current deployment before configureMedia(), which reads
 * its templates from there. The probes are independent of the cloud: they read ffprobe's output
 * and this process's entries under /proc.
 */
#include "MediaSetup.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>

#include "ChildProcess.h"

#include "TestCloud.h"
#include "deployment/Deployment.h"
#include "zymedia/ZyMedia.h"

namespace testsupport {

bool prepareMedia(const TestCloud& cloud)
{
    // Up to four requests, one straight after the other; an answer counts only if it is an object
    // with a "dir" member.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const Json::Value info = cloud.control("/control/media/prepare");
        if (info.isObject() && info.isMember("dir"))
            return true;
    }
    return false;
}

std::unique_ptr<TestCloud> startMediaCloud(std::string* error)
{
    std::unique_ptr<TestCloud> cloud = TestCloud::start(error);
    if (!cloud)
        return nullptr;
    cloud->useAsDeployment();
    if (!prepareMedia(*cloud)) {
        if (error)
            *error = "the test cloud could not make its media";
        // Returning here also destroys the cloud that was already started, since the local pointer
        // owns it.
        return nullptr;
    }
    configureMedia(*cloud);
    return cloud;
}

TestCloud& programMediaCloud()
{
    // The owning pointer itself is never destroyed, so the exit handler below is what stops the
    // cloud. The handler is registered only after a successful start.
    static std::unique_ptr<TestCloud>* cloud = new std::unique_ptr<TestCloud>;
    if (!*cloud) {
        std::string error;
        *cloud = startMediaCloud(&error);
        if (!*cloud) {
            std::fprintf(stderr, "test cloud: %s\n", error.c_str());
            std::abort();
        }
        std::atexit([] { cloud->reset(); });
    }
    return **cloud;
}

void configureMedia(const TestCloud& cloud, const std::string& liveListener)
{
    auto settings = deployment::current();
    ZyMediaConfig config;
    config.liveTemplate = settings->string("media.live");
    config.cloudRecordTemplate = settings->string("media.cloud_record");
    config.sdRecordTemplate = settings->string("media.sd_record");
    config.talkTemplate = settings->string("media.talk");
    config.caFile = settings->string("tls.ca_bundle");
    config.openTimeoutMs = 4000;
    config.stallTimeoutMs = 3000;
    config.captureFormat = "lavfi";
    config.captureDevice = "sine=frequency=600:sample_rate=8000";
    if (liveListener != "media") {
        std::string from = std::to_string(cloud.port("media"));
        std::string to = std::to_string(cloud.port(liveListener));
        // Swaps the first occurrence of the port number: with ports 4001 and 4002,
        // "host:4001/live" becomes "host:4002/live". Both templates must contain the media port,
        // since replace() throws when find() has no match. The record templates keep the media
        // listener.
        for (std::string* tpl : {&config.liveTemplate, &config.talkTemplate})
            tpl->replace(tpl->find(from), from.size(), to);
    }
    zyMediaConfigure(config);
}

Probe probe(const std::string& path)
{
    Probe result;
    std::istringstream streams(commandOutput("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 '"
                                   + path + "'"));
    for (std::string line; std::getline(streams, line);) {
        // "h264,640,360" gives codec "h264" and leaves ",640,360" for the size. A sound stream's
        // "aac" has no comma, so the whole line is the codec, the scan fails and the size found
        // earlier stays.
        std::string codec = line.substr(0, line.find(','));
        result.codecs.push_back(codec);
        int w = 0;
        int h = 0;
        if (std::sscanf(line.c_str() + codec.size(), ",%d,%d", &w, &h) == 2) {
            result.width = w;
            result.height = h;
        }
    }
    // Empty output, as from a failed command, becomes a duration of 0.
    result.duration = std::atof(
        commandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "'").c_str());
    return result;
}

int threadCount()
{
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        // Each thread has one entry named by its id; the test on the dot skips "." and "..".
        while (dirent* entry = readdir(dir))
            n += entry->d_name[0] != '.';
        closedir(dir);
    }
    return n;
}

long residentKb()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace testsupport
