#include "hosts/desktop/GameScreenOpener.h"

#include <algorithm>

GameScreenOpener::GameScreenOpener() : names{"battle", "map", "prepare", "home"} {
    // Each screen adds its entry to `openers` here once it is built. The stand-in layers that hold
    // the screens' places meanwhile are not offered: a screenshot of one shows nothing a player sees.
}

std::vector<std::string> GameScreenOpener::knownStarts() const { return names; }

bool GameScreenOpener::isAvailable(const std::string& start) const { return openers.count(start) != 0; }

bool GameScreenOpener::open(const std::string& start, int level, std::string& error) {
    if (std::find(names.begin(), names.end(), start) == names.end()) {
        error = "unknown start \"" + start + "\" (known: battle, map, prepare, home)";
        return false;
    }
    auto found = openers.find(start);
    if (found == openers.end()) {
        error = "the start \"" + start + "\" is not available yet: its screen is not built";
        return false;
    }
    return found->second(level, error);
}

void GameScreenOpener::setOpener(const std::string& start, Open open) {
    if (std::find(names.begin(), names.end(), start) == names.end()) {
        names.push_back(start);
    }
    openers[start] = std::move(open);
}
