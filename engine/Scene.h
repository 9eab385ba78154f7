#pragma once

#include "engine/Node.h"

namespace engine {

// Root of a screen. Window-sized, anchor (0, 0), position is its bottom-left corner.
class Scene : public Node {
public:
    Scene() = default;
    static Scene* create();
    bool init() override;

    // A transition scene answers true; the director then reports it as the running scene.
    virtual bool isTransition() const { return false; }
};

} // namespace engine
