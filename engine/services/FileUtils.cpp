/*
 * Turns asset names into full paths and reads the files behind them. Lookups by name end in
 * resolveLocked(), which tries an absolute path, then a mapped file, then the cache, then the
 * roots, and expects its caller to hold the mutex. Reading goes through readWholeFile(), which
 * holds the mutex for the lookup but not while it reads, so a slow read does not block other
 * threads. A path is checked on disk at each lookup, cached or not.
 */
#include "engine/services/FileUtils.h"

#include "engine/base/Log.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The error_code overload does not throw on a file system error; a missing file, a folder or a
// path that cannot be queried gives false.
bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Asset names are relative names inside the tree; ".." would let one reach outside a root.
bool isAcceptableRelativeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) {
        return false;
    }
    // Whole components are compared, so "a..b.png" passes while "fonts/../x.png" is refused.
    for (const fs::path& component : fs::path(name)) {
        if (component == "..") {
            return false;
        }
    }
    return true;
}

} // namespace

namespace {
// Roots are kept absolute, so the full paths handed out stay valid whatever the working directory
// and can be passed back to the lookup (which uses absolute paths as they are).
std::string absoluteRoot(const std::string& dir) {
    // An empty root stays empty. absolute() does not need the folder to exist, and if it fails the
    // text is kept as given.
    if (dir.empty()) {
        return dir;
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    return error ? dir : absolute.lexically_normal().string();
}
} // namespace

void FileUtils::setResourceRoots(std::vector<std::string> roots) {
    std::lock_guard<std::mutex> lock(mutex);
    resourceRoots.clear();
    for (const auto& root : roots) {
        resourceRoots.push_back(absoluteRoot(root));
    }
    pathCache.clear();
}

void FileUtils::addResourceRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex);
    resourceRoots.push_back(absoluteRoot(dir));
    pathCache.clear();
}

std::vector<std::string> FileUtils::getResourceRoots() const {
    std::lock_guard<std::mutex> lock(mutex);
    return resourceRoots;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard<std::mutex> lock(mutex);
    searchPaths = std::move(paths);
    pathCache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex);
    return searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex);
    return resolveLocked(name);
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::vector<uint8_t>> FileUtils::getFileData(const std::string& name) const {
    std::optional<std::string> text = readWholeFile(name);
    if (!text) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(text->begin(), text->end());
}

void FileUtils::mapFile(const std::string& name, const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(mutex);
    // The cache needs no clearing here, because resolveLocked() looks at the mapped files before
    // it. Mapping a name again replaces its file.
    mappedFiles[name] = fullPath;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    return readWholeFile(name);
}

std::string FileUtils::resolveLocked(const std::string& name) const {
    if (name.find('\0') != std::string::npos) {
        logWarning("FileUtils: rejected an asset name holding a NUL byte");
        return "";
    }
    if (!name.empty() && fs::path(name).is_absolute()) {
        return isRegularFile(name) ? name : "";
    }
    if (!isAcceptableRelativeName(name)) {
        logWarning("FileUtils: rejected asset name \"%s\"", name.c_str());
        return "";
    }
    if (auto mapped = mappedFiles.find(name); mapped != mappedFiles.end()) {
        // A mapping is final: when its file is gone the name is not found, even if a root holds a
        // file of that name.
        return isRegularFile(mapped->second) ? mapped->second : "";
    }
    if (auto cached = pathCache.find(name); cached != pathCache.end()) {
        // The file may have gone since it was found; look again rather than hand out a dead path.
        if (isRegularFile(cached->second)) {
            return cached->second;
        }
        pathCache.erase(cached);
    }
    // With roots /a and /b and the search path "fonts", the name "x.ttf" is tried as
    // /a/fonts/x.ttf, /a/x.ttf, /b/fonts/x.ttf and /b/x.ttf, and the first regular file wins.
    for (const std::string& root : resourceRoots) {
        const fs::path rootPath(root);
        for (const std::string& searchPath : searchPaths) {
            const fs::path candidate = rootPath / searchPath / name;
            if (isRegularFile(candidate)) {
                return pathCache[name] = candidate.string();
            }
        }
        const fs::path candidate = rootPath / name;
        if (isRegularFile(candidate)) {
            return pathCache[name] = candidate.string();
        }
    }
    // A miss is not cached, so a file created later is found by the next lookup.
    return "";
}

std::optional<std::string> FileUtils::readWholeFile(const std::string& name) const {
    // This takes and releases the mutex, which is not recursive, so no caller may hold it here.
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        logWarning("FileUtils: asset \"%s\" not found", name.c_str());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logWarning("FileUtils: cannot open \"%s\"", path.c_str());
        return std::nullopt;
    }
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        logWarning("FileUtils: read error in \"%s\"", path.c_str());
        return std::nullopt;
    }
    return contents;
}

} // namespace engine
