#pragma once

#include <memory>
#include <string>

#include "harnet/HarnetExport.h"

// The SDK language ("en-US" until set), sent in every cloud API request. Thread-safe.
class HARNET_API IotLanguageManager final {
public:
    static IotLanguageManager* getInstance();
    void setLanguage(const std::string& language);
    std::string getLanguage() const;

    ~IotLanguageManager();
    IotLanguageManager(const IotLanguageManager&) = delete;
    IotLanguageManager& operator=(const IotLanguageManager&) = delete;

private:
    IotLanguageManager();
    struct State;
    std::unique_ptr<State> m_state;
};
