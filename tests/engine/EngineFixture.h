/*
 * Sets up the engine for a test and runs one frame before the test body starts.
 */
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

// A director with a 1136x640 design area and a running scene, stepped frame by frame.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        engine::Director::setCurrent(&director);
        director.getOpenGLView().setFrameSize(1136, 640);
        director.getOpenGLView().setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::NoBorder);
        scene = engine::Scene::create();
        director.runWithScene(scene);
        director.mainLoop();
    }
    // Runs before the members are destroyed, so the current pointer is cleared while the director
    // still exists.
    ~EngineFixture() override { engine::Director::setCurrent(nullptr); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            director.mainLoop();
        }
    }

    // Declared first, so it is built before the director and destroyed after it.
    engine::AutoreleasePool pool;
    engine::Director director;
    engine::Scene* scene = nullptr;
};
