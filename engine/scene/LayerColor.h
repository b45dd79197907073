#pragma once

#include "engine/scene/Layer.h"

namespace engine {

// A layer that fills its content box with one colour and opacity.
class LayerColor : public Layer {
public:
    // Black and fully transparent, the size of the design area.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void draw(RenderContext& context) override;

protected:
    LayerColor() = default;
};

} // namespace engine
