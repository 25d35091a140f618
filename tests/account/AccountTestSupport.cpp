/*
 * Gives the account tests their surroundings: a shared cloud with scripted answers, a Qt
 * application, helper processes and a raw HTTP server. The script functions queue one-shot answers
 * on the shared cloud, starting it if needed. The raw server runs its own thread, which handles
 * one connection at a time and stores each request under a mutex; the raw text helpers then split
 * what it stored, and the server itself uses one of them to find the body length.
 */
#include "AccountTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TempHome.h"

namespace accounttest {

testsupport::TestCloud& cloud()
{
    // A local static is initialised once even when several threads arrive together. Without a
    // running cloud there is no object to return a reference to, so a failed start ends the
    // program.
    static std::unique_ptr<testsupport::TestCloud> instance = [] {
        std::string error;
        auto started = testsupport::TestCloud::start(&error);
        if (!started) {
            ADD_FAILURE() << error;
            std::abort();
        }
        started->useAsDeployment();
        testsupport::forbid(started->secret("app_secret"));
        return started;
    }();
    return *instance;
}

void scriptAnswer(const std::string& path, const Json::Value& answer, int status)
{
    Json::Value s;
    s["listener"] = "account";
    s["path"] = path;
    s["status"] = status;
    // The script serves a single request, so a test that expects two calls has to queue two
    // answers.
    s["times"] = 1;
    // Text goes out as the raw body, which lets a test send something that is not valid JSON.
    if (answer.isString())
        s["body"] = answer;
    else
        s["json"] = answer;
    cloud().script(s);
}

void scriptAction(const std::string& path, const std::string& action)
{
    Json::Value s;
    s["listener"] = "account";
    s["path"] = path;
    s["action"] = action;
    s["times"] = 1;
    cloud().script(s);
}

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Static because QCoreApplication keeps referring to argc and argv for its whole life, here
    // until the process ends.
    static int argc = 1;
    static char name[] = "account_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// Input comes from a file because popen gives a pipe in one direction only. The inner block closes
// that file before the shell opens it, and the parentheses make the redirection cover a whole
// command list such as "a; b". Standard error is not captured, and a failed popen gives an empty
// string.
std::string run(const std::string& command, const std::string& input)
{
    const std::string dir = testsupport::makeTempDir("ombrel-run-");
    const std::string in = dir + "/in";
    {
        std::ofstream file(in, std::ios::binary);
        file << input;
    }
    std::string output;
    FILE* pipe = popen(("(" + command + ") < '" + in + "'").c_str(), "r");
    if (pipe) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    testsupport::removeTree(dir);
    return output;
}

std::string python(const std::string& program, const std::string& input)
{
    const std::string dir = testsupport::makeTempDir("ombrel-py-");
    const std::string script = dir + "/check.py";
    {
        std::ofstream file(script);
        file << program;
    }
    std::string output = run("/usr/bin/python3 '" + script + "'", input);
    testsupport::removeTree(dir);
    // Strips every trailing line end, so "ok\n\n" also becomes "ok".
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

std::vector<std::string> headerLines(const Json::Value& loggedRequest)
{
    std::vector<std::string> lines;
    // Headers are logged as name and value pairs, not as an object, so repeated names stay
    // separate lines.
    for (const Json::Value& pair : loggedRequest["headers"])
        lines.push_back(pair[0].asString() + ": " + pair[1].asString());
    return lines;
}

RawHttpServer::RawHttpServer(std::string response) : m_response(std::move(response))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back for url().
    address.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen, 16);
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, since serve() uses the listening socket. Clients may connect as soon as the
    // constructor returns; the backlog holds them until they are accepted.
    m_thread = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer()
{
    m_stop = true;
    // Joined before the socket is closed, because the thread still polls it. An idle thread sees
    // the flag within about 50 ms, one waiting for a client's data can take up to 5 seconds
    // longer.
    m_thread.join();
    ::close(m_listen);
}

std::string RawHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> RawHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void RawHttpServer::serve()
{
    while (!m_stop) {
        pollfd waiting{m_listen, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int peer = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        std::string request;
        // Stays at npos until the blank line has arrived, so reading goes on for headers split
        // over several packets.
        size_t expected = std::string::npos;
        char buffer[8192];
        while (request.size() < expected) {
            pollfd readable{peer, POLLIN, 0};
            if (::poll(&readable, 1, 5000) <= 0)
                break;
            const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<size_t>(n));
            const size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos && expected == std::string::npos) {
                size_t length = 0;
                for (const std::string& line : rawHeaderLines(request))
                    if (line.rfind("Content-Length:", 0) == 0)
                        length = std::stoul(line.substr(15));
                // Four bytes for the blank line's separator plus the body: headers ending at 120
                // with Content-Length 35 give 159. Without that header the request ends at the
                // blank line.
                expected = end + 4 + length;
            }
        }
        {
            // Recorded before the answer is sent, so a client that has its response will find its
            // request in requests(). A request cut short by a timeout or a close is recorded as
            // far as it came.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
        }
        ::send(peer, m_response.data(), m_response.size(), MSG_NOSIGNAL);
        ::shutdown(peer, SHUT_RDWR);
        ::close(peer);
    }
}

std::vector<std::string> rawHeaderLines(const std::string& request)
{
    std::vector<std::string> lines;
    const size_t end = request.find("\r\n\r\n");
    size_t pos = request.find("\r\n");
    // Each round takes the text between two line ends. In "GET / HTTP/1.1\r\nHost: a\r\n\r\n" they
    // are at 14 and 23, giving "Host: a"; 23 is also where the blank line's separator begins, so
    // the loop stops.
    while (pos != std::string::npos && pos < end) {
        const size_t next = request.find("\r\n", pos + 2);
        lines.push_back(request.substr(pos + 2, next - pos - 2));
        pos = next;
    }
    return lines;
}

// An empty result means either an empty body or no blank line at all.
std::string rawBody(const std::string& request)
{
    const size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

}  // namespace accounttest
