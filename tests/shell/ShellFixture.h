#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "hosts/driver/HeadlessHost.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"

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

using testsupport::LogLines;
using testsupport::TempDir;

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
    ~ShellFixture() override { host.reset(); }

    void step(int frames = 1) { host->stepFrames(frames); }

    engine::AutoreleasePool pool;
    shelltest::TempDir assets;
    shelltest::LogLines log;
    std::unique_ptr<HeadlessHost> host;
    engine::Scene* scene = nullptr;
    engine::Layer* screen = nullptr; // the screen's layer, in the running scene
};
