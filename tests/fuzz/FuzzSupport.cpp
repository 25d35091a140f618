/*
 * Prepares the process a fuzz target runs in and cuts an input into parts. The preparation runs on
 * the first call only, so a target can ask for it at every input; the splitting keeps no state.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <glog/logging.h>
#include <unistd.h>

#include "brivel/ZorbLog.h"
#include "deployment/Deployment.h"

namespace fuzzsupport {

void prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        FLAGS_minloglevel = google::GLOG_FATAL;
        SetZyLogLevel(ZY_LOG_ERROR + 1);
        char path[] = "/tmp/ombrel-fuzz-deployment-XXXXXX";
        const int fd = mkstemp(path);
        if (fd >= 0) {
            const char settings[] =
                R"({"account_server": {"scramble_suffix": "zk", "aes_filler": "Q", "login_salt": "abcde",)"
                R"( "login_version": "v1.00", "app_secret": "s"}})";
            const bool written = write(fd, settings, sizeof settings - 1) == static_cast<ssize_t>(sizeof settings - 1);
            close(fd);
            // A file that was not written whole is not pointed to, but the reload runs either way.
            if (written)
                setenv("OMBREL_DEPLOYMENT", path, 1);
            deployment::reload();
            unlink(path);  // read once; the settings stay in memory
        }
    });
}

std::vector<std::string> split(const std::string& text, size_t parts)
{
    std::vector<std::string> out;
    size_t start = 0;
    // With parts 2, "a\nb\nc" gives "a" and "b\nc". An empty text gives one empty piece, so the
    // first element exists.
    while (out.size() + 1 < parts) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

}  // namespace fuzzsupport
