#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// A fresh temporary folder, removed with its contents at the end (also when a test made it or
// something in it read-only).
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        root = pattern;
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        std::filesystem::remove_all(root, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The full path of a name inside the folder (the folder itself for "").
    std::string path(const std::string& relative = "") const { return (root / relative).string(); }

    // Writes a file (creating its folders) and returns its full path.
    std::string write(const std::string& relative, const std::string& contents) const {
        const std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        return file.string();
    }

    static std::string read(const std::string& fullPath) {
        std::ifstream in(fullPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path root; // the folder made for this test
};

} // namespace testsupport
