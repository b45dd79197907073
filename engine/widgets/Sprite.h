#pragma once

#include "engine/render/DrawCommand.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

// A picture from the texture cache, drawn as one quad in its content box with the node's
// displayed colour as a tint and its displayed opacity.
//
// The content size is the picture's size in pixels (or the texture rectangle's). A picture that
// cannot be found still makes a sprite: the texture cache logs it once and gives it its
// placeholder size, and renderers draw a visible placeholder in its place. Anchor (0.5, 0.5).
class Sprite : public Node {
public:
    // A sprite with no picture (draws nothing until setTexture).
    static Sprite* create();
    static Sprite* create(const std::string& file);
    bool init() override;
    virtual bool initWithFile(const std::string& file);

    // Swaps the picture, keeping the node; the texture rectangle becomes the whole new picture
    // and the content size follows it.
    void setTexture(const std::string& file);
    // The asset name the sprite shows ("" for none).
    const std::string& getTextureName() const { return textureName; }
    TextureId getTexture() const { return texture; }
    // The size of the whole picture in pixels (the placeholder size for a missing picture).
    Size getTextureSize() const;
    // False when the picture could not be found and a placeholder is drawn.
    bool hasPicture() const;

    // The part of the picture to show, in pixels from the picture's top-left corner; the content
    // size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect; }

    // Mirrors the picture inside the content box (the box itself does not move).
    void setFlipX(bool flip) { flipX = flip; }
    void setFlipY(bool flip) { flipY = flip; }
    bool isFlipX() const { return flipX; }
    bool isFlipY() const { return flipY; }

    // The picture region the quad maps, as 0..1 texture coordinates (v down), flips applied.
    Rect getTextureCoords() const;

    void draw(RenderContext& context) override;

protected:
    Sprite() = default;

private:
    std::string textureName; // asset name of the picture
    TextureId texture = 0;   // its id in the texture cache, 0 = none
    Rect textureRect;        // shown part of the picture, pixels from the top-left
    bool flipX = false;      // mirror left to right
    bool flipY = false;      // mirror top to bottom
};

} // namespace engine
