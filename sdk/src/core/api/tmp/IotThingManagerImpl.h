#pragma once

#include <string>
#include <vector>

#include "lumtor/IIotThingManager.h"
#include "melcast/IMelcast.h"

class IotThingImpl;

// The process-wide registry of things. buildThing and destroyThing run on their callers'
// threads; the channel's calls (acceptsTopic, onCommand) on the channel thread.
class IotThingManagerImpl final : public IIotThingManager, public IMobileDownstreamListener {
public:
    static IotThingManagerImpl* instance();

    IIotThing* buildThing(const std::string& iotId) override;
    void destroyThing(IIotThing* thing) override;

    bool acceptsTopic(const std::string& topic) override;
    void onCommand(const std::string& topic, const std::string& payload) override;

    IotThingManagerImpl(const IotThingManagerImpl&) = delete;
    IotThingManagerImpl& operator=(const IotThingManagerImpl&) = delete;

private:
    IotThingManagerImpl();
    ~IotThingManagerImpl() override = default;

    std::vector<IotThingImpl*> m_things;  // creation order; guarded by the module mutex
};
