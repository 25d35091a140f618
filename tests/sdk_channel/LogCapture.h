#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "brivel/ZorbLog.h"

namespace channeltest {

// Every SDK log line of every level, from the moment it is made until it is destroyed.
class LogCapture {
public:
    LogCapture()
    {
        SetZyLogLevel(ZY_LOG_DEBUG);
        SetZyLogSink([this](int level, const char*, const char*, int, const char*, const std::string& message) {
            // OMBREL_TEST_LOG=1 shows the captured lines while a test is being debugged.
            if (std::getenv("OMBREL_TEST_LOG") != nullptr) std::fprintf(stderr, "log %d %s\n", level, message.c_str());
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back({level, message});
        });
    }
    ~LogCapture() { SetZyLogSink(nullptr); }

    struct Line {
        int level;
        std::string text;
    };
    std::vector<Line> lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Lines that contain `part`.
    size_t count(const std::string& part)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::count_if(m_lines.begin(), m_lines.end(),
                             [&](const Line& line) { return line.text.find(part) != std::string::npos; });
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<Line> m_lines;
};

}  // namespace channeltest
