#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "game/shell/Common.h"
#include "game/shell/GlobalCommon.h"
#include "hosts/headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace shelltest {

// The game's process-wide flags back at their starting values, as in a freshly loaded library.
inline void resetGameGlobals() {
    GlobalCommon::isSoundOn = 1;
    GlobalCommon::isBackgroundMusic = false;
    GlobalCommon::isRewardPopupOpen = false;
    GlobalCommon::isShopPopupOpen = false;
    GlobalCommon::isQuitPopupOpen = false;
    Common::isGameOver = 2;
    Common::currentLevel = 0;
    Common::selectedPopUpType = 0;
    Common::selectedPopUpTypeNumber = 0;
    Common::gameWinTimeRemain = 0;
    Common::isTutorial = false;
    Common::isGameWinLooseContinueClick = false;
}

// Collects engine log lines (from any thread) while alive.
class LogLines {
public:
    LogLines() {
        previous = engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
    }
    ~LogLines() { engine::setLogSink(previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> all() const {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    size_t count(const std::string& exact) const {
        auto copy = all();
        return static_cast<size_t>(std::count(copy.begin(), copy.end(), exact));
    }
    size_t countContaining(const std::string& part) const {
        auto copy = all();
        return static_cast<size_t>(std::count_if(copy.begin(), copy.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        lines.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    engine::LogSink previous;
};

// A fresh temporary folder, removed with its contents at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-shell-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        root = pattern;
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    std::string path(const std::string& name) const { return (root / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::filesystem::path file = root / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

    std::filesystem::path root;
};

inline HeadlessOptions hostOptions(const TempDir& assets, float width = 1136, float height = 640) {
    HeadlessOptions options;
    options.frameWidth = width;
    options.frameHeight = height;
    options.extraAssetDirs = {assets.root.string()};
    options.clockSeconds = 1000000;
    return options;
}

} // namespace shelltest

// A headless host with the game's flags reset, test assets of its own searched first, the asset
// search paths the game uses, and a running scene with one layer that tests build on. The game
// itself is not launched.
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture() {
        shelltest::resetGameGlobals();
        host = std::make_unique<HeadlessHost>(shelltest::hostOptions(assets));
        host->fileUtils().setSearchPaths({"fonts", "audio", "skeleton"});
        host->director().getOpenGLView().setDesignResolutionSize(1136, 640,
                                                                 engine::ResolutionPolicy::NoBorder);
        scene = engine::Scene::create();
        screen = engine::Layer::create();
        scene->addChild(screen);
        host->director().runWithScene(scene);
        host->stepFrame();
    }
    ~ShellFixture() override {
        host.reset();
        shelltest::resetGameGlobals();
    }

    void step(int frames = 1) { host->stepFrames(frames); }

    engine::AutoreleasePool pool;
    shelltest::TempDir assets;
    shelltest::LogLines log;
    std::unique_ptr<HeadlessHost> host;
    engine::Scene* scene = nullptr;
    engine::Layer* screen = nullptr; // the screen's layer, in the running scene
};
