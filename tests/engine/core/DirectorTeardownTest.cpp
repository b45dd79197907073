#include "engine/actions/ActionManager.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>

// A host may quit before its first frame, or right after a scene replacement was asked for: the
// director then goes away with a scene that never ran, whose nodes still hold running actions.
TEST(DirectorTeardownTest, DestroyingADirectorWithAPendingSceneStopsItsActions) {
    engine::AutoreleasePool pool;
    auto director = std::make_unique<engine::Director>();
    engine::Director* previous = engine::Director::current();
    engine::Director::setCurrent(director.get());
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < 3; ++i) {
        engine::Node* node = engine::Node::create();
        node->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, engine::Vec2(1, 0))));
        node->runAction(engine::MoveBy::create(2, engine::Vec2(0, 1)));
        scene->addChild(node);
    }
    director->runWithScene(scene);
    pool.drain();
    EXPECT_EQ(director->getActionManager().numberOfRunningActionsInTarget(scene->getChildren()[0]), 2u);
    director.reset(); // must not touch freed memory (the sanitizer build checks)
    engine::Director::setCurrent(previous);
}
