/*
 * Flushes glog and stdio by hand first, because _exit skips both.
 */
#include "osapi/ProcessExit.h"

#include <cstdio>
#include <unistd.h>

#include <glog/logging.h>

namespace osapi {

void terminateProcess(int code)
{
    google::FlushLogFiles(google::GLOG_INFO);
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace osapi
