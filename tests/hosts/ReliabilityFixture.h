#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/LoadingPanel.h"
#include "game/screens/DailyTaskLayer.h"
#include "game/screens/GameWinLoseLayer.h"
#include "game/screens/HomeLayer.h"
#include "game/screens/PrepareForWarLayer.h"
#include "game/shell/CountingLabel.h"
#include "game/shell/CustomMenuItemImage.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/SceneDump.h"
#include "hosts/driver/StartScreen.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Shared pieces of the reliability tests: strange profiles, faults around the game's lifecycle,
// bursts of input and a profile that cannot be saved, all played on a launched game.
namespace reliability {

using Value = engine::KeyValueStore::Value;

// The Java side's seconds clock in every run: late enough that "one day before" is positive.
constexpr double kClock = 2000000;

// One stored value of a prepared profile, written with its own type (which may not be the type
// the game reads the key with).
struct Setting {
    std::string key;
    Value value;
};

using testsupport::LogLines;
using testsupport::TempDir;

// Writes a profile file as a player's device could hold it: the first-run values of a real launch,
// then the settings over them, flushed.
inline void writeProfile(const std::string& path, const std::vector<Setting>& settings) {
    {
        HeadlessOptions options;
        options.profilePath = path;
        options.clockSeconds = kClock;
        HeadlessHost host(options);
        host.launchGame();
        host.stepFrame();
    }
    auto store = engine::SqliteKeyValueStore::open(path);
    for (const Setting& setting : settings) {
        store->setValueForKey(setting.key, setting.value);
    }
    store->flush();
}

// Shown texts that no screen should show: a negative number, or "nan" or "inf" from a damaged
// clock or counter. The battle's floating wall-damage labels ("-25" in red) and the mark a counter
// shows under a spend ("-4000" on its plate) are the places a minus sign belongs.
inline bool isInsaneText(const engine::Label* label) {
    const std::string& text = label->getString();
    if (label->getParent() && label->getParent()->getTag() == CountingLabel::kChangeMarkTag) {
        return false;
    }
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const engine::Color3B& colour = label->getColor();
    const bool damage = colour.r == 255 && colour.g == 0 && colour.b == 0 && text.size() > 1 && text[0] == '-' &&
                        std::all_of(text.begin() + 1, text.end(), digit);
    if (damage) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool wordStart = i == 0 || !(letter(text[i - 1]) || digit(text[i - 1]));
        if (text[i] == '-' && wordStart && i + 1 < text.size() && digit(text[i + 1])) {
            return true;
        }
        if (i + 3 <= text.size() && (i == 0 || !letter(text[i - 1])) && (i + 3 == text.size() || !letter(text[i + 3]))) {
            std::string word = text.substr(i, 3);
            for (char& c : word) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            if (word == "nan" || word == "inf") {
                return true;
            }
        }
    }
    return false;
}

} // namespace reliability

// A game launched on a headless host (its profile in a file when one is given), with helpers to
// open screens, find what a player sees and tap it, and check what the screen shows.
class GameRun {
public:
    explicit GameRun(const std::string& profilePath = "", float width = 1136, float height = 640) {
        HeadlessOptions options;
        options.profilePath = profilePath;
        options.clockSeconds = reliability::kClock;
        options.frameWidth = width;
        options.frameHeight = height;
        hostPtr = std::make_unique<HeadlessHost>(options);
        hostPtr->launchGame();
        hostPtr->stepFrame();
    }
    ~GameRun() { hostPtr.reset(); }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    HeadlessHost& host() { return *hostPtr; }
    engine::SqliteKeyValueStore& profile() { return hostPtr->profile(); }

    // Replaces the running scene with a start screen ("home", "map", "prepare", "battle").
    void open(const std::string& name) {
        hostPtr->director().replaceScene(StartScreen::create(name, hostPtr->session()));
        hostPtr->stepFrame();
    }
    void seconds(double s) { hostPtr->advanceSeconds(s); }
    std::string screen() { return SceneDump::screenClass(hostPtr->director()); }

    // The first node of class T in the running scene, or null.
    template <class T> T* find() const {
        for (engine::Node* node : hostPtr->allNodes()) {
            if (auto* found = dynamic_cast<T*>(node)) {
                return found;
            }
        }
        return nullptr;
    }
    // Shown nodes (the node and its ancestors visible) under root, or in the whole scene.
    std::vector<engine::Node*> shownUnder(engine::Node* root = nullptr) const {
        std::vector<engine::Node*> out;
        for (engine::Node* node : hostPtr->allNodes(true)) {
            for (engine::Node* up = node; up; up = up->getParent()) {
                if (!root || up == root) {
                    out.push_back(node);
                    break;
                }
            }
        }
        return out;
    }
    // Shown, enabled buttons under root, in drawing order.
    std::vector<engine::MenuItem*> buttons(engine::Node* root = nullptr) const {
        std::vector<engine::MenuItem*> out;
        for (engine::Node* node : shownUnder(root)) {
            auto* item = dynamic_cast<engine::MenuItem*>(node);
            if (item && item->isEnabled()) {
                out.push_back(item);
            }
        }
        return out;
    }
    // A shown, enabled button whose normal picture is the file, or whose label reads the text.
    engine::MenuItem* pictured(const std::string& picture, engine::Node* root = nullptr) const {
        for (engine::MenuItem* item : buttons(root)) {
            auto* withImage = dynamic_cast<engine::MenuItemSprite*>(item);
            auto* image = withImage ? dynamic_cast<engine::Sprite*>(withImage->getNormalImage()) : nullptr;
            if (image && image->getTextureName() == picture) {
                return item;
            }
        }
        return nullptr;
    }
    CustomMenuItemImage* labelled(const std::string& text, engine::Node* root = nullptr) const {
        for (engine::MenuItem* item : buttons(root)) {
            auto* button = dynamic_cast<CustomMenuItemImage*>(item);
            if (!button) {
                continue;
            }
            if (button->getLabel() && button->getLabel()->getString() == text) {
                return button;
            }
            for (engine::Node* child : button->getChildren()) {
                auto* label = dynamic_cast<engine::Label*>(child);
                if (label && label->getString() == text) {
                    return button;
                }
            }
        }
        return nullptr;
    }
    // Taps the node's centre and lets its delayed callback arrive.
    void tap(const engine::Node* node, double settle = 0.3) {
        if (node) {
            hostPtr->tapNode(node);
        }
        seconds(settle);
    }

    std::vector<std::string> shownTexts(engine::Node* root = nullptr) const {
        std::vector<std::string> texts;
        for (engine::Node* node : shownUnder(root)) {
            if (auto* label = dynamic_cast<engine::Label*>(node)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }
    // Every shown text that no screen should show (see isInsaneText), for an assertion message.
    std::string insaneTexts() const {
        std::string found;
        for (engine::Node* node : shownUnder()) {
            auto* label = dynamic_cast<engine::Label*>(node);
            if (label && reliability::isInsaneText(label)) {
                found += (found.empty() ? "\"" : ", \"") + label->getString() + "\"";
            }
        }
        return found;
    }

private:
    engine::AutoreleasePool pool;
    std::unique_ptr<HeadlessHost> hostPtr;
};

namespace reliability {

// A screen (or an overlay over one) a test starts from.
struct ScreenSetUp {
    const char* name;
    std::function<void(GameRun&)> open;
    const char* shows; // the class of a layer the set-up must have put on screen
};

// Home, then one of its overlays: "reward", "back" (the quit question) or a button's picture.
inline void openOverlayOnHome(GameRun& run, const char* picture) {
    run.open("home");
    run.seconds(2.5);
    if (std::string(picture) == "back") {
        run.host().pressBack();
        run.seconds(0.3);
        return;
    }
    auto* home = run.find<HomeLayer>();
    engine::Node* button = std::string(picture) == "reward"
                               ? home->getMainMenu()->getChildByTag(HomeLayer::kRewardButtonTag)
                               : run.pictured(picture, home);
    run.tap(button, 0.6);
}

// Every screen and overlay a player reaches, set up on a launched game.
inline std::vector<ScreenSetUp> everyScreen() {
    return {
        {"splash", [](GameRun& run) { run.seconds(1); }, "SplashLayer"},
        {"home", [](GameRun& run) { openOverlayOnHome(run, "none"); }, "HomeLayer"},
        {"reward_calendar", [](GameRun& run) { openOverlayOnHome(run, "reward"); }, "GameRewardLayer"},
        {"shop", [](GameRun& run) { openOverlayOnHome(run, "shop_btn.png"); }, "ShopLayer"},
        {"quit_question", [](GameRun& run) { openOverlayOnHome(run, "back"); }, "GenericPopUpLayer"},
        {"map",
         [](GameRun& run) {
             run.open("map");
             run.seconds(2.5);
         },
         "MapLayer"},
        {"daily_tasks",
         [](GameRun& run) {
             run.open("map");
             run.seconds(2.5);
             if (!run.find<DailyTaskLayer>()) {
                 run.tap(run.labelled("Daily Task"), 0.5);
             }
         },
         "DailyTaskLayer"},
        {"preparation",
         [](GameRun& run) {
             run.open("prepare");
             run.seconds(1);
         },
         "PrepareForWarLayer"},
        {"popup",
         [](GameRun& run) {
             run.open("prepare");
             run.seconds(1);
             auto* screen = run.find<PrepareForWarLayer>();
             run.tap(screen->getHeroesScrollView()->getContainer()->getChildByTag(1), 0.6);
         },
         "PrepareForWarPopUp"},
        {"battle_loading",
         [](GameRun& run) {
             run.host().session().currentLevel = 1;
             run.open("battle");
             run.seconds(2);
         },
         "GamePlayLayer"},
        {"battle_running",
         [](GameRun& run) {
             run.host().session().currentLevel = 3;
             run.open("battle");
             run.seconds(3);
             auto* battle = run.find<GamePlayLayer>();
             run.tap(battle->getLoading().getButton(), 4);
         },
         "TavrokLayer"},
        {"results",
         [](GameRun& run) {
             run.host().session().isGameOver = 1;
             run.host().session().currentLevel = 4;
             run.host().director().replaceScene(GameWinLoseLayer::createScene(run.host().session()));
             run.seconds(1);
         },
         "GameWinLoseLayer"},
    };
}

} // namespace reliability
