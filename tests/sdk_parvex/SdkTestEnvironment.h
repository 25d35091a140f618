#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include "SignInWaiter.h"
#include "TestCloud.h"
#include "parvex/IotRecords.h"
#include "tavrin/TavrinTypes.h"

// The shared set-up of the SDK test programs: one private test cloud per program used as the
// deployment, the platform object holding its SDK key and secret, the transfer loop running,
// and every SDK log line captured. At the end of the program the captured lines are searched
// for every secret the suite handed out (key, secret, authorisation codes, tokens); one found
// fails the program.
namespace sdktest {

testsupport::TestCloud& cloud();

// A text that must never appear in an SDK log line.
void forbidInLog(const std::string& secret);
// Lines captured so far, formatted "level|file|function|message".
std::vector<std::string> logLines();

// Signs the account service in for `account` with a freshly minted authorisation code.
// False (and *error) when the sign-in did not succeed within 10 s.
bool signIn(const std::string& account, std::string* error = nullptr);
// Ends the account service's session and waits until it is gone.
void signOut();

// A gateway answer for verified requests to `path` (see tests/cloud/README.md).
void scriptAnswer(const Json::Value& answer);
// A code-200 answer (with `data` unless null) for the next `times` requests, 0 for all of them.
void answerOk(const std::string& path, int times = 1, const Json::Value& data = Json::Value());
// A transport-level script on the gateway ahead of all checks: action "hang", "close" or
// "pass" (answers normally after `delayMs`).
void scriptTransport(const std::string& path, const std::string& action, int delayMs = 0, int times = 1);
Json::Value gatewayRejections();

// The result of one sign-in, waited for with a bound.
using SignInResult = testsupport::SignInWaiter;

// Collects the completions of posted requests, from whatever thread they come.
class Completions final {
public:
    struct Outcome {
        bool answered = false;  // the answer function ran (else the failure function)
        IotRequest request;
        IotResponse response;
        IotException failure;
        std::thread::id thread;
    };

    IotFailureCallback failure();
    IotResponseCallback answer();
    // True once at least n completions arrived, false after `timeout`.
    bool waitFor(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(15));
    std::vector<Outcome> all() const;
    size_t count() const;

private:
    void add(Outcome outcome);

    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Outcome> m_outcomes;
};

// A request to the test cloud's gateway with fresh id.
IotRequest request(const std::string& path, const std::string& params = "{}", const std::string& apiVer = "1.0.0");

}  // namespace sdktest
