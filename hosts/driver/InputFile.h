#pragma once

#include <cstddef>
#include <string>

// A file named on the command line (a script, a recording), read whole. Only a regular file of
// bounded size is read: a folder, a device such as /dev/zero or a FIFO would read as empty, for
// ever or not at all, and are refused with the reason instead.
class InputFile {
public:
    InputFile() = delete;

    // False with the reason in `error`, worded to follow the file's name ("is a folder, not a
    // file"), when the file is missing, unreadable, not a regular file or larger than `maxBytes`.
    static bool read(const std::string& path, size_t maxBytes, std::string& text, std::string& error);
};
