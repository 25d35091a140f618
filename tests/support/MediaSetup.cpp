#include "MediaSetup.h"

#include "TestCloud.h"
#include "deployment/Deployment.h"
#include "zymedia/ZyMedia.h"

namespace testsupport {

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
        for (std::string* tpl : {&config.liveTemplate, &config.talkTemplate})
            tpl->replace(tpl->find(from), from.size(), to);
    }
    zyMediaConfigure(config);
}

}  // namespace testsupport
