/*
 * Keeps the start-up configuration in memory and small texts in a JSON file. One mutex guards the
 * configuration, the chosen path and the file access, so a write's read, change and replace steps
 * cannot interleave with another thread's. The file is read afresh on each lookup; no parsed copy
 * is kept between calls.
 */
#include "harnet/IotCacheManager.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <json/json.h>

#include "brivel/ZorbLog.h"

namespace {

std::string defaultCacheFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An XDG_CONFIG_HOME that is set but empty counts as unset.
    if (config != nullptr && *config != '\0') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : ".") + "/.config";
    }
    return base + "/harnet/platform_cache.json";
}

bool makeParents(const std::string& path) {
    // Creates each directory above the file but not the last component. For
    // /home/u/.config/harnet/platform_cache.json it tries /home, /home/u, /home/u/.config and
    // /home/u/.config/harnet; the search starts at 1 to skip the root slash.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        std::string dir = path.substr(0, pos);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

Json::Value readDocument(const std::string& path) {
    std::ifstream in(path);
    Json::Value doc;
    // A file that cannot be opened, as before the first write, gives an empty object without a
    // warning.
    if (!in) return Json::Value(Json::objectValue);
    Json::CharReaderBuilder builder;
    std::string errors;
    bool parsed = false;
    try {
        parsed = Json::parseFromStream(builder, in, &doc, &errors);
    } catch (const std::exception&) {
        // The reader throws on nesting beyond its limit; such a file is as unreadable.
        parsed = false;
    }
    // Callers index the result by key, which jsoncpp allows only on an object or null, so a valid
    // document of another kind, such as an array, is replaced too.
    if (!parsed || !doc.isObject()) {
        ZY_LOGW("SDK cache unreadable, starting empty");
        return Json::Value(Json::objectValue);
    }
    return doc;
}

// Temporary file and rename: a crash leaves the old file or the new one, never half of one.
bool writeDocument(const std::string& path, const Json::Value& doc) {
    if (!makeParents(path)) return false;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    const std::string text = Json::writeString(builder, doc);
    const std::string tmp = path + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The mode given to open applies only to a newly created file; a leftover temporary file would
    // keep its old mode without this.
    bool ok = fchmod(fd, 0600) == 0;
    size_t written = 0;
    while (ok && written < text.size()) {
        // write may take fewer bytes than offered, so the loop resumes at the first unwritten one.
        ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    // The data has to reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    ok = ok && fsync(fd) == 0;
    // close stands first so that the descriptor is released even when an earlier step failed.
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(tmp.c_str());
    return ok;
}

}  // namespace

struct IotCacheManager::State {
    mutable std::mutex mutex;
    IotSmartInitConfig config;
    std::string file;
};

IotCacheManager::IotCacheManager() : m_state(new State) {}
IotCacheManager::~IotCacheManager() = default;

IotCacheManager* IotCacheManager::getInstance() {
    static IotCacheManager* const instance = new IotCacheManager();
    return instance;
}

void IotCacheManager::setSmartInitConfig(const IotSmartInitConfig& config) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->config = config;
}

IotSmartInitConfig IotCacheManager::getSmartInitConfig() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->config;
}

int IotCacheManager::getEnv() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->config.env;
}

int IotCacheManager::getRegionType() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->config.regionType;
}

std::string IotCacheManager::readFormPlatformCache(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // The path is chosen here instead of through cacheFile(), which would lock the same
    // non-recursive mutex again.
    Json::Value doc = readDocument(m_state->file.empty() ? defaultCacheFile() : m_state->file);
    // A missing key adds a null member to this local copy only; the file stays as it was.
    const Json::Value& value = doc[key];
    return value.isString() ? value.asString() : std::string();
}

bool IotCacheManager::writeToPlatformCache(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    const std::string path = m_state->file.empty() ? defaultCacheFile() : m_state->file;
    // The whole document is read and written back, which preserves the other keys. An unreadable
    // file counts as empty, so the write replaces it with just this key.
    Json::Value doc = readDocument(path);
    doc[key] = value;
    if (!writeDocument(path, doc)) {
        ZY_LOGE("SDK cache could not be written: %s", std::strerror(errno));
        return false;
    }
    return true;
}

void IotCacheManager::setCacheFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // An empty path brings back the default location.
    m_state->file = path;
}

std::string IotCacheManager::cacheFile() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->file.empty() ? defaultCacheFile() : m_state->file;
}
