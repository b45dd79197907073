/*
 * Puts a fully transparent colour layer over the screen and answers yes to each touch that begins,
 * so handlers later in the dispatcher's order do not get it.
 */
#include "game/shell/TouchDisableLayer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

#include <climits>

TouchDisableLayer* TouchDisableLayer::create() {
    auto* layer = new TouchDisableLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TouchDisableLayer::init() {
    if (!initWithColor(engine::Color4B(255, 0, 0, 0))) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

void TouchDisableLayer::registerWithTouchDispatcher() {
    if (engine::Director* d = director()) {
        // The last argument makes the delegate swallow the touches it claims; without it they
        // would travel on.
        d->getTouchDispatcher().addTargetedDelegate(this, INT_MIN, true);
    }
}

bool TouchDisableLayer::onTouchBegan(engine::Touch*) {
    return true;
}

void TouchDisableLayer::onTouchEnded(engine::Touch*) {}
