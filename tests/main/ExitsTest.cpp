// Every way out of the client, each in a process of its own (main_exit_probe) in a
// temporary home against the program's private test cloud: how the process ends, the
// recording that ran when the exit began, the account record that was still being written,
// and the log's lines up to the end.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "MediaSetup.h"
#include "Common/EncrptyUserConfig.h"
#include "MainTestSupport.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The remembered login under the program's own name, as the next start reads it.
LoggedInfo_t rememberedLogin()
{
    const QString own = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("ombrel"));
    const LoggedInfo_t info = EncrptyUserConfig::getInstance()->LoadUserInfo();
    QCoreApplication::setApplicationName(own);
    return info;
}

// The recordings in the data folder's video folder.
std::vector<std::string> recordings(const std::string& dataDir)
{
    std::vector<std::string> files;
    if (fs::exists(dataDir + "/Video"))
        for (const auto& entry : fs::directory_iterator(dataDir + "/Video"))
            if (entry.path().extension() == ".mp4")
                files.push_back(entry.path().string());
    return files;
}

// A recording that was finished ends with the random-access box of its fragments ("mfro"
// last); one cut off by the end of the process stops inside a fragment.
bool finished(const std::string& path)
{
    const std::string data = testsupport::readFile(path);
    return data.size() >= 16 && data.compare(data.size() - 12, 4, "mfro") == 0;
}

std::string logText(const std::string& dataDir)
{
    return testsupport::readFile(dataDir + "/log/main_exit_probe.INFO");
}

TEST(ExitsTest, everyWayOutEndsWithZeroAfterTheRecordingAndTheAccountRecordAreWrittenAndLogsItsLastLine)
{
    struct Road {
        const char* name;
        int loopCode;  // the event loop's result, or -1 for an end at once
        const char* lateLine;  // logged just before the end
        const char* stoppedBefore;  // a line that the recording's stop comes before, or nullptr
        const char* script = nullptr;  // answers of the account server the road meets
    };
    const char* const kAtOnce = "The client ends with code 0.";
    const Road roads[] = {
        {"close", -1, kAtOnce, nullptr},
        {"altf4", -1, kAtOnce, nullptr},
        {"upgrade-exit", -1, kAtOnce, nullptr},
        {"restart", 9528, "probe: the root is gone after the loop ended with 9528.", nullptr},
        {"sigterm", 0, "probe: the root is gone after the loop ended with 0.", nullptr},
        {"signout", 0, "probe: the root is gone after the loop ended with 0.", "probe: signed out"},
        {"login-close", 0, "probe: the root is gone after the loop ended with 0.", nullptr},
        {"settings-switch", 9528, "probe: the root is gone after the loop ended with 9528.", nullptr},
        // The sign-in's version check finds nothing new, the personal centre's a required upgrade.
        {"centre-upgrade-exit", -1, kAtOnce, nullptr,
         R"([{"listener": "account", "path": "/app/PC-application/get/v1", "action": "respond", "times": 1,
              "json": {"resp_code": 0, "resp": {"id": 3, "soft_ver": "99.0.0", "soft_ver_num": 990,
                       "soft_url": "https://dl.example.com/x", "soft_hash": "", "memo": "", "upgrade_rule": 2,
                       "upgrade_switch": 1, "language": "zh-CN", "description": "Required"}}},
             {"listener": "account", "path": "/app/PC-application/get/v1", "action": "pass", "times": 1}])"},
    };
    ASSERT_TRUE(maintest::mediaPrepared());
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const bool bSignsIn = std::string(road.name) != "login-close";
        testsupport::TempHome home;
        // The account record and the user information come while the exit already waits;
        // the sign-out road's token check then meets "taken over elsewhere". The newest
        // script is used first.
        maintest::cloud().script(maintest::parseJson(R"({"listener": "account", "path": "/app/GetAccountSetting",
                                                         "action": "respond", "json": {"resp_code": 88}, "times": 1})"));
        maintest::cloud().script(maintest::parseJson(R"({"listener": "account", "path": "/app/GetAccountSetting",
                                                         "action": "pass", "delay_ms": 1000, "times": 2})"));
        if (road.script)
            maintest::cloud().script(maintest::parseJson(road.script));
        testsupport::ChildOptions options;
        options.set["OMBREL_EXIT_ROAD"] = road.name;
        options.output = home.path() + "/probe.out";
        testsupport::ChildProcess probe;
        ASSERT_TRUE(probe.start(OMBREL_EXIT_PROBE, options));
        ASSERT_TRUE(probe.waitForExit(60s));
        const std::string output = testsupport::readFile(options.output);
        EXPECT_TRUE(WIFEXITED(probe.status()) && WEXITSTATUS(probe.status()) == 0) << output;
        const std::string ended = "loop ended with " + std::to_string(road.loopCode);
        EXPECT_EQ(output.find("loop ended with ") != std::string::npos, road.loopCode >= 0) << output;
        if (road.loopCode >= 0) {
            EXPECT_NE(output.find(ended), std::string::npos) << output;
        }
        if (bSignsIn) {
            EXPECT_EQ(rememberedLogin().sAccount, maintest::kAnn.account);
            const std::vector<std::string> files = recordings(home.dataDir("ombrel"));
            ASSERT_EQ(files.size(), 1u) << output;
            const testsupport::Probe recording = testsupport::probe(files[0]);
            EXPECT_NE(std::find(recording.codecs.begin(), recording.codecs.end(), "h264"), recording.codecs.end())
                << files[0];
            EXPECT_GE(recording.duration, 4.5) << files[0];
            EXPECT_TRUE(finished(files[0])) << files[0];
        }
        const std::string log = logText(home.dataDir("ombrel"));
        EXPECT_NE(log.find(road.lateLine), std::string::npos) << log;
        EXPECT_TRUE(!log.empty() && log.back() == '\n') << "the last line is written whole";
        if (road.stoppedBefore) {
            const size_t mark = log.find(road.stoppedBefore);
            ASSERT_NE(mark, std::string::npos) << log;
            EXPECT_LT(log.find("Live Record Stop, code = 0"), mark) << "the sign-out ends the recording";
        }
        maintest::cloud().control("/control/script/clear", Json::Value(Json::objectValue));
    }
}

}  // namespace
