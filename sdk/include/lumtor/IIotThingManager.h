#pragma once

#include <string>

#include "lumtor/IIotThing.h"
#include "lumtor/LumtorExport.h"

// Makes and destroys thing objects and fans the device pushes of the connection channel out
// to the things of the pushed device. buildThing and destroyThing may be called from any
// thread except from inside a thing observer's call.
class IIotThingManager {
public:
    // A new thing, already registered for pushes; it asks for its TSL at once.
    virtual IIotThing* buildThing(const std::string& iotId) = 0;
    // Unregisters and frees a thing built here; a null or already destroyed pointer does nothing.
    virtual void destroyThing(IIotThing* thing) = 0;
    virtual ~IIotThingManager() = default;
};

extern "C" {
// Never null; the manager lives until the process ends.
LUMTOR_API IIotThingManager* getSharedIotTingManager();
}
