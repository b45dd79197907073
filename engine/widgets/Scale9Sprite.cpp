/*
 * Draws a picture stretched over a box of another size while its borders keep their thickness. The
 * cap insets cut the picture into a three by three grid: corners keep their size, edges stretch
 * along one axis and the centre along both. initWithFile finds the texture, sets the insets and
 * takes the picture's size as the starting size. pieces lays out the grid from the current content
 * size on each draw, so resizing needs no further call.
 */
#include "engine/widgets/Scale9Sprite.h"

#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace engine {

Scale9Sprite* Scale9Sprite::create() {
    auto* sprite = new Scale9Sprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(file, Rect()); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& insets) {
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithFile(file, insets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Scale9Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& insets) {
    if (!init()) {
        return false;
    }
    textureName = file;
    Director* d = director();
    // Must come before the two setters below, which depend on the picture size read through this
    // texture. Without a director the texture is 0: creation still succeeds, but with an empty
    // size and nothing drawn.
    texture = d ? d->getTextureCache().textureForName(file) : 0;
    setCapInsets(insets);
    setContentSize(getOriginalSize());
    return true;
}

Size Scale9Sprite::getOriginalSize() const {
    Director* d = director();
    return d && texture != 0 ? d->getTextureCache().info(texture).size : Size();
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    const Size picture = getOriginalSize();
    // An empty rectangle at the origin asks for the default, equal thirds: a 30 by 60 picture gets
    // a centre of 10 by 20 at (10, 20). An empty one elsewhere is taken literally.
    if (insets.size.width <= 0 && insets.size.height <= 0 && insets.origin == Vec2()) {
        capInsets = Rect(picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3);
        return;
    }
    // Keep the centre inside the picture whatever the caller asked for.
    float x0 = std::clamp(insets.getMinX(), 0.0f, picture.width);
    float y0 = std::clamp(insets.getMinY(), 0.0f, picture.height);
    // The lower bound is x0, so the centre never gets a negative width. In a picture 30 wide,
    // insets from 20 to 45 become 20 to 30, leaving no right cap.
    float x1 = std::clamp(insets.getMaxX(), x0, picture.width);
    float y1 = std::clamp(insets.getMaxY(), y0, picture.height);
    capInsets = Rect(x0, y0, x1 - x0, y1 - y0);
}

std::vector<Scale9Sprite::Piece> Scale9Sprite::pieces() const {
    std::vector<Piece> out;
    const Size picture = getOriginalSize();
    const Size& box = getContentSize();
    if (picture.width <= 0 || picture.height <= 0 || box.width <= 0 || box.height <= 0) {
        return out;
    }
    // Cap sizes in pixels: left, right, top, bottom.
    float left = capInsets.getMinX(), right = picture.width - capInsets.getMaxX();
    // Insets are measured from the picture's top edge, so the smaller y belongs to the top cap.
    float top = capInsets.getMinY(), bottom = picture.height - capInsets.getMaxY();
    // When the caps do not fit, both shrink by one factor: 20 and 10 in a box 15 wide become 10
    // and 5, and the centre column vanishes.
    if (left + right > box.width) {
        float f = box.width / (left + right);
        left *= f;
        right *= f;
    }
    if (top + bottom > box.height) {
        float f = box.height / (top + bottom);
        top *= f;
        bottom *= f;
    }
    const float xs[4] = {0, left, box.width - right, box.width};
    const float ys[4] = {0, bottom, box.height - top, box.height}; // content space, bottom up
    // Taken from the insets, not from the shrunken caps, so a squeezed cap still shows its whole
    // part of the picture.
    const float us[4] = {0, capInsets.getMinX() / picture.width, capInsets.getMaxX() / picture.width, 1};
    // Picture rows from the bottom edge up: v runs down the picture.
    const float vs[4] = {1, capInsets.getMaxY() / picture.height, capInsets.getMinY() / picture.height, 0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect piece(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            // Columns or rows without size occur when a cap is zero or the caps fill the box.
            if (piece.size.width <= 0 || piece.size.height <= 0) {
                continue;
            }
            // `vs` falls as rows go up, so the next entry is the smaller edge and the height stays
            // positive. With equal thirds the bottom row starts at 2/3 and is 1/3 high.
            Rect uv(us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]);
            out.push_back({piece, uv});
        }
    }
    return out;
}

void Scale9Sprite::draw(RenderContext& context) {
    if (texture == 0) {
        return;
    }
    const AffineTransform& t = context.getTransform();
    const Color4B color = context.getDisplayedColor4B();
    for (const Piece& piece : pieces()) {
        const Rect& b = piece.box;
        // Each corner is transformed separately, so a rotated sprite gives rotated quads; the
        // order runs from lower left through lower right and upper right to upper left.
        Vec2 corners[4] = {t.apply(Vec2(b.getMinX(), b.getMinY())), t.apply(Vec2(b.getMaxX(), b.getMinY())),
                           t.apply(Vec2(b.getMaxX(), b.getMaxY())), t.apply(Vec2(b.getMinX(), b.getMaxY()))};
        context.getDrawList().addQuad(this, texture, corners, piece.uv, color);
    }
}

} // namespace engine
