/*
 * Shows a picture, or a part of it, as one textured quad. Setting a picture looks its name up in
 * the director's texture cache, resets the shown rectangle to the whole picture and sizes the node
 * to match. The picture's size is asked from the cache each time, not stored. Drawing transforms
 * the content box and pairs it with texture coordinates computed from the rectangle and flips.
 */
#include "engine/widgets/Sprite.h"

#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

#include <utility>

namespace engine {

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (!init()) {
        return false;
    }
    setTexture(file);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    Director* d = director();
    textureName = file;
    // Without a director the id is 0, which gives an empty size and draws nothing. The id must be
    // set before getTextureSize reads it.
    texture = d ? d->getTextureCache().textureForName(file) : 0;
    Size size = getTextureSize();
    setTextureRect(Rect(0, 0, size.width, size.height));
}

Size Sprite::getTextureSize() const {
    Director* d = director();
    if (!d || texture == 0) {
        return Size();
    }
    return d->getTextureCache().info(texture).size;
}

bool Sprite::hasPicture() const {
    Director* d = director();
    return d && texture != 0 && d->getTextureCache().info(texture).found;
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect = rect;
    setContentSize(rect.size);
}

Rect Sprite::getTextureCoords() const {
    Size size = getTextureSize();
    // Avoids dividing by zero when no picture size is known; the whole texture range stands in.
    if (size.width <= 0 || size.height <= 0) {
        return Rect(0, 0, 1, 1);
    }
    float u0 = textureRect.getMinX() / size.width, u1 = textureRect.getMaxX() / size.width;
    float v0 = textureRect.getMinY() / size.height, v1 = textureRect.getMaxY() / size.height;
    // In a picture 100 wide, a rectangle from 25 to 75 gives u 0.25 to 0.75; flipped, it starts at
    // 0.75 with width -0.5.
    if (flipX) {
        std::swap(u0, u1);
    }
    if (flipY) {
        std::swap(v0, v1);
    }
    // A flipped axis is a rectangle of negative extent: its "min" edge is the far side.
    return Rect(u0, v0, u1 - u0, v1 - v0);
}

void Sprite::draw(RenderContext& context) {
    const Size& size = getContentSize();
    if (texture == 0 || size.width <= 0 || size.height <= 0) {
        return;
    }
    const AffineTransform& t = context.getTransform();
    // Each corner is transformed on its own, so a rotated node gives a rotated quad. They run
    // round the box from its origin, along the width first.
    Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(size.width, 0)), t.apply(Vec2(size.width, size.height)),
                       t.apply(Vec2(0, size.height))};
    context.getDrawList().addQuad(this, texture, corners, getTextureCoords(), context.getDisplayedColor4B());
}

} // namespace engine
