#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/render/DrawList.h"

#include <vector>

namespace engine {

class Node;

// The state of one visit of the scene: the draw list being filled and, for the node being drawn,
// its world transform and the colour and opacity it is displayed with.
class RenderContext {
public:
    explicit RenderContext(DrawList& list);

    DrawList& getDrawList() { return list; }
    // Entered by Node::visit around a node's own drawing and its children.
    void pushNode(const Node& node);
    void popNode();

    const AffineTransform& getTransform() const { return stack.back().transform; }
    uint8_t getDisplayedOpacity() const { return stack.back().opacity; }
    const Color3B& getDisplayedColor() const { return stack.back().color; }
    Color4B getDisplayedColor4B() const;

private:
    struct State {
        AffineTransform transform;     // node to world
        uint8_t opacity = 255;         // displayed opacity of the node
        Color3B color;                 // displayed colour of the node
        uint8_t childOpacity = 255;    // what the node passes to its children
        Color3B childColor;            // what the node passes to its children
    };
    DrawList& list;           // where commands go
    std::vector<State> stack; // root state first
};

} // namespace engine
