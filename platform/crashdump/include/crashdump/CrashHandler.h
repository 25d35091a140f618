#pragma once

#include <string>

#define CRASHDUMP_EXPORT __attribute__((visibility("default")))

namespace crashdump {

// The process-wide crash-dump handler. Once a dump folder is set, a fatal signal
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS), an uncaught exception or a pure
// virtual call writes one text file "<new GUID>.dmp" into that folder (reason, signal,
// thread, backtrace, memory map), after which the process dies with the default action.
//
// setDumpPath is called once on the main thread at start-up, before other threads
// exist; the writing itself is async-signal-safe and runs on the crashing thread.
class CRASHDUMP_EXPORT CrashHandler final {
public:
    static CrashHandler* instance();

    // Installs the handlers and pre-allocates the dump's file name. Returns false,
    // installing nothing, when the folder does not exist or is not writable.
    bool setDumpPath(const std::string& folder);

    // The file the next crash will be written to; empty before setDumpPath succeeded.
    std::string nextDumpFile() const;

    CrashHandler(const CrashHandler&) = delete;
    CrashHandler& operator=(const CrashHandler&) = delete;

private:
    CrashHandler() = default;
};

}  // namespace crashdump
