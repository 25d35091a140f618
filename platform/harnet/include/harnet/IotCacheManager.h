#pragma once

#include <memory>
#include <string>

#include "harnet/HarnetExport.h"

// The SDK's start-up configuration as the framework keeps it.
struct IotSmartInitConfig {
    int regionType = 1;
    bool debug = false;
    int env = 0;  // IotEnv
    std::string appKey;
    std::string appSecret;  // kept in memory only, never written to the cache file
};

// Environment numbers: 1 pre-release stage, 2 test stage, anything else production.
enum IotEnv { IOT_ENV_ONLINE = 0, IOT_ENV_PRE = 1, IOT_ENV_TEST = 2 };

// The SDK cache: the start-up configuration in memory, and small key/value texts in a file
// of mode 0600, written atomically (temporary file and rename). The file lives at
// $XDG_CONFIG_HOME/harnet/platform_cache.json (else ~/.config/...) unless setCacheFile
// chose another. All functions may be called from any thread.
class HARNET_API IotCacheManager final {
public:
    static IotCacheManager* getInstance();

    void setSmartInitConfig(const IotSmartInitConfig& config);
    IotSmartInitConfig getSmartInitConfig() const;
    int getEnv() const;
    int getRegionType() const;

    // The stored text, empty when never stored or the file is unreadable.
    std::string readFormPlatformCache(const std::string& key);
    // False when the file could not be written.
    bool writeToPlatformCache(const std::string& key, const std::string& value);

    void setCacheFile(const std::string& path);
    std::string cacheFile() const;

    ~IotCacheManager();
    IotCacheManager(const IotCacheManager&) = delete;
    IotCacheManager& operator=(const IotCacheManager&) = delete;

private:
    IotCacheManager();
    struct State;
    std::unique_ptr<State> m_state;
};
