#pragma once

// The personal-centre tests against this program's private test cloud: one account
// signed in through the request manager (as the login window's controller does), and what
// the account server logged.

#include <string>

#include <json/json.h>

namespace personaltest {

extern const char* const kAnn;

// Loads the account and signs it in; the access token the cloud granted (empty on failure).
std::string signInAnn();
// The account server's log of that path.
Json::Value accountRequests(const std::string& path);
// A request's header by name, any case; empty when it has none.
std::string header(const Json::Value& request, const std::string& name);

}  // namespace personaltest
