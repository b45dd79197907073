#pragma once

#include "engine/render/DrawCommand.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

// A nine-slice picture: the corners keep their pixel size, the edges stretch along their length
// and the centre stretches both ways, so a small frame picture fills any box. Cap insets name the
// centre region in pixels from the picture's top-left corner; the four corners lie around it.
// When the box is smaller than the corners together, the corners shrink to fit.
//
// The content size (setPreferredSize or setContentSize) is the box being filled; it starts as the
// picture's size. A missing picture behaves as the cache's placeholder size. Anchor (0.5, 0.5).
class Scale9Sprite : public Node {
public:
    // One piece of the drawing: a box in content space and the picture region it shows (0..1,
    // v down).
    struct Piece {
        Rect box;
        Rect uv;
    };

    static Scale9Sprite* create();
    // Cap insets at a third of the picture on each side.
    static Scale9Sprite* create(const std::string& file);
    // An empty (zero) rectangle also means thirds.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
    bool init() override;
    virtual bool initWithFile(const std::string& file, const Rect& capInsets);

    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets; }
    const std::string& getTextureName() const { return textureName; }
    TextureId getTexture() const { return texture; }
    // The picture's own size in pixels.
    Size getOriginalSize() const;

    // The nine pieces (fewer when some have no area) for the current box.
    std::vector<Piece> pieces() const;

    void draw(RenderContext& context) override;

protected:
    Scale9Sprite() = default;

private:
    std::string textureName; // asset name of the picture
    TextureId texture = 0;   // its id in the texture cache, 0 = none
    Rect capInsets;          // the stretched centre region, pixels from the top-left
};

} // namespace engine
