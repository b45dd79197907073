#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/StandInJavaBridge.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Sprite.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/SceneDump.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace screentest {

using testsupport::TempDir;

// The picture a button shows in its normal state ("" when it has none).
inline std::string pictureOf(const engine::Node* node) {
    auto* item = dynamic_cast<const engine::MenuItemSprite*>(node);
    auto* sprite = item ? dynamic_cast<const engine::Sprite*>(item->getNormalImage()) : nullptr;
    return sprite ? sprite->getTextureName() : "";
}

} // namespace screentest

// The game launched headless at 1136x640 on a fresh in-memory profile (the first-run profile
// written). Tests change the profile and the session as the screens before would, then open a
// screen and play it with taps, the back key and frames.
class MapResultsFixture : public ::testing::Test {
protected:
    MapResultsFixture() { launch(1136, 640); }
    ~MapResultsFixture() override { host.reset(); }

    // A fresh launch on a frame of that size (the first-run profile again).
    void launch(float width, float height) {
        host.reset();
        // A small level script of its own, so a Replay opens a battle whatever the campaign's
        // tuning: the tutorial line and fifteen days of one footman each.
        std::string levels;
        for (int day = 0; day <= 15; ++day) {
            levels += "Day " + std::to_string(day) + "#game_time@60#footman@3:2\n";
        }
        assets.write("levels.txt", levels);
        HeadlessOptions options;
        options.frameWidth = width;
        options.frameHeight = height;
        options.clockSeconds = 1000000;
        options.extraAssetDirs = {assets.root.string()};
        host = std::make_unique<HeadlessHost>(options);
        host->launchGame();
        host->stepFrame();
    }

    engine::KeyValueStore& profile() { return host->profile(); }
    engine::Director& director() { return host->director(); }
    // The launched game's session, which the screens hand each other.
    GameSession& session() { return host->session(); }

    // Replaces the running scene and runs the frame in which the new one enters.
    template <class Screen> Screen* open() {
        host->audio().clearCalls();
        director().replaceScene(Screen::createScene(session()));
        host->stepFrame();
        return screen<Screen>();
    }
    // The running scene's screen layer, when it is of that class.
    template <class Screen> Screen* screen() {
        engine::Scene* scene = director().getRunningScene();
        if (!scene || scene->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<Screen*>(scene->getChildren().front());
    }
    std::string sceneClass() { return SceneDump::screenClass(director()); }

    void step(int frames = 1) { host->stepFrames(frames); }
    void seconds(double s) { host->advanceSeconds(s); }
    // Taps the node's centre and lets its callback (0.1 s later) and the scene change happen.
    void tapAndSettle(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        host->tapNode(node);
        seconds(0.2);
    }

    // Shown labels with exactly this text, in drawing order.
    std::vector<engine::Label*> shownLabels(const std::string& text) {
        std::vector<engine::Label*> found;
        for (engine::Node* node : host->allNodes(true)) {
            auto* label = dynamic_cast<engine::Label*>(node);
            if (label && label->getString() == text) {
                found.push_back(label);
            }
        }
        return found;
    }
    bool isShownLabel(const std::string& text) { return !shownLabels(text).empty(); }
    // Shown sprites of the picture (button images included).
    size_t shownPictures(const std::string& picture) {
        size_t count = 0;
        for (engine::Node* node : host->allNodes(true)) {
            auto* sprite = dynamic_cast<engine::Sprite*>(node);
            if (sprite && sprite->getTextureName() == picture) {
                ++count;
            }
        }
        return count;
    }
    size_t soundsPlayed(const std::string& file) {
        const auto& calls = host->audio().calls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.rfind("playEffect " + file + " ", 0) == 0;
        }));
    }
    std::vector<std::string> musicStarts() {
        std::vector<std::string> starts;
        for (const std::string& call : host->audio().calls()) {
            if (call.rfind("playBackgroundMusic ", 0) == 0) {
                starts.push_back(call);
            }
        }
        return starts;
    }

    engine::AutoreleasePool pool;
    screentest::TempDir assets; // searched before the generated assets
    std::unique_ptr<HeadlessHost> host;
};
