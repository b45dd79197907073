/*
 * Records drawing as a list of commands plus one shared vertex array. Quads become six vertices
 * and go through addTriangles, which extends the previous command when it can; a text or clip
 * command in between ends that run, which preserves the drawing order. Triangle commands refer to
 * vertices by index, so they stay valid when the array grows.
 */
#include "engine/render/DrawList.h"

namespace engine {

void DrawList::clear() {
    commands.clear();
    vertices.clear();
}

void DrawList::addQuad(const Node* node, TextureId texture, const Vec2 corners[4], const Rect& uv,
                       const Color4B& color) {
    // uv origin is the picture's top-left; world corners go lower-left first.
    const float u0 = uv.getMinX(), u1 = uv.getMaxX();
    const float vTop = uv.getMinY(), vBottom = uv.getMaxY();
    // Two triangles share the diagonal from corner 0 to corner 2. As v runs downward, the lower
    // corners take the larger v: for the full picture corner 0 gets (0, 1) and corner 3 gets (0,
    // 0).
    DrawVertex quad[6] = {
        {corners[0], {u0, vBottom}, color}, {corners[1], {u1, vBottom}, color}, {corners[2], {u1, vTop}, color},
        {corners[0], {u0, vBottom}, color}, {corners[2], {u1, vTop}, color},    {corners[3], {u0, vTop}, color},
    };
    addTriangles(node, texture, quad, 6);
}

void DrawList::addTriangles(const Node* node, TextureId texture, const DrawVertex* v, size_t count) {
    if (count == 0) {
        return;
    }
    if (!commands.empty()) {
        DrawCommand& last = commands.back();
        // A command has one node and one texture, so both must match. Two quads in a row from one
        // node with one texture give a single command of 12 vertices.
        if (last.type == DrawCommandType::Triangles && last.node == node && last.texture == texture &&
            last.firstVertex + last.vertexCount == vertices.size()) {
            vertices.insert(vertices.end(), v, v + count);
            last.vertexCount += static_cast<uint32_t>(count);
            return;
        }
    }
    DrawCommand command;
    command.type = DrawCommandType::Triangles;
    command.node = node;
    command.texture = texture;
    command.firstVertex = static_cast<uint32_t>(vertices.size());
    command.vertexCount = static_cast<uint32_t>(count);
    vertices.insert(vertices.end(), v, v + count);
    commands.push_back(std::move(command));
}

void DrawList::addText(const Node* node, std::shared_ptr<const TextRun> text, const AffineTransform& transform,
                       const Color3B& color, uint8_t opacity) {
    DrawCommand command;
    command.type = DrawCommandType::Text;
    command.node = node;
    command.text = std::move(text);
    command.transform = transform;
    command.color = color;
    command.opacity = opacity;
    commands.push_back(std::move(command));
}

// Nothing here checks the pairing: the caller must follow each pushClip with a popClip.
void DrawList::pushClip(const Node* node, const Rect& worldRect) {
    DrawCommand command;
    command.type = DrawCommandType::PushClip;
    command.node = node;
    command.clipRect = worldRect;
    commands.push_back(std::move(command));
}

void DrawList::popClip(const Node* node) {
    DrawCommand command;
    command.type = DrawCommandType::PopClip;
    command.node = node;
    commands.push_back(std::move(command));
}

} // namespace engine
