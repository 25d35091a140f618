#pragma once

#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// How a child program is started: on top of this process's environment, `set` adds or
// replaces variables and `unset` removes them; standard output and error go to `output`.
struct ChildOptions {
    std::map<std::string, std::string> set;
    std::vector<std::string> unset;
    std::string output;
    // Runs the child as this user and group (needs root); -1 keeps the current ones.
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
};

// A program started by a test; killed (SIGKILL) and reaped when destroyed unless it has
// been waited for.
class ChildProcess final {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const std::string& program, const ChildOptions& options);
    // Polls for the end; false when it did not end in time.
    bool waitForExit(std::chrono::milliseconds timeout);
    void signal(int sig);
    pid_t pid() const { return m_pid; }
    // The raw wait status once ended.
    int status() const { return m_status; }

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
};

// Polls until the process with that id (a child of this one, or adopted by it as a
// subreaper) has ended; its wait status goes to *status.
bool waitForPid(pid_t pid, std::chrono::milliseconds timeout, int* status);

// Polls a condition every 20 ms up to the timeout.
template <typename Condition>
bool pollUntil(Condition condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        struct timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

std::string readFile(const std::string& path);
// Runs a shell command and answers its standard output; empty when it fails.
std::string commandOutput(const std::string& command);
void writeFile(const std::string& path, const std::string& content);

}  // namespace testsupport
