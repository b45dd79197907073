/*
 * Fills a layer's box with one colour by adding a single quad to the draw list. The factories all
 * end in the initWithColor that takes a size, and they delete the layer and return null if it
 * fails.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/RenderContext.h"
#include "engine/scene/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
    auto* layer = new LayerColor();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::current() ? Director::current()->getWinSize() : Size();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& c, float width, float height) {
    // The call names Layer explicitly: the virtual init() would lead back here through
    // initWithColor and never end.
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B(c.r, c.g, c.b));
    setOpacity(c.a);
    // Replaces the size that Layer::init took from the director.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(RenderContext& context) {
    Color4B color = context.getDisplayedColor4B();
    // Leaving early skips only this layer's quad; Node::visit still goes on to the children.
    if (color.a == 0) {
        return;
    }
    const Size& size = getContentSize();
    const AffineTransform& t = context.getTransform();
    // Each corner is transformed by itself, in order around the box from the node's origin, so a
    // rotated layer gives a rotated quad rather than its bounding box.
    Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(size.width, 0)), t.apply(Vec2(size.width, size.height)),
                       t.apply(Vec2(0, size.height))};
    context.getDrawList().addQuad(this, 0, corners, Rect(0, 0, 1, 1), color);
}

} // namespace engine
