#include "hosts/driver/InputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool InputFile::read(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = why;
        return false;
    };
    if (path.find('\0') != std::string::npos) {
        return fail("cannot be read: the path holds a NUL byte");
    }
    // Opened without waiting, so a FIFO without a writer cannot hang the command; checked on the
    // open file, so what is read is what was checked.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return fail(std::string("cannot be read: ") + std::strerror(errno));
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return fail(S_ISDIR(info.st_mode) ? "is a folder, not a file"
                                          : "is not a regular file (a device, a FIFO or a socket)");
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        close(fd);
        return fail("is larger than " + std::to_string(maxBytes) + " bytes");
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int reason = errno;
            close(fd);
            return fail(std::string("cannot be read: ") + std::strerror(reason));
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
        // A file that grows while it is read is still bounded.
        if (text.size() > maxBytes) {
            close(fd);
            return fail("is larger than " + std::to_string(maxBytes) + " bytes");
        }
    }
    close(fd);
    return true;
}
