#pragma once

#include "hosts/desktop/ScreenOpener.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The starts of the game's own screens: "battle", "map", "prepare" and "home". A start becomes
// available when its screen exists and registers how it is opened in the table built by the
// constructor; until then `open` reports it as not available yet.
class GameScreenOpener : public ScreenOpener {
public:
    // Opens the screen for the given day; false with a reason when it cannot.
    using Open = std::function<bool(int level, std::string& error)>;

    GameScreenOpener();

    std::vector<std::string> knownStarts() const override;
    bool isAvailable(const std::string& start) const override;
    bool open(const std::string& start, int level, std::string& error) override;

    // Adds or replaces how a start is opened (tests, and screens registered from outside).
    void setOpener(const std::string& start, Open open);

private:
    std::vector<std::string> names;     // every start the command line accepts, in help order
    std::map<std::string, Open> openers; // the starts this build can open
};
