#pragma once

#include <string>

// Where a battle keeps its profile file: on a memory-backed file system (a commit of what a frame
// changed costs no disk sync) or on the disk, where the profile's writer thread syncs each commit
// while the frames go on (bench/ProfileCommitBench measures frames beside a busy disk).
enum class ProfilePlace { MemoryFile, Disk };

// A folder with a levels.txt whose heaviest day is crowded k-fold (the others as they are), and
// the battle's copy of the profile when that is a file. The folder goes away with the object.
class CrowdAssets {
public:
    CrowdAssets(int day, int copies, ProfilePlace place = ProfilePlace::MemoryFile);
    ~CrowdAssets();
    CrowdAssets(const CrowdAssets&) = delete;
    CrowdAssets& operator=(const CrowdAssets&) = delete;

    std::string dir;
    std::string profile; // the battle's copy of the profile
};
