#include "hosts/desktop/GameScreenOpener.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/battle/GamePlayLayer.h"
#include "game/main/AppEntry.h"
#include "game/shell/GameSession.h"
#include "hosts/driver/StartScreen.h"

GameScreenOpener::GameScreenOpener() {
    for (const std::string& name : StartScreen::names()) {
        built.insert(name);
    }
}

std::vector<std::string> GameScreenOpener::knownStarts() const { return StartScreen::names(); }

bool GameScreenOpener::isAvailable(const std::string& start) const { return built.count(start) != 0; }

bool GameScreenOpener::open(const std::string& start, std::optional<int> level, std::string& error) {
    if (!StartScreen::isKnown(start)) {
        error = "unknown start \"" + start + "\" (home, map, prepare or battle)";
        return false;
    }
    if (!isAvailable(start)) {
        error = "the start \"" + start + "\" is not available yet: its screen is still a stand-in";
        return false;
    }
    GameSession* session = AppEntry::session();
    if (!session) {
        error = "the start \"" + start + "\" needs the game launched first";
        return false;
    }
    // Before the scene is built, since a battle reads its level line then; and again after, since
    // a screen that picks a day of its own when built (the map) is to show the one asked for.
    if (level) {
        session->currentLevel = *level;
    }
    engine::Director* director = engine::Director::current();
    engine::Scene* scene = StartScreen::create(start, *session);
    if (!director || !scene) {
        error = "the start \"" + start + "\" could not be made";
        return false;
    }
    if (level) {
        session->currentLevel = *level;
    }
    if (start == "battle") {
        // A battle opened directly starts as if the player had pressed START on its panel (its
        // callbacks wait, paused, until the scene enters at the next frame).
        const auto& children = scene->getChildren();
        if (auto* battle = children.empty() ? nullptr : dynamic_cast<GamePlayLayer*>(children.front())) {
            battle->loadingScreenContinueClicked(nullptr);
        }
    }
    director->replaceScene(scene);
    auto finish = finishes.find(start);
    return finish == finishes.end() || !finish->second || finish->second(error);
}

void GameScreenOpener::setAvailable(const std::string& start, Finish finish) {
    built.insert(start);
    finishes[start] = std::move(finish);
}
