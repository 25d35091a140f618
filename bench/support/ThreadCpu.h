#pragma once

// CPU time of this process by thread, with Mesa's software rasteriser ("llvmpipe-*") told
// apart from everything else, and the process's resident memory and thread count.

#include <map>
#include <set>
#include <utility>

#include <sys/types.h>

namespace benchsupport {

struct ThreadTimes {
    std::map<pid_t, std::pair<bool, double>> seconds;  // tid -> (rasteriser, seconds)
};

ThreadTimes sampleThreads();

struct Cpu {
    double raster = 0;  // cores (1.0 = one core busy)
    double other = 0;   // everything else, the GUI thread included
    double gui = 0;     // the GUI thread alone
    double total() const { return raster + other; }
};

Cpu cpuBetween(const ThreadTimes& before, const ThreadTimes& after, double wallSeconds);

// The threads sampled around the event loop run for the seconds, and the wall time it took.
struct ThreadSpan {
    ThreadTimes before;
    ThreadTimes after;
    double seconds = 0;
    Cpu cpu() const { return cpuBetween(before, after, seconds); }
};
ThreadSpan runEventLoopFor(double seconds);
// Cores used by the given threads alone between the samples.
double coresOf(const std::set<pid_t>& threads, const ThreadTimes& before, const ThreadTimes& after,
               double wallSeconds);

// Resident memory in MiB and threads of this process now.
double residentMiB();
int threadCount();

}  // namespace benchsupport
