// The connection channel's downstream messages, then the pushes they carry as the push
// listener gets them; and any text as a push payload of a thing topic.

#include "ChannelProtocol.h"
#include "FuzzSupport.h"
#include "MelcastMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::prepare();
    // One listener for the process: it lives as the client's does, and leaves no listener
    // registration behind.
    static MelcastMgr* const listener = new MelcastMgr();
    const channelprotocol::DownMessage message =
        channelprotocol::parseDown(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (message.kind == channelprotocol::DownMessage::Push && listener->acceptsTopic(message.topic))
        listener->onCommand(message.topic, message.payload);
    listener->onCommand("/thing/status", fuzzsupport::text(data, size));
    return 0;
}
