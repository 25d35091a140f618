#pragma once

#include <functional>
#include <string>

#include <json/json.h>

namespace testsupport {
class TestCloud;
}

namespace channeltest {

// Signs `account` in to the test cloud's account service through the real account-service
// library, with the SDK application key and secret of that cloud in the platform object.
// Returns the live account token, or empty (and *error) on failure.
std::string signInToCloud(const testsupport::TestCloud& cloud, const std::string& account,
                          std::string* error = nullptr);

// Writes a copy of the cloud's deployment file as `edit` changes it, points the deployment
// settings at it and returns its path.
std::string useEditedDeployment(const testsupport::TestCloud& cloud, const std::function<void(Json::Value&)>& edit);

// The same with tls.ca_bundle replaced.
std::string useDeploymentWithCa(const testsupport::TestCloud& cloud, const std::string& caPath);

}  // namespace channeltest
