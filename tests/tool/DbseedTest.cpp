// dbseed as a real process in a temporary home.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "TempHome.h"

namespace fs = std::filesystem;
using testsupport::makeTempDir;
using testsupport::TempHome;

namespace {

// exitCode stays at -100 when the shell did not end by a normal exit, so it matches neither the 0
// nor the 1 the tests expect.
struct DbseedRun {
    int exitCode = -100;
    std::string output;
};

// Runs dbseed in the given working folder and collects its debug output.
DbseedRun runDbseed(const std::string& workDir)
{
    std::string outFile = workDir + "/.dbseed-output";
    // The redirection applies to dbseed alone, and 2>&1 joins its error stream to the same file,
    // so the text checks see both. If cd fails, dbseed never starts.
    std::string command = "cd '" + workDir + "' && QT_QPA_PLATFORM=offscreen '" +
                          std::string(DBSEED_PROGRAM) + "' > '" + outFile + "' 2>&1";
    DbseedRun run;
    int status = std::system(command.c_str());
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    fs::remove(outFile);
    return run;
}

// Replaces an existing file but creates no folder, so tests that write the target make seedDir
// first. The stream closes on return, before dbseed starts.
void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// A missing file reads as an empty string, so comparing it with expected content fails too.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DbseedTest : public ::testing::Test {
protected:
    TempHome home;
    std::string work = makeTempDir("dbseed-work-");
    // Built from home, so it must be declared after it, and target after this. The folder itself
    // is not created here; each test decides whether it exists.
    fs::path seedDir = fs::path(home.path()) / ".local/share/QuarnSecurity";
    fs::path target = seedDir / "QuarnSecurity.db";

    ~DbseedTest() override { testsupport::removeTree(work); }
};

// Bytes of every value, so a text-mode or truncating copy shows.
const std::string kDatabaseBytes = std::string("SQLite format 3\0\r\n\x01\xff", 21) + std::string(70000, 'x');

}  // namespace

TEST_F(DbseedTest, presentTargetIsLeftAlone)
{
    fs::create_directories(seedDir);
    // Differs from the source's bytes, so an overwrite would show.
    writeFile(target, "already here");
    writeFile(fs::path(work) / "QuarnSecurity.db", kDatabaseBytes);

    DbseedRun run = runDbseed(work);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFile(target), "already here");
}

TEST_F(DbseedTest, sourceIsCopiedByteForByteIntoExistingFolder)
{
    fs::create_directories(seedDir);
    writeFile(fs::path(work) / "QuarnSecurity.db", kDatabaseBytes);

    DbseedRun run = runDbseed(work);

    EXPECT_EQ(run.exitCode, 0);
    // Compares 21 + 70000 = 70021 bytes, length included, so a copy that stops at the zero byte
    // fails.
    EXPECT_EQ(readFile(target), kDatabaseBytes);
    // The debug stream names the data location and its parent.
    EXPECT_NE(run.output.find(home.path() + "/.local/share/dbseed"), std::string::npos) << run.output;
}

TEST_F(DbseedTest, missingTargetFolderFailsWithoutCreatingIt)
{
    writeFile(fs::path(work) / "QuarnSecurity.db", kDatabaseBytes);

    DbseedRun run = runDbseed(work);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Failed copy " + target.string()), std::string::npos) << run.output;
    // The failed run must not leave the folder behind.
    EXPECT_FALSE(fs::exists(seedDir));
}

TEST_F(DbseedTest, missingSourceFails)
{
    // With the folder present, only the source is missing.
    fs::create_directories(seedDir);

    DbseedRun run = runDbseed(work);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("QuarnSecurity.db not exist!"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(target));
}
