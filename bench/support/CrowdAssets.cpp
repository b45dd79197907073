/*
 * Writes the scratch folder that a crowded battle loads its level script from and keeps its
 * profile in, then deletes it with the object.
 */
#include "bench/support/CrowdAssets.h"

#include "bench/support/CrowdLevel.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

CrowdAssets::CrowdAssets(int day, int copies, ProfilePlace place) {
    const bool shm = place != ProfilePlace::Disk && std::filesystem::is_directory("/dev/shm");
    std::string pattern = std::string(shm ? "/dev/shm" : "/tmp") + "/morvek-bench-XXXXXX";
    if (mkdtemp(pattern.data())) {
        dir = pattern;
    }
    profile = dir + "/profile.sqlite";
    std::vector<std::string> lines = CrowdLevel::levelLines();
    // A day indexes the lines directly because the tutorial's line is 0; a day past the end leaves
    // the script uncrowded.
    if (static_cast<size_t>(day) < lines.size()) {
        lines[static_cast<size_t>(day)] = CrowdLevel::crowded(lines[static_cast<size_t>(day)], copies);
    }
    std::ofstream out(std::filesystem::path(dir) / "levels.txt");
    for (const std::string& line : lines) {
        out << line << "\n";
    }
}

CrowdAssets::~CrowdAssets() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
