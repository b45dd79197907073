#pragma once

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <string_view>

namespace engine {

// One region attachment as it is to be drawn this frame: which part of which atlas page, where its
// corners are in skeleton space (y up, before the node's own transform) and its colour.
struct SkeletonQuad {
    std::string_view page; // atlas page file name, owned by the skeleton data
    Rect regionRect;       // pixels on the page as packed, origin at the region's top-left
    Size pageSize;         // page picture size in pixels
    bool rotated = false;  // the region is stored turned on its page (the uvs already allow for it)
    Vec2 corners[4];       // bottom-left, bottom-right, top-right, top-left of the upright picture
    Vec2 uvs[4];           // texture coordinates of the corners (0..1, v down from the page top)
    Color4B color;         // slot colour times attachment colour, RGBA
    int slot = 0;          // index of the slot that draws it (draw order)
};

} // namespace engine
