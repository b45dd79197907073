#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (Director* d = Director::current()) {
        // A new scene is laid out for the frame as it is now, even while the running one keeps the
        // layout it was made for (a window resized under it).
        d->getOpenGLView().startNewLayout();
        setContentSize(d->getWinSize());
    }
    return true;
}

} // namespace engine
