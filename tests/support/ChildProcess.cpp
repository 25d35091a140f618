/*
 * Runs a program as a child process with its own environment, output file and user, and collects
 * its exit status. start returns right after the fork; waitForExit polls until the child is reaped
 * and notes that in m_ended, which keeps signal and the destructor from hitting a pid the system
 * may have reused. Free functions beside it wait for a bare pid, run shell commands and handle
 * whole files.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// Removals come before additions, so a name in both unset and set ends up set. Only the first
// equals sign splits: A=b=c gives A the value b=c.
std::vector<std::string> childEnvironment(const ChildOptions& options)
{
    std::map<std::string, std::string> values;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            values[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const std::string& name : options.unset)
        values.erase(name);
    for (const auto& [name, value] : options.set)
        values[name] = value;
    std::vector<std::string> result;
    for (const auto& [name, value] : values)
        result.push_back(name + "=" + value);
    return result;
}

}  // namespace

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_ended) {
        kill(m_pid, SIGKILL);
        waitForExit(std::chrono::seconds(5));
    }
}

bool ChildProcess::start(const std::string& program, const ChildOptions& options)
{
    // Everything the child needs is built before fork: after it only async-signal-safe
    // calls are allowed.
    std::vector<std::string> environment = childEnvironment(options);
    // These point into the strings of environment, which must stay unchanged until execve.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    // Opened before the child changes user, so that user needs no right to the file. The
    // descriptor closes on exec, but its dup2 copies do not.
    const int out = options.output.empty()
        ? open("/dev/null", O_WRONLY | O_CLOEXEC)
        : open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return false;

    m_pid = fork();
    if (m_pid == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // Crashes are part of the tests; they must not leave core files behind.
        struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // Groups go before the user id, since a process that has given up root may no longer
        // change them. An id of -1 means no change.
        if (options.gid != static_cast<gid_t>(-1) && (setgroups(0, nullptr) != 0 || setgid(options.gid) != 0))
            _exit(126);
        if (options.uid != static_cast<uid_t>(-1) && setuid(options.uid) != 0)
            _exit(126);
        execve(path.c_str(), argv, envp.data());
        // Reached only when execve failed. start does not report this; it shows later as exit
        // status 127, or 126 for a failed change of user or group.
        _exit(127);
    }
    close(out);
    m_ended = false;
    return m_pid > 0;
}

bool ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    if (m_ended)
        return true;
    m_ended = waitForPid(m_pid, timeout, &m_status);
    return m_ended;
}

void ChildProcess::signal(int sig)
{
    if (m_pid > 0 && !m_ended)
        kill(m_pid, sig);
}

bool waitForPid(pid_t pid, std::chrono::milliseconds timeout, int* status)
{
    return pollUntil(
        [&] {
            // A result of 0 means still running. ECHILD means no such child is left to wait for;
            // it counts as ended, without a status being stored.
            const pid_t result = waitpid(pid, status, WNOHANG);
            return result == pid || (result < 0 && errno == ECHILD);
        },
        timeout);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string commandOutput(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // Output of a command that does not exit with 0 is dropped, so an empty result can mean
    // failure or silence.
    return pclose(pipe) == 0 ? out : std::string();
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace testsupport
