#pragma once

#include "engine/base/Rect.h"
#include "engine/scene/LayerColor.h"

// A colour layer whose drawing, its own and its children's, is clipped to a rectangle in screen
// (design) coordinates, not relative to the layer. The rectangle replaces any clip an enclosing
// node set. Until a rectangle is given it is empty, so nothing of the layer shows.
class ClipLayer : public engine::LayerColor {
public:
    static ClipLayer* create();

    void setClipRect(const engine::Rect& rect) { clipRect = rect; }
    const engine::Rect& getClipRect() const { return clipRect; }

    void visit(engine::RenderContext& context) override;

protected:
    ClipLayer() = default;

private:
    engine::Rect clipRect; // screen design points; all zero until set
};
