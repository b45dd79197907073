/*
 * Wraps the layer's drawing in a pushed and popped clip; a hidden layer returns before the push,
 * so the two calls stay paired.
 */
#include "game/shell/ClipLayer.h"

#include "engine/render/RenderContext.h"

ClipLayer* ClipLayer::create() {
    auto* layer = new ClipLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void ClipLayer::visit(engine::RenderContext& context) {
    if (!isVisible()) {
        return;
    }
    context.getDrawList().pushClip(this, clipRect);
    engine::LayerColor::visit(context);
    context.getDrawList().popClip(this);
}
