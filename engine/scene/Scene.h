#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a screen: a node the size of the design area. The director runs one at a time.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

} // namespace engine
