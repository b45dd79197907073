#include "battle/_GamePlayLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Label.h"

engine::Scene* _GamePlayLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (_GamePlayLayer* layer = create()) {
        engine::Director* director = engine::Director::current();
        layer->setContentSize(director->getVisibleSize());
        layer->setPosition(director->getVisibleOrigin());
        scene->addChild(layer);
    }
    return scene;
}

_GamePlayLayer* _GamePlayLayer::create() {
    auto* layer = new _GamePlayLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool _GamePlayLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(40, 40, 60, 255))) {
        return false;
    }
    engine::Size visible = engine::Director::current()->getVisibleSize();
    setContentSize(visible);
    engine::Label* name = engine::Label::create("_GamePlayLayer", "GROBOLD.ttf", visible.height / 10);
    name->setPosition(visible.width / 2, visible.height / 2);
    addChild(name);
    return true;
}
