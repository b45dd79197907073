/*
 * Keeps a layer's touch and keypad registrations in step with whether it is running. The setters
 * record what is wanted and contact the dispatchers at once only for a live layer; otherwise
 * onEnter applies the wish later and onExit withdraws it. Touch registration is tracked separately
 * in touchRegistered, so that a priority change or an exit acts on what was actually registered.
 */
#include "engine/scene/Layer.h"

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Layer::~Layer() = default;

bool Layer::init() {
    // Position now places the lower-left corner, while scale and rotation still turn about the
    // centre set on the next line.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (Director* d = Director::current()) {
        setContentSize(d->getWinSize());
    }
    return true;
}

// Overrides need not touch touchRegistered: the callers set it after this returns.
void Layer::registerWithTouchDispatcher() {
    if (Director* d = director()) {
        d->getTouchDispatcher().addTargetedDelegate(this, touchPriority, swallowsTouches);
    }
}

void Layer::unregisterTouch() {
    if (Director* d = director()) {
        d->getTouchDispatcher().removeDelegate(this);
    }
    touchRegistered = false;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled == enabled) {
        return;
    }
    touchEnabled = enabled;
    if (isRunning()) {
        if (enabled) {
            registerWithTouchDispatcher();
            touchRegistered = true;
        } else {
            unregisterTouch();
        }
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority == priority) {
        return;
    }
    touchPriority = priority;
    // The priority is handed over at registration, so a new one needs a fresh registration.
    if (touchRegistered) {
        unregisterTouch();
        registerWithTouchDispatcher();
        touchRegistered = true;
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled == enabled) {
        return;
    }
    keypadEnabled = enabled;
    if (isRunning()) {
        if (Director* d = director()) {
            if (enabled) {
                d->getKeypadDispatcher().addDelegate(this);
            } else {
                d->getKeypadDispatcher().removeDelegate(this);
            }
        }
    }
}

void Layer::onEnter() {
    if (touchEnabled && !touchRegistered) {
        registerWithTouchDispatcher();
        touchRegistered = true;
    }
    if (keypadEnabled) {
        if (Director* d = director()) {
            d->getKeypadDispatcher().addDelegate(this);
        }
    }
    // The base call comes last because it enters the children; this layer is therefore registered
    // before any layer below it.
    Node::onEnter();
}

void Layer::onExit() {
    if (touchRegistered) {
        unregisterTouch();
    }
    if (keypadEnabled) {
        if (Director* d = director()) {
            d->getKeypadDispatcher().removeDelegate(this);
        }
    }
    Node::onExit();
}

} // namespace engine
