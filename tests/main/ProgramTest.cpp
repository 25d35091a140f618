// The real ombrel program under a virtual X server, in a temporary home, against the
// program's private test cloud: it opens the login window and a termination request ends
// it in order.

#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "MainTestSupport.h"
#include "TempHome.h"

using namespace std::chrono_literals;

namespace {

// The "window: <name>" lines of the program's output.
std::vector<std::string> windowLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("window: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST(ProgramTest, theProgramOpensTheLoginWindowAloneAndATerminationRequestEndsItWithZero)
{
    maintest::cloud();  // the program reads the deployment this names
    testsupport::TempHome home;
    testsupport::ChildOptions options;
    options.set["OMBREL_TEST_HOOK"] = "windows";
    options.output = home.path() + "/ombrel.out";
    testsupport::ChildProcess client;
    ASSERT_TRUE(client.start(OMBREL_PROGRAM, options));
    const auto output = [&] { return testsupport::readFile(options.output); };
    ASSERT_TRUE(testsupport::pollUntil([&] { return !windowLines(output()).empty(); }, 30s)) << output();
    EXPECT_EQ(windowLines(output()), std::vector<std::string>{"window: UI_MainLogin"}) << output();

    client.signal(SIGTERM);
    ASSERT_TRUE(client.waitForExit(15s));
    EXPECT_TRUE(WIFEXITED(client.status()) && WEXITSTATUS(client.status()) == 0) << output();
}

}  // namespace
