#include "engine/services/ProfileLock.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Milliseconds between two tries while another store holds the lock.
constexpr int kRetryMilliseconds = 20;

// An exclusive lock on the whole file that never blocks. An open-file-description lock where the
// system has one: it belongs to this open file (not to the process, so two stores in one process
// exclude each other) and it conflicts with the record locks other programs take (a JVM's
// FileChannel.lock among them). Elsewhere flock, which behaves the same for this purpose.
bool lockWholeFile(int fd) {
#ifdef F_OFD_SETLK
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;
    return fcntl(fd, F_OFD_SETLK, &range) == 0;
#else
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
#endif
}

bool sameFile(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

long readPid(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9' && pid < 100000000; ++i) {
        pid = pid * 10 + (text[i] - '0');
    }
    return pid;
}

} // namespace

ProfileLock::~ProfileLock() { release(); }

std::string ProfileLock::lockPathFor(const std::string& profilePath) { return profilePath + ".lock"; }

ProfileLock::Outcome ProfileLock::acquire(const std::string& profilePath, int waitMilliseconds) {
    if (isHeld()) {
        return Outcome::Held;
    }
    const std::string lockPath = lockPathFor(profilePath);
    for (int waited = 0;; waited += kRetryMilliseconds) {
        const Outcome outcome = tryOnce(lockPath);
        if (outcome != Outcome::HeldElsewhere || waited >= waitMilliseconds) {
            return outcome;
        }
        usleep(kRetryMilliseconds * 1000);
    }
}

ProfileLock::Outcome ProfileLock::tryOnce(const std::string& lockPath) {
    holderPid = 0;
    // Never through a link: the file is written, and a link could point it anywhere.
    const int opened = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (opened < 0) {
        errorText = "cannot make the lock file " + lockPath + ": " + std::strerror(errno);
        return Outcome::Unavailable;
    }
    struct stat info {};
    if (fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(opened);
        errorText = "the lock file " + lockPath + " is not a regular file";
        return Outcome::Unavailable;
    }
    if (!lockWholeFile(opened)) {
        const int reason = errno;
        if (reason == EAGAIN || reason == EACCES || reason == EWOULDBLOCK) {
            holderPid = readPid(opened);
            errorText = "in use by another process" +
                        (holderPid > 0 ? " (process " + std::to_string(holderPid) + ")" : std::string());
            close(opened);
            return Outcome::HeldElsewhere;
        }
        close(opened);
        errorText = "cannot lock " + lockPath + ": " + std::strerror(reason);
        return Outcome::Unavailable;
    }
    // The name must still lead to the file that was locked; had it been replaced in between,
    // another store could lock the new one too.
    if (!sameFile(opened, lockPath)) {
        close(opened);
        errorText = "in use by another process (its lock file was just replaced)";
        return Outcome::HeldElsewhere;
    }
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    // The id is only for messages: a full disk that refuses it must not stop the lock working.
    if (ftruncate(opened, 0) == 0) {
        [[maybe_unused]] const ssize_t written = pwrite(opened, pid.data(), pid.size(), 0);
    }
    fd = opened;
    errorText.clear();
    return Outcome::Held;
}

void ProfileLock::release() {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace engine
