/*
 * Loads a JSON settings file into a read-only Settings object and answers lookups by dotted key.
 * loadFile reads the bytes, then fromText parses and checks them; a failure in either still yields
 * an object, one that carries an error text. The getters ask ok() before they search, so after a
 * failed load they give that error for whichever key was asked. current and reload share one
 * process-wide object under g_mutex, and a caller holding an earlier shared_ptr keeps the earlier
 * settings.
 */
#include "deployment/Deployment.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>

#include <json/json.h>
#include <unistd.h>

namespace deployment {

struct Settings::Document {
    Json::Value root;
};

Settings::Settings() : m_doc(std::make_unique<Document>()) {}
Settings::~Settings() = default;

std::shared_ptr<const Settings> Settings::loadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::shared_ptr<Settings> settings(new Settings());
        settings->m_path = path;
        settings->m_error = "deployment settings: cannot read " + path;
        return settings;
    }
    std::stringstream text;
    text << in.rdbuf();
    return fromText(text.str(), path);
}

namespace {

// The addresses that carry tokens, codes and passwords: they must name TLS.
bool carriesSecrets(const std::string& key)
{
    // The size test comes first because key.size() - tail.size() is unsigned and would wrap for a
    // key shorter than the tail.
    const auto endsWith = [&](const std::string& tail) {
        return key.size() >= tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
    };
    return key.rfind("account_server.regions.", 0) == 0
        || (key.rfind("cloud.regions.", 0) == 0 && (endsWith(".api_gateway") || endsWith(".account_service")));
}

// The first address of the document that carries secrets and is not https, or empty.
std::string plainAddress(const Json::Value& node, const std::string& key)
{
    if (node.isObject()) {
        // Depth-first descent that builds the dotted key on the way: the text under cloud,
        // regions, eu, api_gateway is tested with the key "cloud.regions.eu.api_gateway". The
        // first hit ends the search.
        for (const std::string& name : node.getMemberNames()) {
            const std::string found = plainAddress(node[name], key.empty() ? name : key + "." + name);
            if (!found.empty())
                return found;
        }
        return {};
    }
    if (node.isString() && carriesSecrets(key) && node.asString().rfind("https://", 0) != 0)
        return key;
    return {};
}

}  // namespace

std::shared_ptr<const Settings> Settings::fromText(const std::string& text, const std::string& path)
{
    std::shared_ptr<Settings> settings(new Settings());
    settings->m_path = path;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string parseErrors;
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &settings->m_doc->root, &parseErrors);
    } catch (const std::exception&) {
        // The reader throws on nesting beyond its limit: such a file is no settings file.
        parsed = false;
    }
    if (!parsed) {
        // A failed parse can leave part of the document in root, so it is emptied.
        settings->m_doc->root = Json::Value();
        settings->m_error = "deployment settings: " + path + " is not valid JSON";
        return settings;
    }
    if (!settings->m_doc->root.isObject()) {
        settings->m_error = "deployment settings: " + path + " does not hold a JSON object";
        return settings;
    }
    // One plain address turns the whole file into an error, so lookups of unrelated keys fail as
    // well.
    const std::string plain = plainAddress(settings->m_doc->root, "");
    if (!plain.empty())
        settings->m_error = "deployment settings: " + path + ": key '" + plain + "' is not an https:// address";
    return settings;
}

namespace {

// Walks a dotted key; null when any step is missing.
const Json::Value* find(const Json::Value& root, const std::string& key)
{
    const Json::Value* node = &root;
    std::stringstream parts(key);
    std::string part;
    // An empty key has no parts, so the root itself is returned. The result points into root and
    // is valid only as long as root is.
    while (std::getline(parts, part, '.')) {
        // isObject must come first, since jsoncpp does not allow a member lookup on a text or
        // number. A member holding JSON null counts as present: has() is true for it, while
        // getString reports "is not a text".
        if (!node->isObject() || !node->isMember(part))
            return nullptr;
        node = &(*node)[part];
    }
    return node;
}

void report(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

std::string Settings::describe(const std::string& key, const std::string& problem) const
{
    // A failed load outranks the key's own problem; otherwise an unreadable file would show up as
    // a missing key.
    if (!ok())
        return m_error + " (key '" + key + "')";
    return "deployment settings: " + m_path + ": key '" + key + "' " + problem;
}

bool Settings::getString(const std::string& key, std::string* value, std::string* error) const
{
    const Json::Value* node = ok() ? find(m_doc->root, key) : nullptr;
    if (!node || !node->isString()) {
        if (error)
            *error = describe(key, node ? "is not a text" : "is missing");
        return false;
    }
    *value = node->asString();
    return true;
}

bool Settings::getStrings(const std::string& key, std::vector<std::string>* values,
                          std::string* error) const
{
    const Json::Value* node = ok() ? find(m_doc->root, key) : nullptr;
    bool good = node && node->isArray();
    if (good) {
        for (const Json::Value& item : *node)
            good = good && item.isString();
    }
    if (!good) {
        if (error)
            *error = describe(key, node ? "is not a list of texts" : "is missing");
        return false;
    }
    // Cleared only after every item has passed, so a failed call leaves the caller's list
    // untouched. An empty array succeeds with an empty list.
    values->clear();
    for (const Json::Value& item : *node)
        values->push_back(item.asString());
    return true;
}

bool Settings::getInt(const std::string& key, long long* value, std::string* error) const
{
    const Json::Value* node = ok() ? find(m_doc->root, key) : nullptr;
    // jsoncpp judges the value, not the spelling: 30 and 30.0 pass, 30.5 and the text "30" do not.
    if (!node || !node->isInt64()) {
        if (error)
            *error = describe(key, node ? "is not a whole number" : "is missing");
        return false;
    }
    *value = node->asInt64();
    return true;
}

std::string Settings::string(const std::string& key) const
{
    std::string value;
    std::string error;
    if (!getString(key, &value, &error))
        report(error);
    return value;
}

std::vector<std::string> Settings::strings(const std::string& key) const
{
    std::vector<std::string> values;
    std::string error;
    if (!getStrings(key, &values, &error))
        report(error);
    return values;
}

std::string Settings::stringOr(const std::string& key, const std::string& fallback) const
{
    std::string value;
    // No error text is requested, so a missing key, a wrong type or a failed load gives the
    // fallback silently.
    return getString(key, &value) ? value : fallback;
}

bool Settings::has(const std::string& key) const
{
    return ok() && find(m_doc->root, key) != nullptr;
}

std::string defaultPath()
{
    if (const char* env = std::getenv("OMBREL_DEPLOYMENT"); env && *env)
        return env;
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return "deployment.json";
    // readlink writes no terminating zero, so its returned length has to bound the string.
    std::string path(exe, static_cast<size_t>(n));
    // The + 1 keeps the slash: /opt/app/bin/server gives /opt/app/bin/deployment.json.
    return path.substr(0, path.rfind('/') + 1) + "deployment.json";
}

namespace {

std::mutex g_mutex;
std::shared_ptr<const Settings> g_current;

// Call with g_mutex held. A failed load is stored too, so current() does not try the file again;
// only reload() does.
std::shared_ptr<const Settings> loadDefaultLocked()
{
    g_current = Settings::loadFile(defaultPath());
    if (!g_current->ok())
        report(g_current->error());
    return g_current;
}

}  // namespace

std::shared_ptr<const Settings> current()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_current ? g_current : loadDefaultLocked();
}

std::shared_ptr<const Settings> reload()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return loadDefaultLocked();
}

}  // namespace deployment
