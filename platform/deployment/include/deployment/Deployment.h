#pragma once

#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#define DEPLOYMENT_API __declspec(dllexport)
#else
#define DEPLOYMENT_API __attribute__((visibility("default")))
#endif

namespace deployment {

// The installation's deployment settings: server addresses, identity values, keys and
// secrets, endpoints, the CA bundle and media addresses. Read-only once loaded, so every
// function may be called from any thread.
//
// Keys are dotted paths into the JSON document ("account_server.app_id",
// "cloud.regions.cn.api_gateway"). A failed lookup gives one error line that names the
// file and the key; values are never written to any log.
class DEPLOYMENT_API Settings final {
public:
    // Reads and parses a file. On failure the result is not ok() and error() says why: the
    // file cannot be read, is not one JSON object, or names an address of the account
    // server, the gateway or the account service that is not https.
    static std::shared_ptr<const Settings> loadFile(const std::string& path);
    // The same from the file's text; path only names it in the messages.
    static std::shared_ptr<const Settings> fromText(const std::string& text, const std::string& path);

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    const std::string& path() const { return m_path; }

    // A text value; false (and *error set) when the key is missing or not a text.
    bool getString(const std::string& key, std::string* value, std::string* error = nullptr) const;
    // A list of texts; false when the key is missing or not an array of texts.
    bool getStrings(const std::string& key, std::vector<std::string>* values,
                    std::string* error = nullptr) const;
    // A whole number; false when the key is missing or not an integer.
    bool getInt(const std::string& key, long long* value, std::string* error = nullptr) const;

    // The text value, or empty with one error line on standard error naming file and key.
    std::string string(const std::string& key) const;
    std::vector<std::string> strings(const std::string& key) const;
    // The text value or the fallback when the key is absent (no error line).
    std::string stringOr(const std::string& key, const std::string& fallback) const;
    bool has(const std::string& key) const;

    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    struct Document;
    Settings();
    std::string describe(const std::string& key, const std::string& problem) const;

    std::string m_path;
    std::string m_error;
    std::unique_ptr<Document> m_doc;
};

// Where the installation file is: $OMBREL_DEPLOYMENT, else deployment.json beside the
// running executable.
DEPLOYMENT_API std::string defaultPath();

// The installation's settings, loaded from defaultPath() on first use. A missing or
// malformed file gives settings that are not ok() (and one error line), never a crash.
DEPLOYMENT_API std::shared_ptr<const Settings> current();

// Loads again from defaultPath(); for tests that point OMBREL_DEPLOYMENT elsewhere.
// Holders of the previous settings keep theirs.
DEPLOYMENT_API std::shared_ptr<const Settings> reload();

}  // namespace deployment
