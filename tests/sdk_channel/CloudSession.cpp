/*
 * Gives the channel tests a live account token and altered deployment settings. A sign-in sets the
 * application key and secret, fetches a code from the cloud and trades it for a token through the
 * login service. Both jobs change process-wide state, the platform object and an environment
 * variable, so their effect outlasts the call.
 */
#include "CloudSession.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

#include <json/json.h>

#include "SignInWaiter.h"
#include "TestCloud.h"
#include "brivel/IPlatform.h"
#include "deployment/Deployment.h"
#include "tavrin/TavrinImpl.h"

namespace channeltest {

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
    auto* waiter = new testsupport::SignInWaiter();
    TavrinImpl::getInstance()->loginByAuthCode(code, waiter);
    if (!waiter->wait(std::chrono::seconds(20))) {
        if (error) *error = "no sign-in result";
        return "";
    }
    if (waiter->code() != 0) {
        if (error) *error = std::to_string(waiter->code()) + " " + waiter->error();
        return "";
    }
    TavrinTokenInfo info;
    TavrinImpl::getInstance()->getTokenInfo(&info);
    // The empty token is still returned, so callers can test for it as with the other failures.
    if (info.iotToken.empty() && error) *error = "signed in without a token";
    return info.iotToken;
}

std::string useDeploymentWithCa(const testsupport::TestCloud& cloud, const std::string& caPath)
{
    return useEditedDeployment(cloud, [&](Json::Value& doc) { doc["tls"]["ca_bundle"] = caPath; });
}

std::string useEditedDeployment(const testsupport::TestCloud& cloud, const std::function<void(Json::Value&)>& edit)
{
    // Starts from the cloud's own file on each call, so edits do not add up.
    Json::Value doc;
    {
        std::ifstream in(cloud.deploymentPath());
        in >> doc;
    }
    edit(doc);
    const std::string path = cloud.dir() + "/deployment-edited.json";
    {
        // The inner block closes the stream, so the file is complete before reload() runs.
        std::ofstream out(path);
        out << doc;
    }
    setenv("OMBREL_DEPLOYMENT", path.c_str(), 1);
    deployment::reload();
    return path;
}

}  // namespace channeltest
