#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Finds and reads assets. The asset tree may live under several resource roots, searched in order
// (a host puts its --assets folder first, then the generated tree). Within each root a bare name
// is looked up first in each search path (sub-folders such as "fonts" or "audio"), in order, then
// in the root itself. Absolute paths are used as they are.
//
// Asset names come from the game and must stay inside a root: a name with a ".." component, an
// empty name or one holding a NUL byte is logged and treated as not found. Resolved paths are
// cached; changing the roots or the search paths clears the cache. Safe to use from any thread.
class FileUtils {
public:
    void setResourceRoots(std::vector<std::string> roots);
    void addResourceRoot(const std::string& dir);
    std::vector<std::string> getResourceRoots() const;

    void setSearchPaths(std::vector<std::string> paths);
    std::vector<std::string> getSearchPaths() const;

    // Makes the asset `name` resolve to the file at `fullPath`, before every root: a host gives
    // the game one file of its own (a replay's level script) without a folder to clean up.
    void mapFile(const std::string& name, const std::string& fullPath);

    // The full path of the first regular file that matches the name, or "" when there is none.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // The whole file, or nullopt (with a log line) when it is missing or cannot be read.
    std::optional<std::vector<uint8_t>> getFileData(const std::string& name) const;
    std::optional<std::string> getStringFromFile(const std::string& name) const;

private:
    std::string resolveLocked(const std::string& name) const;
    std::optional<std::string> readWholeFile(const std::string& name) const;

    mutable std::mutex mutex;                                       // guards every member below
    std::vector<std::string> resourceRoots;                         // asset tree roots, in search order
    std::vector<std::string> searchPaths;                           // sub-folders tried in each root
    std::unordered_map<std::string, std::string> mappedFiles;       // name -> file given by mapFile
    mutable std::unordered_map<std::string, std::string> pathCache; // name -> resolved path (hits only)
};

} // namespace engine
