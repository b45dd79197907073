#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a screen: a node the size of the design area. The director runs one at a time. A
// scene is laid out for the frame as it is when it is made (GLView::startNewLayout).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

} // namespace engine
