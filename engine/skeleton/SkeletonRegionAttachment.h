#pragma once

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/skeleton/SkeletonAtlas.h"

#include <string>

namespace engine {

// A picture a slot can show: an atlas region placed in its bone's space. Attachment kinds other than
// regions (meshes, bounding boxes...) are kept with no region so that slots and keys may name them;
// they are never drawn.
struct SkeletonRegionAttachment {
    std::string name;                              // name within its slot of the skin
    const SkeletonAtlas::Region* region = nullptr; // the picture, or nullptr for a kind never drawn
    float x = 0, y = 0;                            // centre in the bone's space
    float rotation = 0;                            // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
    float width = 0, height = 0;       // size of the whole picture, before its scale
    Color4B color{255, 255, 255, 255}; // tint, multiplied with the slot's colour
    // Worked out at load time from the fields above and the region's packing:
    Vec2 corners[4]; // bone-space corners: bottom-left, bottom-right, top-right, top-left
    Vec2 uvs[4];     // texture coordinates of those corners (0..1, v down from the page top)
};

} // namespace engine
