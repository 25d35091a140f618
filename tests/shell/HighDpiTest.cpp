// High-DPI scaling is chosen from the desktop size; each row runs the real program
// against a virtual X server with a screen of that size.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempHome.h"

using namespace std::chrono_literals;

namespace {

// A virtual X server on a display number it picks itself (-displayfd), so parallel
// tests never collide.
class VirtualDisplay final {
public:
    // Ends the server also when a failed ASSERT leaves the test early, or when start gave up after
    // the fork.
    ~VirtualDisplay() { stop(); }

    // Starts Xvfb in a child process and reads the chosen display number from a pipe up to the
    // newline. The server has then picked its display, and 7 becomes ":7".
    bool start(int width, int height)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]);
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            // _exit skips the exit handlers and buffered output copied from the parent; it is
            // reached only if Xvfb could not be run.
            _exit(127);
        }
        // The parent must give up its own write end, or a child that dies would not show as end of
        // file and the loop would wait out the full 15 seconds.
        close(fds[1]);
        std::string number;
        struct pollfd ready = {fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        m_display = ":" + number;
        return true;
    }

    void stop()
    {
        // Also covers a failed fork: kill with -1 would signal every process this user may signal,
        // and with 0 the whole process group.
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        if (!testsupport::waitForPid(m_pid, 10s, &status)) {
            // The server ignored SIGTERM for ten seconds; SIGKILL cannot be ignored, and the
            // second wait collects the process.
            kill(m_pid, SIGKILL);
            testsupport::waitForPid(m_pid, 10s, &status);
        }
        m_pid = -1;
    }

    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace

TEST(HighDpiTest, scalingIsOnOnlyForDesktopsBeyondFullHd)
{
    struct Row {
        int width;
        int height;
        bool scaled;
    };
    const Row rows[] = {
        {1920, 1080, false},  // exactly full HD keeps scaling off
        {1921, 1080, true},
        {1920, 1081, true},
    };
    for (const Row& row : rows) {
        const std::string size = std::to_string(row.width) + "x" + std::to_string(row.height);
        SCOPED_TRACE(size);
        // Declared before the client, so it is destroyed after it and the server outlives the
        // program that uses it.
        VirtualDisplay display;
        ASSERT_TRUE(display.start(row.width, row.height));
        testsupport::TempHome home;
        testsupport::ChildOptions options;
        options.set["DISPLAY"] = display.display();
        options.set["QT_QPA_PLATFORM"] = "xcb";
        options.set["OMBREL_TEST_HOOK"] = "quit";
        options.output = home.path() + "/out.txt";
        testsupport::ChildProcess client;
        ASSERT_TRUE(client.start(OMBREL_PROGRAM, options));
        ASSERT_TRUE(client.waitForExit(30s));
        const std::string output = testsupport::readFile(options.output);
        EXPECT_TRUE(WIFEXITED(client.status()) && WEXITSTATUS(client.status()) == 0) << output;
        // Shows that the program measured this very screen; otherwise the scaling result would say
        // nothing about the row's size.
        const std::string measured =
            "width: " + std::to_string(row.width) + "  height: " + std::to_string(row.height);
        EXPECT_NE(output.find(measured), std::string::npos) << output;
        EXPECT_EQ(output.find("Setup success!") != std::string::npos, row.scaled) << output;
    }
}
