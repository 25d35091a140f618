/*
 * Keeps one process-wide language tag, "en-US" until setLanguage replaces it, behind a mutex so
 * threads can share it.
 */
#include "harnet/IotLanguageManager.h"

#include <mutex>

struct IotLanguageManager::State {
    mutable std::mutex mutex;
    std::string language = "en-US";
};

IotLanguageManager::IotLanguageManager() : m_state(new State) {}
IotLanguageManager::~IotLanguageManager() = default;

IotLanguageManager* IotLanguageManager::getInstance() {
    static IotLanguageManager* const instance = new IotLanguageManager();
    return instance;
}

// The tag is stored as given, without a check of its form.
void IotLanguageManager::setLanguage(const std::string& language) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->language = language;
}

// Returns a copy, which stays valid after a later setLanguage.
std::string IotLanguageManager::getLanguage() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->language;
}
