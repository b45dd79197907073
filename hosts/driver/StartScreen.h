#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
} // namespace engine

struct GameSession;

// The screens a test or a tester may open directly instead of going through the menus
// (`--start NAME` of `morvek play` and of the desktop host).
class StartScreen {
public:
    // The names accepted, in a fixed order: "home", "map", "prepare", "battle".
    static const std::vector<std::string>& names();
    static bool isKnown(const std::string& name);
    // A fresh scene of that screen on the session; null for an unknown name. A battle opens on
    // its loading panel, START not pressed.
    static engine::Scene* create(const std::string& name, GameSession& session);
};
