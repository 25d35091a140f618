#include "CloudSession.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include <json/json.h>

#include "TestCloud.h"
#include "brivel/IPlatform.h"
#include "deployment/Deployment.h"
#include "tavrin/TavrinImpl.h"

namespace channeltest {

namespace {

class SignInWaiter final : public ITavrinCallback {
public:
    void onSuccess(const std::string&) override { finish(true, ""); }
    void onFailure(const std::string&, int code, const std::string& err, const std::string&) override
    {
        finish(false, std::to_string(code) + " " + err);
    }
    bool wait(std::string* error)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_done.wait_for(lock, std::chrono::seconds(20), [this] { return m_finished; })) {
            if (error) *error = "no sign-in result";
            return false;
        }
        if (!m_ok && error) *error = m_error;
        return m_ok;
    }

private:
    void finish(bool ok, const std::string& error)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
            m_ok = ok;
            m_error = error;
        }
        m_done.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_ok = false;
    std::string m_error;
};

}  // namespace

std::string signInToCloud(const testsupport::TestCloud& cloud, const std::string& account, std::string* error)
{
    getSharedPlatformImpl()->setAppKey(cloud.secret("sdk_app_key"));
    getSharedPlatformImpl()->setAppSecret(cloud.secret("sdk_app_secret"));
    Json::Value body;
    body["account"] = account;
    const std::string code = cloud.control("/control/account_service/code", body)["code"].asString();
    if (code.empty()) {
        if (error) *error = "the cloud minted no authorisation code";
        return "";
    }
    // Never freed: after a time-out the service may still call it.
    auto* waiter = new SignInWaiter();
    TavrinImpl::getInstance()->loginByAuthCode(code, waiter);
    if (!waiter->wait(error)) return "";
    TavrinTokenInfo info;
    TavrinImpl::getInstance()->getTokenInfo(&info);
    if (info.iotToken.empty() && error) *error = "signed in without a token";
    return info.iotToken;
}

std::string useDeploymentWithCa(const testsupport::TestCloud& cloud, const std::string& caPath)
{
    return useEditedDeployment(cloud, [&](Json::Value& doc) { doc["tls"]["ca_bundle"] = caPath; });
}

std::string useEditedDeployment(const testsupport::TestCloud& cloud, const std::function<void(Json::Value&)>& edit)
{
    Json::Value doc;
    {
        std::ifstream in(cloud.deploymentPath());
        in >> doc;
    }
    edit(doc);
    const std::string path = cloud.dir() + "/deployment-edited.json";
    {
        std::ofstream out(path);
        out << doc;
    }
    setenv("OMBREL_DEPLOYMENT", path.c_str(), 1);
    deployment::reload();
    return path;
}

}  // namespace channeltest
