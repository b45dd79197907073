/*
 * Turns a screen's name into a fresh scene built on the caller's session, matching names exactly.
 */
#include "hosts/driver/StartScreen.h"

#include "game/battle/GamePlayLayer.h"
#include "game/screens/HomeLayer.h"
#include "game/screens/MapLayer.h"
#include "game/screens/PrepareForWarLayer.h"

#include <algorithm>

const std::vector<std::string>& StartScreen::names() {
    // This list and the branches of create() must be changed together: a name added only here
    // would pass isKnown() and still give null.
    static const std::vector<std::string> all = {"home", "map", "prepare", "battle"};
    return all;
}

bool StartScreen::isKnown(const std::string& name) {
    const auto& all = names();
    return std::find(all.begin(), all.end(), name) != all.end();
}

engine::Scene* StartScreen::create(const std::string& name, GameSession& session) {
    if (name == "home") {
        return HomeLayer::createScene(session);
    }
    if (name == "map") {
        return MapLayer::createScene(session);
    }
    if (name == "prepare") {
        return PrepareForWarLayer::createScene(session);
    }
    if (name == "battle") {
        return GamePlayLayer::createScene(session);
    }
    return nullptr;
}
