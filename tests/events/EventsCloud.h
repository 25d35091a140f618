#pragma once

// The shared set-up of the event programs that talk to the test cloud: a temporary home
// (so "Wex.db" lands in a fresh data folder), one private test cloud used as the
// deployment, the SDK platform object with its key and secret, the transfer loop running,
// the account service signed in as kAccount, and every client log line captured.

#include <string>
#include <vector>

#include <json/json.h>

#include "QtWait.h"
#include "TestCloud.h"

namespace eventstest {

extern const char* const kAccount;

testsupport::TestCloud& cloud();
// The live account token of the signed-in account.
const std::string& token();
// The per-user data folder of this program, where the process-wide store keeps "Wex.db".
std::string dataDir();

// Connects the shared connection channel to the cloud's broker and binds it to the
// account; true once bound.
bool connectChannel(std::string* error);

// Client (glog) log lines captured so far that contain `text`.
std::vector<std::string> logLinesWith(const std::string& text);

using testsupport::waitUntil;

// Logged gateway requests to `path`, oldest first, each with its body parsed as "body".
Json::Value gatewayRequests(const std::string& path);

}  // namespace eventstest
