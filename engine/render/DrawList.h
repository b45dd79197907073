#pragma once

#include "engine/render/DrawCommand.h"

#include <vector>

namespace engine {

// The flat list of draw commands one visit of the running scene produces, in painter's order.
// Backends render it; tests inspect it.
class DrawList {
public:
    void clear();
    // A textured (or, with texture 0, solid) quad. Corners in world points in the order lower-left,
    // lower-right, upper-right, upper-left; uv is the picture region (0..1, v down) they map to.
    void addQuad(const Node* node, TextureId texture, const Vec2 corners[4], const Rect& uv, const Color4B& color);
    // Triangles sharing one texture; appends to the previous command when it can.
    void addTriangles(const Node* node, TextureId texture, const DrawVertex* vertices, size_t count);
    void addText(const Node* node, std::shared_ptr<const TextRun> text, const AffineTransform& transform,
                 const Color3B& color, uint8_t opacity);
    void pushClip(const Node* node, const Rect& worldRect);
    void popClip(const Node* node);

    const std::vector<DrawCommand>& getCommands() const { return commands; }
    const std::vector<DrawVertex>& getVertices() const { return vertices; }

private:
    std::vector<DrawCommand> commands; // in drawing order
    std::vector<DrawVertex> vertices;  // shared vertex storage of the triangle commands
};

} // namespace engine
