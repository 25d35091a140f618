#pragma once

#include <string>

namespace testsupport {

class TestCloud;

// Configures zymedia from the cloud's deployment settings (media address templates and the
// CA bundle), with short time-outs that keep loss rows quick (open 4 s, stall 3 s) and
// generated sound in place of a microphone. liveListener points the live and talk
// templates at another listener of the same cloud (e.g. "untrusted"). The cloud must be
// the current deployment (TestCloud::useAsDeployment).
void configureMedia(const TestCloud& cloud, const std::string& liveListener = "media");

}  // namespace testsupport
