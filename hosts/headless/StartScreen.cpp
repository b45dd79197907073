/*
 * Maps a screen's name to a newly requested scene. The name list and the branches of create() are
 * kept by hand and must agree: a name added to the list alone passes isKnown(), yet create()
 * returns null for it.
 */
#include "hosts/headless/StartScreen.h"

#include "battle/_GamePlayLayer.h"
#include "screens/_HomeLayer.h"
#include "screens/_MapLayer.h"
#include "screens/_PrepareForWarLayer.h"

#include <algorithm>

const std::vector<std::string>& StartScreen::names() {
    static const std::vector<std::string> all = {"home", "map", "prepare", "battle"};
    return all;
}

bool StartScreen::isKnown(const std::string& name) {
    const auto& all = names();
    return std::find(all.begin(), all.end(), name) != all.end();
}

engine::Scene* StartScreen::create(const std::string& name) {
    if (name == "home") {
        return _HomeLayer::createScene();
    }
    if (name == "map") {
        return _MapLayer::createScene();
    }
    if (name == "prepare") {
        return _PrepareForWarLayer::createScene();
    }
    if (name == "battle") {
        return _GamePlayLayer::createScene();
    }
    return nullptr;
}
