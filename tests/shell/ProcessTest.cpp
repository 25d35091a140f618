// The real ombrel program, started as a process in a temporary home.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempHome.h"
#include "osapi/SingleInstance.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ChildOptions;
using testsupport::ChildProcess;
using testsupport::pollUntil;
using testsupport::readFile;

namespace {

// Starts the built program as a child process and judges it from outside: by exit status, captured
// output, lock file, data folder and /proc. A hook name passed in the environment makes a copy do
// one thing, such as quit, restart or crash; without a hook it runs until it is signalled. Tests
// with a long-running copy first wait until the lock file names its pid and the settings file
// exists, and then compare, start a rival or stop it. Each test gets its own temporary home from
// the fixture, and some use a further one per table row.
const char* const kProgram = OMBREL_PROGRAM;
const char* const kKey = "Zavin_Hub";

class ShellProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The copy started for a restart is detached from its parent; as a subreaper this
        // test adopts it and can wait for its exit code.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }

    std::string dataDir() const { return m_home.dataDir("ombrel"); }
    // The lock lies in the folder the data folder is in.
    std::string lockFile() const { return osapi::SingleInstance::lockPath(kKey, fs::path(dataDir()).parent_path()); }
    std::string outputFile(const std::string& name) const { return m_home.path() + "/" + name + ".out"; }

    // An empty hook leaves the variable unset, which gives an ordinary copy that stays up until a
    // signal ends it. The name keeps the output of copies in one test apart.
    ChildOptions options(const std::string& hook, const std::string& name) const
    {
        ChildOptions result;
        if (!hook.empty())
            result.set["OMBREL_TEST_HOOK"] = hook;
        result.output = outputFile(name);
        return result;
    }

    // A copy of a system with the given locale that runs the hook and ends with 0.
    void runInLocale(const std::string& hook, const std::string& name, const char* locale)
    {
        ChildOptions start = options(hook, name);
        // LC_ALL outranks LANG and the single LC_ variables, so the locale of the machine running
        // the test has no say.
        start.set["LC_ALL"] = locale;
        start.set["LANG"] = locale;
        // LANGUAGE can outrank the locale when a program picks its translation, so an inherited
        // value could spoil the row.
        start.unset.push_back("LANGUAGE");
        ChildProcess client;
        // A failed ASSERT returns from this helper only; the calling test goes on and its own
        // checks run against whatever the child left.
        ASSERT_TRUE(client.start(kProgram, start));
        ASSERT_TRUE(client.waitForExit(30s));
        EXPECT_TRUE(exitedWith(client.status(), 0));
    }

    // Reads the pid at the start of the lock file: "4321" followed by a newline gives 4321. Empty
    // text gives -1, and text that is no number gives 0, so a caller looking for an unknown pid
    // must test for a value above 0.
    static pid_t lockHolder(const std::string& lockPath)
    {
        const std::string text = readFile(lockPath);
        return text.empty() ? -1 : static_cast<pid_t>(std::atoi(text.c_str()));
    }

    // Started: holds the key and has loaded its settings.
    bool waitUntilRunning(pid_t pid, const std::string& lockPath)
    {
        // Comparing with the pid of the started child keeps a lock file left by an earlier copy
        // from counting. The settings file is the second condition because holding the lock alone
        // does not show that start-up has got that far.
        return pollUntil(
            [&] { return lockHolder(lockPath) == pid && fs::exists(dataDir() + "/setup/settingData.json"); },
            20s);
    }

    // The exit code means something only after a normal exit, so a child killed by a signal gives
    // false for every code.
    static bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

    // A termination request ends a running copy in order, with 0.
    static void expectOrderlyStop(ChildProcess& client)
    {
        client.signal(SIGTERM);
        ASSERT_TRUE(client.waitForExit(10s));
        EXPECT_TRUE(exitedWith(client.status(), 0));
    }

    // Runs at the end of the test whatever its outcome.
    struct Cleanup {
        std::function<void()> run;
        // A failed ASSERT leaves the test function early, and the destructor still runs then. The
        // function must be set, since calling an empty std::function throws, and a throw out of a
        // destructor ends the test program.
        ~Cleanup() { run(); }
    };

    testsupport::TempHome m_home;
};

// Every entry below a folder: folders with their modification time (it changes when an
// entry is added or removed), links with their target, files by name. The running copy
// keeps appending to its own log files, so their sizes are left out; a new copy's log
// lines would go to files of its own, named after its process id.
std::string folderListing(const std::string& folder)
{
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        // lstat() looks at the link itself; stat() would follow it and report the target, so the
        // branch for links would not be reached.
        lstat(entry.path().c_str(), &info);
        std::string line = entry.path().string();
        if (S_ISDIR(info.st_mode))
            line += " " + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
        else if (S_ISLNK(info.st_mode))
            line += " -> " + fs::read_symlink(entry.path()).string();
        lines.push_back(line);
    }
    // The order of directory iteration is unspecified, so two listings of an unchanged folder are
    // equal only after sorting.
    std::sort(lines.begin(), lines.end());
    std::string result;
    for (const std::string& line : lines)
        result += line + "\n";
    return result;
}

std::string logText(const std::string& logFolder)
{
    std::string text;
    for (const auto& entry : fs::directory_iterator(logFolder)) {
        // The extension is the last suffix alone, so a name such as "a.log.1" is left out.
        if (entry.is_regular_file() && entry.path().extension() == ".log")
            text += readFile(entry.path().string());
    }
    return text;
}

void setAgeInDays(const std::string& path, int days)
{
    // The file is written before its time is set, because writing moves the modification time back
    // to now. For 15 days the time is set 360 hours back.
    testsupport::writeFile(path, "old\n");
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * days);
    fs::last_write_time(path, when);
}

}  // namespace

TEST_F(ShellProcessTest, freshProfileCreatesFoldersAndDefaultSettingsByLocaleLanguage)
{
    struct Row {
        const char* locale;
        const char* language;
    };
    const Row rows[] = {
        {"en_US.UTF-8", "en-US"},  // English system: English interface
        {"fr_FR.UTF-8", "zh-CN"},  // any other language: Chinese
        {"zh_CN.UTF-8", "zh-CN"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        // A home for each row, so that no row starts from the settings that the row before it
        // saved.
        testsupport::TempHome home;
        const std::string data = home.dataDir("ombrel");
        runInLocale("quit", "fresh", row.locale);

        for (const char* folder : {"/dumps", "/log", "/Picture", "/Video", "/setup"})
            EXPECT_TRUE(fs::is_directory(data + folder)) << folder;

        const std::string text = readFile(data + "/setup/settingData.json");
        // The search covers the whole text, values included, so the path of the temporary home
        // must be free of spaces too.
        EXPECT_EQ(text.find_first_of(" \n"), std::string::npos) << "compact JSON: " << text;
        const QJsonObject settings = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
        // The seven keys are the ones read below, so an additional key fails here. The count also
        // covers version_num, whose empty string looks the same as a missing key to toString().
        EXPECT_EQ(settings.size(), 7);
        EXPECT_EQ(settings.value("cur_language").toString().toStdString(), row.language);
        EXPECT_EQ(settings.value("sys_language").toString().toStdString(), row.language);
        EXPECT_EQ(settings.value("software_ver").toString(), "1.0.1");
        EXPECT_EQ(settings.value("version_num").toString(), "");
        EXPECT_EQ(settings.value("photo_path").toString().toStdString(), data + "/Picture");
        EXPECT_EQ(settings.value("video_path").toString().toStdString(), data + "/Video");
        // toBool() gives false for a missing key or a value of another type as well, so the type
        // is checked first.
        EXPECT_TRUE(settings.value("video_auto_pause").isBool());
        EXPECT_FALSE(settings.value("video_auto_pause").toBool());

        // WARNING and ERROR reach the log with their source line; INFO is dropped.
        const std::string log = logText(data + "/log");
        EXPECT_NE(log.find("main.cpp:"), std::string::npos);
        EXPECT_NE(log.find("This is a warning message."), std::string::npos);
        EXPECT_NE(log.find("This is an error message."), std::string::npos);
        EXPECT_EQ(log.find("This is an info message."), std::string::npos);
    }
}

TEST_F(ShellProcessTest, theProgramCarriesItsImagesTranslationsAndCountryTable)
{
    struct Row {
        const char* locale;
        const char* text;  // "Login Area" in the language the settings choose
    };
    const Row rows[] = {
        {"en_US.UTF-8", "Country/Region"},
        {"zh_CN.UTF-8", "国家/地区"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        testsupport::TempHome home;
        runInLocale("resources", "resources", row.locale);
        const std::string report = readFile(outputFile("resources"));
        // The newline belongs to the searched text, so that a longer number or name does not
        // match: "countries 2480" would not pass for "countries 248".
        EXPECT_NE(report.find("image 1440x900\n"), std::string::npos) << report;
        EXPECT_NE(report.find(std::string("text ") + row.text + "\n"), std::string::npos) << report;
        EXPECT_NE(report.find("countries 248\n"), std::string::npos) << report;
        EXPECT_EQ(logText(home.dataDir("ombrel") + "/log").find("did not load"), std::string::npos);
    }
}

TEST_F(ShellProcessTest, secondCopyExitsWithOneAndTouchesNothing)
{
    const std::string lock = lockFile();
    ChildProcess first;
    ASSERT_TRUE(first.start(kProgram, options("", "first")));
    // The snapshot must wait for the end of start-up; otherwise files the first copy is still
    // making would be blamed on the second.
    ASSERT_TRUE(waitUntilRunning(first.pid(), lock));
    const std::string before = folderListing(dataDir());

    ChildProcess second;
    ASSERT_TRUE(second.start(kProgram, options("", "second")));
    ASSERT_TRUE(second.waitForExit(10s));
    EXPECT_TRUE(exitedWith(second.status(), 1));
    EXPECT_EQ(folderListing(dataDir()), before) << "no folder, log line or dump of the second copy";
    // A copy that started normally prints this line, so its absence shows that the second one
    // stopped before that point.
    EXPECT_EQ(readFile(outputFile("second")).find("This is a warning message."), std::string::npos);

    expectOrderlyStop(first);
}

TEST_F(ShellProcessTest, killedFirstCopyDoesNotBlockTheNextStart)
{
    const std::string lock = lockFile();
    ChildProcess first;
    ASSERT_TRUE(first.start(kProgram, options("", "first")));
    ASSERT_TRUE(waitUntilRunning(first.pid(), lock));
    // SIGKILL cannot be caught, so the copy has no chance to tidy up and the lock file stays
    // behind with the pid of a dead process. The next start must succeed in spite of it.
    first.signal(SIGKILL);
    ASSERT_TRUE(first.waitForExit(10s));

    ChildProcess next;
    ASSERT_TRUE(next.start(kProgram, options("quit", "next")));
    ASSERT_TRUE(next.waitForExit(30s));
    EXPECT_TRUE(exitedWith(next.status(), 0));
}

TEST_F(ShellProcessTest, copiesOfOneUserShareTheLockWhateverTheirEnvironment)
{
    const std::string runtimeA = m_home.path() + "/runtime-a";
    const std::string runtimeB = m_home.path() + "/runtime-b";
    const std::string tmpB = m_home.path() + "/tmp-b";
    for (const std::string& folder : {runtimeA, runtimeB, tmpB}) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
    }
    struct Row {
        const char* what;
        // Changes the options of the second copy after the common ones are set, so a row can both
        // set and unset variables.
        std::function<void(ChildOptions&)> environment;
    };
    const Row rows[] = {
        {"another runtime folder", [&](ChildOptions& o) { o.set["XDG_RUNTIME_DIR"] = runtimeB; }},
        {"no runtime folder and another temporary folder",
         [&](ChildOptions& o) {
             o.unset.push_back("XDG_RUNTIME_DIR");
             o.set["TMPDIR"] = tmpB;
         }},
    };
    ChildOptions mine = options("", "first");
    mine.set["XDG_RUNTIME_DIR"] = runtimeA;
    ChildProcess first;
    ASSERT_TRUE(first.start(kProgram, mine));
    ASSERT_TRUE(waitUntilRunning(first.pid(), lockFile()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // With this hook a copy that wrongly got the lock would end with 0, so the expected 1
        // tells refusal from success without a hanging child.
        ChildOptions other = options("quit", "second");
        row.environment(other);
        ChildProcess second;
        ASSERT_TRUE(second.start(kProgram, other));
        ASSERT_TRUE(second.waitForExit(10s));
        EXPECT_TRUE(exitedWith(second.status(), 1)) << "a second copy on the same data folder";
    }
    expectOrderlyStop(first);
}

TEST_F(ShellProcessTest, lockFilesOfAnotherUserBlockNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "starting a copy as another user needs root";
    const uid_t otherUid = 65534;  // nobody
    // A shared temporary folder as /tmp is, and no runtime folder; another user placed
    // lock files of every name there first.
    const std::string shared = testsupport::makeTempDir("ombrel-shared-tmp-");
    // World-writable with the sticky bit, 1777: anyone may create files here, but a user other
    // than root cannot remove those of others.
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const std::string otherHome = testsupport::makeTempDir("ombrel-other-home-");
    // Registered before the first ASSERT that could leave the test. The child objects are declared
    // later and so are destroyed before the folders are removed.
    Cleanup removeFolders{[&] {
        testsupport::removeTree(shared);
        testsupport::removeTree(otherHome);
    }};
    ASSERT_EQ(chown(otherHome.c_str(), otherUid, otherUid), 0);
    // The names cover the bare key and the key with the user id. The test runs as root, so the
    // second one is "Zavin_Hub-0.lock".
    for (const std::string& name : {std::string("Zavin_Hub.lock"), "Zavin_Hub-" + std::to_string(geteuid()) + ".lock"}) {
        testsupport::writeFile(shared + "/" + name, "");
        ASSERT_EQ(chown((shared + "/" + name).c_str(), otherUid, otherUid), 0);
    }

    ChildOptions mine = options("", "mine");
    mine.set["TMPDIR"] = shared;
    mine.unset.push_back("XDG_RUNTIME_DIR");
    ChildProcess first;
    ASSERT_TRUE(first.start(kProgram, mine));
    ASSERT_TRUE(waitUntilRunning(first.pid(), lockFile())) << readFile(outputFile("mine"));

    ChildOptions theirs = options("quit", "theirs");
    theirs.set["TMPDIR"] = shared;
    theirs.set["HOME"] = otherHome;
    // The XDG variables are set besides HOME because they take precedence over it; inherited
    // values would send this copy into the first user's folders.
    theirs.set["XDG_DATA_HOME"] = otherHome + "/.local/share";
    theirs.set["XDG_CONFIG_HOME"] = otherHome + "/.config";
    theirs.set["XDG_CACHE_HOME"] = otherHome + "/.cache";
    theirs.unset.push_back("XDG_RUNTIME_DIR");
    theirs.uid = otherUid;
    theirs.gid = otherUid;
    ChildProcess other;
    ASSERT_TRUE(other.start(kProgram, theirs));
    // The first copy is still running here, so the exit with 0 shows that two users can hold the
    // same key at the same time.
    ASSERT_TRUE(other.waitForExit(30s));
    EXPECT_TRUE(exitedWith(other.status(), 0)) << readFile(outputFile("theirs"));
    // The lock lies beside the data folder, inside this user's own data home, and not in the
    // shared temporary folder.
    EXPECT_TRUE(fs::exists(otherHome + "/.local/share/Zavin_Hub.lock"));
    expectOrderlyStop(first);
}

TEST_F(ShellProcessTest, restartStartsANewCopyWithoutArgumentsThatHoldsTheKey)
{
    const std::string lock = lockFile();
    ChildProcess old;
    ASSERT_TRUE(old.start(kProgram, options("restart", "old")));
    ASSERT_TRUE(old.waitForExit(30s));
    EXPECT_TRUE(exitedWith(old.status(), 0)) << "9528 is never the exit code";

    pid_t fresh = -1;
    ASSERT_TRUE(pollUntil(
        [&] {
            fresh = lockHolder(lock);
            // The file may be empty or still hold the old pid during the change-over, so both
            // cases count as not yet. With the old pid 500, the readings 500 and -1 are passed
            // over and 512 ends the wait.
            return fresh > 0 && fresh != old.pid();
        },
        20s))
        << "no new copy holds the key";
    bool freshEnded = false;
    // The new copy has no ChildProcess object to look after it, so a test that leaves early must
    // kill it here. The flag stops the kill once the process has been waited for, since its pid
    // may then belong to another process.
    Cleanup stopFresh{[&] {
        if (!freshEnded)
            kill(fresh, SIGKILL);
    }};
    const std::string proc = "/proc/" + std::to_string(fresh);
    // The exe link holds the resolved path, so the program path is made canonical before the
    // comparison.
    EXPECT_EQ(fs::read_symlink(proc + "/exe"), fs::canonical(kProgram));
    // The kernel ends every argument with a NUL byte, so the program path followed by a single NUL
    // means that there is nothing after the program name.
    EXPECT_EQ(readFile(proc + "/cmdline"), fs::canonical(kProgram).string() + std::string(1, '\0'))
        << "no arguments";
    EXPECT_EQ(readFile(proc + "/environ").find("OMBREL_TEST_HOOK"), std::string::npos)
        << "the new copy must not restart again";

    kill(fresh, SIGTERM);
    int status = 0;
    // Waiting works only because the suite made this process a subreaper; otherwise the orphan
    // would not be a child of the test.
    freshEnded = testsupport::waitForPid(fresh, 20s, &status);
    ASSERT_TRUE(freshEnded);
    EXPECT_TRUE(exitedWith(status, 0));
}

TEST_F(ShellProcessTest, logFilesOlderThanFourteenDaysAreDeletedAtStart)
{
    const std::string logs = dataDir() + "/log";
    fs::create_directories(logs);
    struct Row {
        const char* name;
        int ageDays;
        bool kept;
    };
    // Ages of 13 and 15 days stay a whole day from the limit, so the running time of the test
    // cannot tip a row over. The files aged 30 days are well past it and survive by their names
    // alone.
    const Row rows[] = {
        {"old.log", 15, false},
        {"recent.log", 13, true},
        {"capitals.LOG", 30, true},     // the suffix is compared case-sensitively
        {"rotated.log.1", 30, true},    // suffix "1"
        {"notes.txt", 30, true},
    };
    for (const Row& row : rows)
        setAgeInDays(logs + "/" + row.name, row.ageDays);
    fs::create_directories(logs + "/folder.log");
    // The folder has both the suffix and the age of a file to be deleted, so being a folder is the
    // one thing that keeps it.
    fs::last_write_time(logs + "/folder.log", fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));

    ChildProcess client;
    ASSERT_TRUE(client.start(kProgram, options("quit", "cleanup")));
    ASSERT_TRUE(client.waitForExit(30s));
    EXPECT_TRUE(exitedWith(client.status(), 0));
    for (const Row& row : rows)
        EXPECT_EQ(fs::exists(logs + "/" + row.name), row.kept) << row.name;
    EXPECT_TRUE(fs::is_directory(logs + "/folder.log")) << "only plain files are removed";
    EXPECT_NE(readFile(outputFile("cleanup")).find("Deleted:"), std::string::npos);
}

TEST_F(ShellProcessTest, crashOfEachKindLeavesOneReadableDump)
{
    struct Row {
        const char* hook;
        int signal;
        const char* reason;
        const char* detail;
    };
    const Row rows[] = {
        {"crash-signal", SIGSEGV, "reason: fatal signal", "signal: 11 (SIGSEGV)"},
        {"crash-exception", SIGABRT, "reason: uncaught exception", "exception type: std::runtime_error"},
        {"crash-pure-virtual", SIGABRT, "reason: pure virtual call", "thread: "},
    };
    // The fixed 4 and the digit from 8 to b are the version and variant marks of a random UUID, so
    // other hexadecimal names of the same shape fail.
    const std::regex guidName("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.dmp");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hook);
        // A fresh home per row, so that the count of one dump below is not raised by the crash
        // before.
        testsupport::TempHome home;
        ChildProcess client;
        ASSERT_TRUE(client.start(kProgram, options(row.hook, "crash")));
        ASSERT_TRUE(client.waitForExit(30s));
        // After writing the dump the process must still die from the signal; a handler that called
        // exit() would hide the crash from the parent.
        ASSERT_TRUE(WIFSIGNALED(client.status())) << "the process dies with the default action";
        EXPECT_EQ(WTERMSIG(client.status()), row.signal);

        std::vector<fs::path> dumps;
        for (const auto& entry : fs::directory_iterator(home.dataDir("ombrel") + "/dumps"))
            dumps.push_back(entry.path());
        // Stops the test on any other count, because the first element is used from here on.
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_TRUE(std::regex_match(dumps[0].filename().string(), guidName)) << dumps[0];
        const std::string dump = readFile(dumps[0].string());
        EXPECT_NE(dump.find(row.reason), std::string::npos) << dump.substr(0, 400);
        EXPECT_NE(dump.find(row.detail), std::string::npos);
        EXPECT_NE(dump.find("(main thread)"), std::string::npos);
        const size_t trace = dump.find("backtrace:\n");
        const size_t map = dump.find("memory map:\n");
        ASSERT_NE(trace, std::string::npos);
        ASSERT_NE(map, std::string::npos);
        // Cuts out the text from the backtrace title up to the memory map title, so the map, which
        // names the program as well, cannot satisfy the checks on the frames.
        const std::string frames = dump.substr(trace, map - trace);
        // The title line supplies one of the newlines, so four means at least three lines below
        // it.
        EXPECT_GE(std::count(frames.begin(), frames.end(), '\n'), 4) << frames;
        EXPECT_NE(frames.find("/ombrel("), std::string::npos) << frames;
        EXPECT_NE(dump.find("end of dump"), std::string::npos);
    }
}
