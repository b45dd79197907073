#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

#include <cstdint>
#include <memory>

namespace engine {

class Node;
struct TextRun;

// Identifies a picture in the texture cache; 0 means "no picture" (a solid colour).
using TextureId = uint32_t;

// A vertex of a drawn triangle: world position (design points, y up), texture coordinate
// (0..1 across the picture, v = 0 at the picture's top row) and colour with opacity.
struct DrawVertex {
    Vec2 position;
    Vec2 texCoord;
    Color4B color;
};

enum class DrawCommandType {
    Triangles, // vertices [firstVertex, firstVertex + vertexCount) of the list, three per triangle
    Text,      // a laid-out label, drawn in its content box mapped by `transform`
    PushClip,  // from here on, draw only inside clipRect (world points); replaces any enclosing clip
    PopClip,   // back to the clip that was active before the matching PushClip
};

// One entry of the draw list. `node` names who emitted it; it stays valid until the next frame's
// logic step (nothing runs between the visit and presenting).
struct DrawCommand {
    DrawCommandType type = DrawCommandType::Triangles;
    const Node* node = nullptr;
    TextureId texture = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AffineTransform transform;            // Text: content box (lower-left origin) to world
    Color3B color;                        // Text: displayed colour
    uint8_t opacity = 255;                // Text: displayed opacity
    std::shared_ptr<const TextRun> text;  // Text: what to draw
    Rect clipRect;                        // PushClip: world points
};

} // namespace engine
