#include "osapi/SingleInstance.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace osapi {

namespace {

// The folder counts only when it is the user's own and nobody else may write into it;
// otherwise another user could place or hold the lock file.
bool isPrivateFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes the missing folders of the path, each readable by the user only.
void makeFolders(const std::string& path)
{
    for (size_t pos = path.find('/', 1); ; pos = path.find('/', pos + 1)) {
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        if (pos == std::string::npos)
            return;
    }
}

void writePid(int fd)
{
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0)
        (void)pwrite(fd, pid.data(), pid.size(), 0);
}

}  // namespace

SingleInstance::SingleInstance(std::string key, std::string folder) : m_key(std::move(key)), m_folder(std::move(folder)) {}

SingleInstance::~SingleInstance()
{
    release();
}

std::string SingleInstance::lockPath(const std::string& key, const std::string& folder)
{
    return folder + "/" + key + ".lock";
}

bool SingleInstance::tryAcquire()
{
    if (m_fd >= 0)
        return true;
    makeFolders(m_folder);
    if (!isPrivateFolder(m_folder))
        return false;
    // O_CLOEXEC: a program started by the holder must not inherit the lock.
    const int fd = open(lockPath(m_key, m_folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return false;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        close(fd);
        return false;
    }
    writePid(fd);
    m_fd = fd;
    return true;
}

void SingleInstance::release()
{
    if (m_fd < 0)
        return;
    // The pid text is only informative; the lock itself goes with the descriptor.
    [[maybe_unused]] const int cleared = ftruncate(m_fd, 0);
    close(m_fd);
    m_fd = -1;
}

}  // namespace osapi
