#pragma once

#include <memory>
#include <string>

#include <json/json.h>

namespace testsupport {

// The JSON value of a text; null when the text is none.
Json::Value parseJson(const std::string& text);

// A private instance of the local test cloud (tests/cloud): its own free loopback ports,
// its own state folder, its own broker. Started by start(), stopped by the destructor or
// at the program's end. The cloud removes its state folder (media, logs) when it ends
// unless OMBREL_KEEP_TEST_CLOUD is set. Tests script it through its control interface.
// Methods may be called from any thread.
class TestCloud final {
public:
    // Starts an instance and waits until it is ready; null (and *error) on failure.
    static std::unique_ptr<TestCloud> start(std::string* error = nullptr);
    ~TestCloud();
    TestCloud(const TestCloud&) = delete;
    TestCloud& operator=(const TestCloud&) = delete;

    const std::string& dir() const { return m_dir; }
    const std::string& deploymentPath() const { return m_deployment; }
    std::string caPath() const;           // the trusted test CA
    std::string untrustedCaPath() const;  // the CA nobody else trusts
    int port(const std::string& listener) const;  // "account", "gateway", "auth", "media", ...
    int brokerPort() const;
    // "https://127.0.0.1:<port>" + path for a listener of the cloud.
    std::string url(const std::string& listener, const std::string& path = "") const;
    // A value the cloud generated for this instance ("app_secret", "login_salt", ...).
    std::string secret(const std::string& name) const;
    const Json::Value& info() const { return m_info; }

    // Points OMBREL_DEPLOYMENT at this instance and reloads the deployment settings.
    void useAsDeployment() const;

    // A control call; the answer parsed as JSON (null on a transport failure).
    Json::Value control(const std::string& path, const Json::Value& body = Json::Value()) const;
    Json::Value controlGet(const std::string& pathAndQuery) const;

    void loadScenario(const Json::Value& scenario) const { control("/control/scenario", scenario); }
    // One scripted answer: {"listener", "path", "action": respond|close|hang|pass,
    // "status", "body" or "json", "delay_ms", "times"}.
    void script(const Json::Value& script) const { control("/control/script", script); }
    // Logged requests, oldest first; listener and path filter when not empty.
    Json::Value requests(const std::string& listener = "", const std::string& path = "") const;
    void clearRequests() const { control("/control/log/clear", Json::Value(Json::objectValue)); }
    void reset() const { control("/control/reset", Json::Value(Json::objectValue)); }
    bool publish(const std::string& topic, const std::string& payload) const;
    // Takes a listener down (connections refused) or up again on the same port.
    void setListener(const std::string& name, bool up) const;
    void setBroker(bool up) const;

private:
    TestCloud() = default;
    bool waitReady(std::string* error);

    int m_pid = -1;
    std::string m_dir;
    std::string m_deployment;
    Json::Value m_info;
};

}  // namespace testsupport
