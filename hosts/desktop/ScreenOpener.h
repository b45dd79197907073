#pragma once

#include <optional>
#include <string>
#include <vector>

// Opens one of the game's screens directly, for `--start NAME`: the host launches the game as on
// the phone, then asks the opener to replace the first scene. Each screen's own code knows what
// has to be set up before it can be shown (the current day, a pressed START, ...), so each start
// is one entry of an implementation's table.
class ScreenOpener {
public:
    virtual ~ScreenOpener();

    // The start names the command line knows, available or not.
    virtual std::vector<std::string> knownStarts() const = 0;
    // True when this build can open the start.
    virtual bool isAvailable(const std::string& start) const = 0;
    // Replaces the running scene by the start (taking effect at the next frame); `level`, when
    // given, is the campaign day to open it on. False, with the reason in `error`, when it cannot.
    virtual bool open(const std::string& start, std::optional<int> level, std::string& error) = 0;
};
