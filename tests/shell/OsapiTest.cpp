// The operating-system calls of platform/osapi, in this process and in forked children.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <glog/logging.h>
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempHome.h"
#include "osapi/DesktopResolution.h"
#include "osapi/ProcessExit.h"
#include "osapi/SingleInstance.h"
#include "osapi/TerminationRequest.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Checks a per-key lock file, process termination, the desktop size and the handling of SIGTERM
// against the real operating system. The lock tests let objects compete for a file in a temporary
// home, and they read back its path, permissions and process id. The termination test forks,
// because the call under test ends the process that makes it, and the parent judges the exit
// status and what was left on disk. The last two tests set the Qt platform through the environment
// before Qt reads it.
TEST(SingleInstanceTest, lockFileIsInTheGivenFolderOnlyWhenThatIsTheUsersOwn)
{
    testsupport::TempHome home;
    struct Row {
        const char* what;
        std::string folder;
        fs::perms mode;  // given to the folder when it exists before
        bool usable;
    };
    const Row rows[] = {
        {"the user's folder", home.path() + "/share", fs::perms::owner_all | fs::perms::group_read, true},
        {"a missing folder is made", home.path() + "/new/share", fs::perms::none, true},
        {"a folder others may write into", home.path() + "/open", fs::perms::all, false},
        {"a folder the group may write into", home.path() + "/group", fs::perms::owner_all | fs::perms::group_write,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The value none marks a folder that must not exist yet, so tryAcquire() has to make it.
        if (row.mode != fs::perms::none) {
            fs::create_directories(row.folder);
            // Set separately because the umask narrows what create_directories() grants: with
            // umask 022 the open folder would be 0755 and not 0777.
            fs::permissions(row.folder, row.mode);
        }
        EXPECT_EQ(osapi::SingleInstance::lockPath("Zavin_Hub", row.folder), row.folder + "/Zavin_Hub.lock");
        osapi::SingleInstance instance("Zavin_Hub", row.folder);
        EXPECT_EQ(instance.tryAcquire(), row.usable);
        EXPECT_EQ(fs::exists(row.folder + "/Zavin_Hub.lock"), row.usable);
        if (row.mode == fs::perms::none) {
            EXPECT_EQ(fs::status(row.folder).permissions(), fs::perms::owner_all) << "made for the user only";
        }
    }
}

TEST(SingleInstanceTest, secondHolderIsRefusedUntilTheFirstReleases)
{
    testsupport::TempHome home;
    const std::string folder = home.path() + "/share";
    // Both objects live in this process, so the refusal has to work between two holders in one
    // process as well as between processes.
    osapi::SingleInstance first("Zavin_Hub", folder);
    osapi::SingleInstance second("Zavin_Hub", folder);
    ASSERT_TRUE(first.tryAcquire());
    EXPECT_EQ(std::atoi(testsupport::readFile(osapi::SingleInstance::lockPath("Zavin_Hub", folder)).c_str()), getpid());
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_FALSE(second.isHeld());
    first.release();
    EXPECT_TRUE(second.tryAcquire());
    osapi::SingleInstance otherKey("Other_Key", folder);
    EXPECT_TRUE(otherKey.tryAcquire());
}

TEST(SingleInstanceTest, lockFileOrFolderOfAnotherOwnerIsNotUsed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a file of another owner needs root";
    testsupport::TempHome home;
    const std::string folder = home.path() + "/share";
    fs::create_directories(folder);
    const std::string path = osapi::SingleInstance::lockPath("Zavin_Hub", folder);
    testsupport::writeFile(path, "");
    // Root may open this file whatever its mode, so a refusal can come only from a check of the
    // owner.
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    osapi::SingleInstance instance("Zavin_Hub", folder);
    EXPECT_FALSE(instance.tryAcquire());
    // With the file gone, the second attempt depends on the owner of the folder alone.
    fs::remove(path);
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(instance.tryAcquire());
}

TEST(ProcessExitTest, terminateFlushesLogsAndSkipsExitHandlers)
{
    testsupport::TempHome home;
    const std::string logs = home.path() + "/log";
    const std::string marker = home.path() + "/exit-handler-ran";
    fs::create_directories(logs);
    const pid_t child = fork();
    if (child == 0) {
        FLAGS_log_dir = logs;
        FLAGS_logbuflevel = google::GLOG_WARNING;  // WARNING lines wait in the buffer
        // An hour between timed flushes means that the line reaches the file in this short-lived
        // child only if terminateProcess() flushes it.
        FLAGS_logbufsecs = 3600;
        google::InitGoogleLogging("osapi_exit");
        // atexit() takes a plain function pointer, so the lambda cannot capture the path and reads
        // it from a static.
        static std::string markerPath = marker;
        std::atexit([] { testsupport::writeFile(markerPath, "ran"); });
        LOG(WARNING) << "buffered line before the end";
        osapi::terminateProcess(3);
    }
    int status = 0;
    ASSERT_TRUE(testsupport::waitForPid(child, 20s, &status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_FALSE(fs::exists(marker)) << "no exit handler runs";
    std::string text;
    for (const auto& entry : fs::directory_iterator(logs))
        if (entry.is_regular_file())
            text += testsupport::readFile(entry.path().string());
    EXPECT_NE(text.find("buffered line before the end"), std::string::npos);
}

TEST(DesktopResolutionTest, noDisplayGivesNoSizeAndOffscreenGivesItsScreen)
{
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("DISPLAY");
    EXPECT_FALSE(osapi::desktopResolution().isValid()) << "no display: scaling stays off";

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EXPECT_EQ(osapi::desktopResolution(), QSize(800, 600));
}

TEST(TerminationRequestTest, sigtermReachesTheHandlerOnTheApplicationThread)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "osapi_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    bool handled = false;
    osapi::onTerminationRequest([&] {
        // Records the thread as well as the call: a handler run on another thread leaves this
        // false.
        handled = QThread::currentThread() == app.thread();
        QCoreApplication::exit(7);
    });
    // Fires once exec() is running; an exit() call made before that would have no effect on the
    // loop.
    QTimer::singleShot(0, [] { raise(SIGTERM); });
    // A lost signal ends the loop with -1 after ten seconds, so the test fails where it would
    // otherwise hang.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(-1); });
    EXPECT_EQ(app.exec(), 7);
    EXPECT_TRUE(handled);
}
