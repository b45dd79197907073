#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/StandInJavaBridge.h"
#include "engine/widgets/Label.h"
#include "game/screens/HomeLayer.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/SceneDump.h"
#include "tests/support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace firstlaunch {

using testsupport::LogLines;

// The first node of class T under `root` (depth first), or null.
template <class T> T* findUnder(engine::Node* root, int tag = engine::Node::kInvalidTag) {
    if (!root) {
        return nullptr;
    }
    if (auto* found = dynamic_cast<T*>(root);
        found && (tag == engine::Node::kInvalidTag || root->getTag() == tag)) {
        return found;
    }
    for (engine::Node* child : root->getChildren()) {
        if (T* found = findUnder<T>(child, tag)) {
            return found;
        }
    }
    return nullptr;
}

// Every node of class T under `root`, depth first in drawing order.
template <class T> void collectUnder(engine::Node* root, std::vector<T*>& out) {
    if (auto* found = dynamic_cast<T*>(root)) {
        out.push_back(found);
    }
    for (engine::Node* child : root->getChildren()) {
        collectUnder(child, out);
    }
}

} // namespace firstlaunch

// The game launched on a headless host at 1136x640 (a fresh install unless the test prepares the
// profile first), with the Java side's seconds clock at a fixed reading.
class FirstLaunchTest : public ::testing::Test {
protected:
    static constexpr double kClockAtInstall = 1000000;

    ~FirstLaunchTest() override { host.reset(); }

    // A host whose game has not been launched yet, so a test may shape the profile first.
    HeadlessHost& makeHost(double clock = kClockAtInstall, float width = 1136, float height = 640) {
        HeadlessOptions options;
        options.extraAssetDirs = extraAssetDirs;
        options.frameWidth = width;
        options.frameHeight = height;
        options.clockSeconds = clock;
        host = std::make_unique<HeadlessHost>(options);
        return *host;
    }
    // Launches the game (splash first) on a fresh host.
    void launch(double clock = kClockAtInstall) {
        makeHost(clock);
        host->launchGame();
        host->stepFrame();
    }
    // A launched game on its home screen, past the first 2 s (buttons slid in, menu live).
    HomeLayer* openHome(double clock = kClockAtInstall) {
        if (!host) {
            launch(clock);
        }
        host->director().replaceScene(HomeLayer::createScene(host->session()));
        host->stepFrame();
        seconds(2.0);
        return home();
    }
    HomeLayer* home() const {
        return firstlaunch::findUnder<HomeLayer>(host->director().getRunningScene());
    }

    void seconds(double s) { host->advanceSeconds(s); }
    // The session of the game on the host (the launched game's once launched).
    GameSession& session() { return host->session(); }
    // A tap on a game button, then time for its delayed callback (0.1 s) and one frame more.
    void tapButton(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(HeadlessHost::isShown(node));
        host->tapNode(node);
        seconds(0.15);
    }
    std::string screen() const { return SceneDump::screenClass(host->director()); }
    engine::SqliteKeyValueStore& profile() { return host->profile(); }
    size_t callsOf(const std::string& method) const { return host->bridge().callsOf(method).size(); }
    std::string lastArguments(const std::string& method) const {
        auto calls = host->bridge().callsOf(method);
        return calls.empty() ? std::string("(none)") : calls.back().arguments;
    }
    // Texts of the labels shown under the node (it and its ancestors visible), in drawing order.
    static std::vector<std::string> shownTexts(engine::Node* root) {
        std::vector<engine::Label*> labels;
        firstlaunch::collectUnder(root, labels);
        std::vector<std::string> texts;
        for (engine::Label* label : labels) {
            if (HeadlessHost::isShown(label)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }
    size_t effectsPlayed(const std::string& file) const {
        size_t n = 0;
        for (const std::string& call : host->audio().calls()) {
            n += call.rfind("playEffect " + file + " ", 0) == 0 ? 1 : 0;
        }
        return n;
    }

    engine::AutoreleasePool pool;
    std::vector<std::string> extraAssetDirs; // searched before the generated assets by makeHost
    std::unique_ptr<HeadlessHost> host;
};
