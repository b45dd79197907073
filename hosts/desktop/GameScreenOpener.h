#pragma once

#include "hosts/desktop/ScreenOpener.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// The starts of the game's own screens, "home", "map", "prepare" and "battle", opened the way
// `morvek play --start` opens them (the day set as the current level, then the screen's scene).
// While a screen is still its stand-in layer it is not offered: a start becomes available when
// its name is in the built set of the constructor. A start may also bring a step of its own that
// runs after the scene is made (a battle starts with START pressed), registered with `setFinish`.
class GameScreenOpener : public ScreenOpener {
public:
    // Runs once the start's scene has replaced the running one; false with a reason on failure.
    using Finish = std::function<bool(std::string& error)>;

    GameScreenOpener();

    std::vector<std::string> knownStarts() const override;
    bool isAvailable(const std::string& start) const override;
    bool open(const std::string& start, std::optional<int> level, std::string& error) override;

    // Offers a start (tests, and screens registered from outside).
    void setAvailable(const std::string& start, Finish finish = nullptr);

private:
    std::set<std::string> built;            // the starts whose screens are real
    std::map<std::string, Finish> finishes; // extra steps after opening, by start
};
