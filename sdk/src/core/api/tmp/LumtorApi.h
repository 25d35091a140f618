/*
 * Pairs each thing request's path with its version string as const members of one object; set and
 * service invoke carry 1.0.5, every other entry carries 1.0.4.
 */
#pragma once

#include <string>

// The thing-model API paths and their versions.
class LumtorApi {
public:
    struct Entry {
        const char* path;
        const char* apiVer;
    };
    virtual ~LumtorApi() = default;

    const Entry thingInfo{"/thing/info/get", "1.0.4"};
    const Entry properties{"/thing/properties/get", "1.0.4"};
    const Entry setProperties{"/thing/properties/set", "1.0.5"};
    const Entry events{"/thing/events/get", "1.0.4"};
    const Entry status{"/thing/status/get", "1.0.4"};
    const Entry tsl{"/thing/tsl/get", "1.0.4"};
    const Entry invokeService{"/thing/service/invoke", "1.0.5"};
};
