#pragma once

#include <optional>
#include <string>

// What the desktop window remembers between runs, kept in a small JSON file beside the player's
// profile (not in it: the profile is the game's, and the same on a phone): the window's size and
// position on the desktop, whether it was fullscreen or maximised, and the battle speed the player
// chose. Each value is optional: a file that lacks one, or holds one that makes no sense (a size
// below kMinSide, a speed the window has not), leaves it unset and says so in the log.
struct WindowSettings {
    // The smallest and largest window side worth restoring, in window units.
    static constexpr int kMinSide = 200;
    static constexpr int kMaxSide = 16384;

    std::optional<int> width, height; // in window units, when it was neither fullscreen nor maximised
    std::optional<int> x, y;          // its top-left corner on the desktop, the same
    bool fullscreen = false;          // fullscreen on its display
    bool maximized = false;           // maximised
    std::optional<int> speed;         // battles at 1x, 2x or 4x

    // The file beside a profile: "profile.sqlite" keeps them in "profile.desktop.json". "" for a
    // profile in memory.
    static std::string pathBeside(const std::string& profilePath);
    // What the file holds; nothing set when it is missing or unreadable (logged, except a missing
    // file: the first run has none).
    static WindowSettings load(const std::string& path);
    // Writes them whole (to a new file moved over the old one, so a run killed meanwhile leaves
    // the old file); false, logged, when that fails.
    bool save(const std::string& path) const;
};
