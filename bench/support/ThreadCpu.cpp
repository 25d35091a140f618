/*
 * Measures CPU use per thread from Linux's /proc. A sample maps each thread id to its CPU seconds
 * so far and to whether it is a rasteriser thread, known by its name. Two samples and the wall
 * time between them become cores, where 1.0 is one core kept busy. runEventLoopFor() takes both
 * samples around a stretch of the Qt event loop, so it has to run on the thread whose events are
 * to be served.
 */
#include "ThreadCpu.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <QElapsedTimer>

#include "QtWait.h"

namespace benchsupport {

ThreadTimes sampleThreads()
{
    ThreadTimes times;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return times;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string base = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream commFile(base + "/comm");
        std::string comm;
        std::getline(commFile, comm);
        std::ifstream statFile(base + "/stat");
        std::string stat;
        std::getline(statFile, stat);
        // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
        const size_t close = stat.rfind(')');
        // A thread can end between the listing and the read; its empty text is skipped here.
        if (close == std::string::npos)
            continue;
        // The command name may itself contain spaces or parentheses, hence the search for the last
        // one. Adding 2 skips it and the space, landing on field 3.
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        long long utime = 0;
        long long stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::atoll(field.c_str());
            if (i == 15)
                stime = std::atoll(field.c_str());
        }
        times.seconds[std::atoi(entry->d_name)] = {comm.rfind("llvmpipe", 0) == 0, (utime + stime) / tick};
    }
    closedir(dir);
    return times;
}

Cpu cpuBetween(const ThreadTimes& before, const ThreadTimes& after, double wallSeconds)
{
    Cpu cpu;
    for (const auto& [tid, now] : after.seconds) {
        auto was = before.seconds.find(tid);
        // A thread that started in between counts from zero, and one that ended is left out. Going
        // from 2.0 to 4.5 s within 5 s is 0.5 cores.
        const double used = now.second - (was == before.seconds.end() ? 0.0 : was->second.second);
        (now.first ? cpu.raster : cpu.other) += used / wallSeconds;
        // On Linux the main thread's id equals the process id. Its share is also contained in
        // `other`.
        if (tid == getpid())
            cpu.gui = used / wallSeconds;
    }
    return cpu;
}

ThreadSpan runEventLoopFor(double seconds)
{
    ThreadSpan span;
    span.before = sampleThreads();
    QElapsedTimer wall;
    wall.start();
    const int ms = static_cast<int>(seconds * 1000);
    testsupport::waitUntil([&] { return wall.elapsed() >= ms; }, ms + 1000);
    span.seconds = wall.elapsed() / 1000.0;
    span.after = sampleThreads();
    return span;
}

double coresOf(const std::set<pid_t>& threads, const ThreadTimes& before, const ThreadTimes& after,
               double wallSeconds)
{
    double used = 0;
    for (pid_t tid : threads) {
        auto now = after.seconds.find(tid);
        auto was = before.seconds.find(tid);
        if (now != after.seconds.end())
            used += now->second.second - (was == before.seconds.end() ? 0.0 : was->second.second);
    }
    return used / wallSeconds;
}

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    // The second number counts resident pages: 25,600 pages of 4096 bytes are 100 MiB.
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int threadCount()
{
    return static_cast<int>(sampleThreads().seconds.size());
}

}  // namespace benchsupport
