/*
 * Builds a still screen from three layers of drawing: opaque white, a picture scaled to cover the
 * visible area, and a stroked title above it. createScene gets the layer from create, which runs
 * init, and then fits it to the director's visible area. No action is scheduled here, so the
 * screen stays until something else replaces it.
 */
#include "game/screens/_SplashLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"
#include "game/shell/GlobalCommon.h"

#include <algorithm>

engine::Scene* _SplashLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    _SplashLayer* layer = create();
    // A failed layer still gives the caller an empty scene; a failed scene gives null.
    if (!scene || !layer) {
        return scene;
    }
    engine::Director* director = engine::Director::current();
    if (director) {
        layer->setContentSize(director->getVisibleSize());
        layer->setPosition(director->getVisibleOrigin());
    }
    scene->addChild(layer);
    return scene;
}

_SplashLayer* _SplashLayer::create() {
    auto* layer = new _SplashLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool _SplashLayer::init() {
    if (!initWithColor(engine::Color4B(255, 255, 255, 255))) {
        return false;
    }
    engine::Director* director = engine::Director::current();
    const engine::Size visible = director ? director->getVisibleSize() : getContentSize();

    engine::Sprite* background = engine::Sprite::create("home_bg.jpg");
    if (background) {
        const engine::Size picture = background->getContentSize();
        if (picture.width > 0 && picture.height > 0) {
            // The larger ratio covers both directions and lets the other overflow: a 1024 x 768
            // picture on 1136 x 640 is scaled by 1.109 to 1136 x 852.
            background->setScale(std::max(visible.width / picture.width, visible.height / picture.height));
        }
        background->setPosition(0.5f * visible.width, 0.5f * visible.height);
        addChild(background, 0);
    }
    engine::Label* title =
        GlobalCommon::makeLabelWithStroke("Morvek", "GROBOLD.ttf", visible.height / 10 * 1.5f,
                                          engine::Vec2(0.5f * visible.width, 0.6f * visible.height), 3,
                                          engine::Color3B(255, 198, 0), engine::Color3B(0, 0, 0), true);
    if (title) {
        addChild(title, 1);
    }
    return true;
}
