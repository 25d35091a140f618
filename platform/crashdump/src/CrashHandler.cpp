#include "crashdump/CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <typeinfo>
#include <unistd.h>

namespace crashdump {

namespace {

// Everything the handlers touch is allocated before a crash: a signal handler may run
// while the heap is corrupt, so it only formats into fixed buffers and writes with write(2).
char g_dumpFile[PATH_MAX] = {0};
std::atomic<pid_t> g_dumpingThread{0};
constexpr int kMaxFrames = 128;
// The alternate stack lets the handler run after a stack overflow on the main thread.
alignas(16) char g_altStack[64 * 1024];

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGSYS: return "SIGSYS";
    default: return "signal";
    }
}

pid_t currentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

void writeText(int fd, const char* text)
{
    size_t left = strlen(text);
    while (left > 0) {
        ssize_t written = write(fd, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

void writeNumber(int fd, unsigned long long value, unsigned base, bool negative = false)
{
    char digits[32];
    int pos = sizeof(digits) - 1;
    digits[pos] = '\0';
    do {
        digits[--pos] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value > 0 && pos > 1);
    if (negative)
        digits[--pos] = '-';
    writeText(fd, digits + pos);
}

void writeDecimal(int fd, long long value)
{
    if (value < 0)
        writeNumber(fd, static_cast<unsigned long long>(-(value + 1)) + 1, 10, true);
    else
        writeNumber(fd, static_cast<unsigned long long>(value), 10);
}

void writeHex(int fd, uintptr_t value)
{
    writeText(fd, "0x");
    writeNumber(fd, value, 16);
}

void copyFile(int fd, const char* path)
{
    int source = open(path, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(source, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        ssize_t off = 0;
        while (off < got) {
            ssize_t written = write(fd, buffer + off, static_cast<size_t>(got - off));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            off += written;
        }
    }
    close(source);
}

// What the crash was; the signal fields are set for a fatal signal only.
struct CrashReason {
    const char* kind = "";
    int signal = 0;
    const siginfo_t* info = nullptr;
    const char* exceptionType = nullptr;
    const char* exceptionWhat = nullptr;
};

void writeHeader(int fd, const CrashReason& reason)
{
    writeText(fd, "crash dump\nreason: ");
    writeText(fd, reason.kind);
    writeText(fd, "\n");
    if (reason.signal != 0) {
        writeText(fd, "signal: ");
        writeDecimal(fd, reason.signal);
        writeText(fd, " (");
        writeText(fd, signalName(reason.signal));
        writeText(fd, ")\n");
        if (reason.info) {
            writeText(fd, "signal code: ");
            writeDecimal(fd, reason.info->si_code);
            writeText(fd, "\nfault address: ");
            writeHex(fd, reinterpret_cast<uintptr_t>(reason.info->si_addr));
            writeText(fd, "\n");
        }
    }
    if (reason.exceptionType) {
        writeText(fd, "exception type: ");
        writeText(fd, reason.exceptionType);
        writeText(fd, "\n");
    }
    if (reason.exceptionWhat) {
        writeText(fd, "exception what: ");
        writeText(fd, reason.exceptionWhat);
        writeText(fd, "\n");
    }
}

void writeProcessAndThread(int fd)
{
    char exe[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    exe[length > 0 ? length : 0] = '\0';
    writeText(fd, "executable: ");
    writeText(fd, exe);
    writeText(fd, "\npid: ");
    writeDecimal(fd, getpid());
    char threadName[17] = {0};
    prctl(PR_GET_NAME, threadName, 0, 0, 0);
    const pid_t tid = currentThreadId();
    writeText(fd, "\nthread: ");
    writeDecimal(fd, tid);
    writeText(fd, " \"");
    writeText(fd, threadName);
    writeText(fd, tid == getpid() ? "\" (main thread)\n" : "\"\n");
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    writeText(fd, "time: ");
    writeDecimal(fd, now.tv_sec);
    writeText(fd, " seconds since the epoch\n");
}

void writeDump(const CrashReason& reason)
{
    if (g_dumpFile[0] == '\0')
        return;
    int fd = open(g_dumpFile, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeHeader(fd, reason);
    writeProcessAndThread(fd);
    writeText(fd, "backtrace:\n");
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
    writeText(fd, "memory map:\n");
    copyFile(fd, "/proc/self/maps");
    writeText(fd, "end of dump\n");
    fsync(fd);
    close(fd);

    writeText(STDERR_FILENO, "fatal error (");
    writeText(STDERR_FILENO, reason.kind);
    writeText(STDERR_FILENO, "), crash dump written to ");
    writeText(STDERR_FILENO, g_dumpFile);
    writeText(STDERR_FILENO, "\n");
}

// True for the thread that first claims the dump. A second crashing thread waits for
// the first to end the process; a crash inside the dump writer falls through to the
// default action.
enum class Claim { Won, SameThread, OtherThread };

Claim claimDump()
{
    const pid_t self = currentThreadId();
    pid_t expected = 0;
    if (g_dumpingThread.compare_exchange_strong(expected, self))
        return Claim::Won;
    return expected == self ? Claim::SameThread : Claim::OtherThread;
}

void waitForever()
{
    for (;;)
        pause();
}

void onFatalSignal(int sig, siginfo_t* info, void*)
{
    // SA_RESETHAND has already restored the default action for this signal.
    const Claim claim = claimDump();
    if (claim == Claim::OtherThread)
        waitForever();
    if (claim == Claim::Won) {
        CrashReason reason;
        reason.kind = "fatal signal";
        reason.signal = sig;
        reason.info = info;
        writeDump(reason);
    }
    // The signal is blocked while its handler runs: raised here it is delivered with the
    // default action as soon as the handler returns, also for a signal sent by kill()
    // that would not recur by re-running the faulting instruction.
    signal(sig, SIG_DFL);
    raise(sig);
}

bool calledFromPureVirtual()
{
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    void* const pureVirtual = reinterpret_cast<void*>(&abi::__cxa_pure_virtual);
    for (int i = 0; i < count; ++i) {
        Dl_info symbol {};
        // A return address may lie just past the end of a noreturn caller.
        void* const address = static_cast<char*>(frames[i]) - 1;
        if (dladdr(address, &symbol) && symbol.dli_saddr == pureVirtual)
            return true;
    }
    return false;
}

void onTerminate()
{
    // std::terminate runs on the failing thread outside any signal handler, so the
    // exception may be inspected here; the dump itself is written as for a signal.
    if (claimDump() == Claim::OtherThread)
        waitForever();
    CrashReason reason;
    std::string typeName;
    std::string what;
    if (std::exception_ptr current = std::current_exception()) {
        reason.kind = "uncaught exception";
        if (const std::type_info* type = abi::__cxa_current_exception_type()) {
            int status = 0;
            char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
            typeName = demangled && status == 0 ? demangled : type->name();
            std::free(demangled);
            reason.exceptionType = typeName.c_str();
        }
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            what = error.what();
            reason.exceptionWhat = what.c_str();
        } catch (...) {
        }
    } else if (calledFromPureVirtual()) {
        reason.kind = "pure virtual call";
    } else {
        reason.kind = "std::terminate without an active exception";
    }
    writeDump(reason);
    // One crash, one dump: the abort below must not be reported again as SIGABRT.
    signal(SIGABRT, SIG_DFL);
    abort();
}

bool makeGuid(char* out, size_t size)
{
    unsigned char bytes[16];
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t got = read(fd, bytes, sizeof(bytes));
    close(fd);
    if (got != static_cast<ssize_t>(sizeof(bytes)) || size < 37)
        return false;
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    size_t pos = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out[pos++] = '-';
        out[pos++] = "0123456789abcdef"[bytes[i] >> 4];
        out[pos++] = "0123456789abcdef"[bytes[i] & 0x0f];
    }
    out[pos] = '\0';
    return true;
}

void installHandlers()
{
    stack_t stack {};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals)
        sigaction(sig, &action, nullptr);
    std::set_terminate(onTerminate);
}

}  // namespace

CrashHandler* CrashHandler::instance()
{
    static CrashHandler handler;
    return &handler;
}

bool CrashHandler::setDumpPath(const std::string& folder)
{
    struct stat info {};
    if (folder.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)
        || access(folder.c_str(), W_OK) != 0)
        return false;
    char guid[40];
    if (!makeGuid(guid, sizeof(guid)))
        return false;
    const std::string path = folder + "/" + guid + ".dmp";
    if (path.size() >= sizeof(g_dumpFile))
        return false;
    memcpy(g_dumpFile, path.c_str(), path.size() + 1);

    // The first backtrace() loads the unwinder, which allocates; do that now rather
    // than inside a signal handler.
    void* frames[4];
    backtrace(frames, 4);
    installHandlers();
    return true;
}

std::string CrashHandler::nextDumpFile() const
{
    return std::string(g_dumpFile);
}

}  // namespace crashdump
