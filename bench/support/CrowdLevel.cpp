/*
 * Reads the level script and measures or multiplies its spawns, treating a line as '#'-separated
 * fields of the form name@values. Both counting and crowding skip the same few non-enemy fields,
 * so scores and times are never multiplied. Lines are indexed by day throughout.
 */
#include "bench/support/CrowdLevel.h"

#include "hosts/driver/HeadlessHost.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Fields of a level line that are not kinds of enemy.
bool isSpawnField(const std::string& name) {
    return name != "key_number" && name != "score" && name != "game_time";
}

} // namespace

std::vector<std::string> CrowdLevel::levelLines() {
    std::ifstream in(std::filesystem::path(HeadlessHost::defaultAssetDir()) / "levels.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

size_t CrowdLevel::spawnEntries(const std::string& line) {
    size_t entries = 0;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, '#');) {
        const size_t at = field.find('@');
        if (at == std::string::npos || !isSpawnField(field.substr(0, at))) {
            continue;
        }
        // Entries are separated by commas, so two commas mean three entries.
        entries += static_cast<size_t>(std::count(field.begin(), field.end(), ',')) + 1;
    }
    return entries;
}

int CrowdLevel::heaviestDay() {
    const std::vector<std::string> lines = levelLines();
    int best = 1;
    for (int day = 1; day < static_cast<int>(lines.size()) && day <= 15; ++day) {
        if (spawnEntries(lines[static_cast<size_t>(day)]) > spawnEntries(lines[static_cast<size_t>(best)])) {
            best = day;
        }
    }
    return best;
}

std::string CrowdLevel::crowded(const std::string& line, int copies) {
    std::stringstream fields(line);
    std::string out;
    bool first = true;
    for (std::string field; std::getline(fields, field, '#');) {
        std::string piece = field;
        const size_t at = field.find('@');
        // The first field passes through unchanged. In a later kind field the whole list is
        // repeated: with 3 copies, k@p,q becomes k@p,q,p,q,p,q.
        if (!first && at != std::string::npos) {
            const std::string name = field.substr(0, at);
            if (isSpawnField(name)) {
                const std::string pairs = field.substr(at + 1);
                piece = name + "@" + pairs;
                for (int i = 1; i < copies; ++i) {
                    piece += "," + pairs;
                }
            }
        }
        out += (first ? "" : "#") + piece;
        first = false;
    }
    return out;
}
