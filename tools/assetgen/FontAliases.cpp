/*
 * Turns a text table of font names into a lookup and finds an existing font file for a name on
 * this machine. load reads the file and hands its text to parse, which returns either a whole
 * table or nothing plus a message in error. resolve then walks one name's candidates in table
 * order and searches the given folders on disk. Finding no font is reported as an empty string,
 * not as an error.
 */
#include "tools/assetgen/FontAliases.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace assetgen {

namespace {

std::string trim(const std::string& text) {
    size_t from = text.find_first_not_of(" \t\r");
    if (from == std::string::npos) {
        return "";
    }
    size_t to = text.find_last_not_of(" \t\r");
    return text.substr(from, to - from + 1);
}

// The first file of that name under the folder, in sorted path order so the choice is stable.
std::string findUnder(const std::string& folder, const std::string& name) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return "";
    }
    std::vector<std::string> hits;
    // The error_code forms keep an unreadable folder from throwing; an error ends the walk, and
    // hits gathered before it still count. The iterator promises no order, so all matches must be
    // in the list before the sort.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->path().filename() == name && it->is_regular_file(error)) {
            hits.push_back(it->path().string());
        }
    }
    std::sort(hits.begin(), hits.end());
    return hits.empty() ? "" : hits.front();
}

} // namespace

std::optional<FontAliases> FontAliases::parse(const std::string& text, std::string& error) {
    FontAliases aliases;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line. Trimming also drops the
        // '\r' that a CRLF file leaves at the end, so its blank lines are still seen as empty.
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        size_t eq = line.find('=');
        std::string name = eq == std::string::npos ? "" : trim(line.substr(0, eq));
        if (name.empty()) {
            error = "font table line " + std::to_string(number) + ": expected <game font> = <font>[, <font>...]";
            return std::nullopt;
        }
        std::vector<std::string> list;
        std::istringstream rest(line.substr(eq + 1));
        std::string candidate;
        while (std::getline(rest, candidate, ',')) {
            candidate = trim(candidate);
            if (!candidate.empty()) {
                list.push_back(candidate);
            }
        }
        if (list.empty()) {
            error = "font table line " + std::to_string(number) + ": no font given for " + name;
            return std::nullopt;
        }
        // A name given twice keeps only its last list; the two are not merged.
        aliases.table[name] = std::move(list);
    }
    return aliases;
}

std::optional<FontAliases> FontAliases::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the font table " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), error);
}

const std::vector<std::string>* FontAliases::candidates(const std::string& gameName) const {
    auto found = table.find(gameName);
    return found == table.end() ? nullptr : &found->second;
}

std::string FontAliases::resolve(const std::string& gameName, const std::vector<std::string>& fontFolders) const {
    const std::vector<std::string>* list = candidates(gameName);
    if (!list) {
        return "";
    }
    for (const std::string& candidate : *list) {
        std::error_code error;
        if (fs::path(candidate).is_absolute()) {
            if (fs::is_regular_file(candidate, error)) {
                return candidate;
            }
            continue;
        }
        // Folders are the inner loop, so a better candidate in the last folder beats a poorer one
        // in the first.
        for (const std::string& folder : fontFolders) {
            std::string hit = findUnder(folder, candidate);
            if (!hit.empty()) {
                return hit;
            }
        }
    }
    return "";
}

std::vector<std::string> FontAliases::systemFontFolders() {
    std::vector<std::string> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME")) {
        folders.push_back(std::string(home) + "/.local/share/fonts");
        folders.push_back(std::string(home) + "/.fonts");
    }
    return folders;
}

} // namespace assetgen
