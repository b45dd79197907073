#include "screens/GameRewardLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Label.h"

GameRewardLayer* GameRewardLayer::create() {
    auto* layer = new GameRewardLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GameRewardLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(40, 40, 60, 180))) {
        return false;
    }
    engine::Size visible = engine::Director::current()->getVisibleSize();
    setContentSize(visible);
    engine::Label* name = engine::Label::create("GameRewardLayer", "GROBOLD.ttf", visible.height / 10);
    name->setPosition(visible.width / 2, visible.height / 2);
    addChild(name);
    return true;
}
