/*
 * Keeps a stack of inherited drawing state while the scene is visited. pushNode combines a node's
 * own values with what its parent passes down, popNode returns to the parent, and the getters read
 * the top entry, so pushes and pops must pair up.
 */
#include "engine/render/RenderContext.h"

#include "engine/scene/Node.h"

namespace engine {

RenderContext::RenderContext(DrawList& drawList) : list(drawList) {
    stack.reserve(32);
    stack.push_back(State{});
}

void RenderContext::pushNode(const Node& node) {
    const State& parent = stack.back();
    State state;
    state.transform = parent.transform.concat(node.nodeToParentTransform());
    // 255 stands for one: 128 under a parent passing 128 gives 128 * 128 / 255 = 64.
    state.opacity = static_cast<uint8_t>(unsigned(node.getOpacity()) * parent.childOpacity / 255);
    const Color3B& own = node.getColor();
    state.color = {static_cast<uint8_t>(unsigned(own.r) * parent.childColor.r / 255),
                   static_cast<uint8_t>(unsigned(own.g) * parent.childColor.g / 255),
                   static_cast<uint8_t>(unsigned(own.b) * parent.childColor.b / 255)};
    state.childOpacity = node.isCascadeOpacityEnabled() ? state.opacity : 255;
    state.childColor = node.isCascadeColorEnabled() ? state.color : Color3B::white();
    stack.push_back(state);
}

void RenderContext::popNode() {
    // The root state stays, so back() has an entry to return.
    if (stack.size() > 1) {
        stack.pop_back();
    }
}

Color4B RenderContext::getDisplayedColor4B() const {
    const State& s = stack.back();
    return {s.color.r, s.color.g, s.color.b, s.opacity};
}

} // namespace engine
