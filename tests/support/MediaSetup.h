#pragma once

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class TestCloud;

// Asks the cloud to make its sample media; the first time in a build tree the making can
// outlast one control call (and another program may be making it), so it asks again a few
// times. Whether the media is there.
bool prepareMedia(const TestCloud& cloud);

// A private test cloud made the deployment, its sample media made (a few seconds the first
// time in a build tree) and zymedia configured for it; null (and *error) on failure.
std::unique_ptr<TestCloud> startMediaCloud(std::string* error);
// One such cloud for the whole program: started on first use (a failure ends the program
// with a test failure), stopped when the program ends.
TestCloud& programMediaCloud();

// Configures zymedia from the cloud's deployment settings (media address templates and the
// CA bundle), with short time-outs that keep loss rows quick (open 4 s, stall 3 s) and
// generated sound in place of a microphone. liveListener points the live and talk
// templates at another listener of the same cloud (e.g. "untrusted"). The cloud must be
// the current deployment (TestCloud::useAsDeployment).
void configureMedia(const TestCloud& cloud, const std::string& liveListener = "media");

// What ffprobe says of a media file: "codec_name,width,height" of its streams (the last
// picture stream's size) and the container's duration.
struct Probe {
    std::vector<std::string> codecs;
    int width = 0;
    int height = 0;
    double duration = 0;
};
Probe probe(const std::string& path);

// Threads of this process now, and its resident memory in KiB.
int threadCount();
long residentKb();

}  // namespace testsupport
