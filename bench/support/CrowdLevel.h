#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The level script as the benchmarks crowd it: the heaviest campaign day (the most spawn entries),
// and a level line with every spawn entry given k times.
class CrowdLevel {
public:
    // The lines of the generated levels.txt, the tutorial's first.
    static std::vector<std::string> levelLines();
    // Spawn entries of a level line (its kind fields' lane and second pairs).
    static size_t spawnEntries(const std::string& line);
    // The campaign day with the most spawn entries.
    static int heaviestDay();
    // The line with every spawn pair of every kind field given `copies` times.
    static std::string crowded(const std::string& line, int copies);
};
