#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include "TestCloud.h"

namespace accounttest {

// The private test cloud of this test program, started on first use and made the
// deployment; its AppSecret is forbidden in the log.
testsupport::TestCloud& cloud();

// The application object Qt's event loop and standard paths need, made once per program.
void ensureApplication();

// The next request for the account-server path gets this answer, with that HTTP status:
// a JSON value, or for a text the raw body.
void scriptAnswer(const std::string& path, const Json::Value& answer, int status = 200);
// ... or this action: "close" (no reply) or "hang".
void scriptAction(const std::string& path, const std::string& action);

// Runs a command line with the given standard input; its standard output.
std::string run(const std::string& command, const std::string& input = "");
// Runs a Python program with /usr/bin/python3; its standard output without the final line end.
std::string python(const std::string& program, const std::string& input = "");

// The headers a request reached the cloud with, in received order, as "Name: value".
std::vector<std::string> headerLines(const Json::Value& loggedRequest);

// A plain-HTTP loopback server that keeps every request exactly as received (request line,
// header lines, body) and answers each with a fixed response text.
class RawHttpServer final {
public:
    explicit RawHttpServer(std::string response);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    std::string url(const std::string& path) const;
    std::vector<std::string> requests() const;

private:
    void serve();

    int m_listen = -1;
    int m_port = 0;
    std::string m_response;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// The header lines of a raw request (between the request line and the blank line).
std::vector<std::string> rawHeaderLines(const std::string& request);
std::string rawBody(const std::string& request);

}  // namespace accounttest
