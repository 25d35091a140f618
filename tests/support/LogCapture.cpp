/*
 * Copies what glog logs into memory and fails the test program if a forbidden text is found there
 * at the end. A global test environment attaches the sink before the tests run and detaches it
 * after them. In between, the sink, forbid() and the reading functions share one store behind a
 * mutex, because logging can happen on other threads.
 */
#include "LogCapture.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

#include <glog/logging.h>
#include <gtest/gtest.h>

namespace testsupport {
namespace {

struct Store {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::set<std::string> secrets;
};

Store& store()
{
    // Never deleted, so a thread or static destructor that still uses the store at exit finds it
    // alive.
    static Store* s = new Store();
    return *s;
}

class MemorySink final : public google::LogSink {
public:
    void send(google::LogSeverity severity, const char*, const char*, int, const struct ::tm*,
              const char* message, size_t length) override
    {
        std::lock_guard<std::mutex> lock(store().mutex);
        store().lines.push_back(std::string(1, google::GetLogSeverityName(severity)[0]) + " "
                                + std::string(message, length));
    }
};

class LogScan final : public ::testing::Environment {
public:
    void SetUp() override
    {
        FLAGS_minloglevel = 0;
        // With -1 glog buffers no severity, so the file is up to date even if the program crashes.
        FLAGS_logbuflevel = -1;
        FLAGS_stderrthreshold = google::GLOG_FATAL;
        const char* dir = std::getenv("OMBREL_TEST_LOG_DIR");
        FLAGS_log_dir = dir ? dir : "/tmp";
        // Log files carry the program's name, so parallel programs keep theirs apart.
        google::InitGoogleLogging(program_invocation_short_name);
        google::AddLogSink(&m_sink);
    }

    void TearDown() override
    {
        // Detached before the store is locked: glog calls send() while holding its own sink lock,
        // which removal needs too, so the opposite order could deadlock.
        google::RemoveLogSink(&m_sink);
        std::lock_guard<std::mutex> lock(store().mutex);
        // The comparison waits until the end, so a secret is also found in lines logged before
        // forbid() was called with it.
        for (const std::string& secret : store().secrets)
            for (const std::string& line : store().lines)
                if (line.find(secret) != std::string::npos)
                    ADD_FAILURE() << "a secret reached the log: " << line;
    }

private:
    MemorySink m_sink;
};

}  // namespace

void forbid(const std::string& secret)
{
    // Very short texts would match ordinary log lines by chance: "123" is ignored, "1234" is kept.
    if (secret.size() < 4)
        return;
    std::lock_guard<std::mutex> lock(store().mutex);
    store().secrets.insert(secret);
}

std::vector<std::string> logLines()
{
    std::lock_guard<std::mutex> lock(store().mutex);
    return store().lines;
}

bool logContains(const std::string& text)
{
    for (const std::string& line : logLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// The mark is just a line count. Made after 5 lines, it later yields the lines from index 5 on;
// this works because the store only grows.
LogMark::LogMark() : m_start(logLines().size()) {}

std::vector<std::string> LogMark::lines() const
{
    const std::vector<std::string> all = logLines();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(m_start, all.size())),
                                    all.end());
}

bool LogMark::contains(const std::string& text) const
{
    for (const std::string& line : lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Registered before main runs, so every test program of the area is scanned.
const ::testing::Environment* const g_logScan = ::testing::AddGlobalTestEnvironment(new LogScan());

}  // namespace testsupport
