#pragma once

// The effect of a rental hero kept for good, which home and the tavern share: the hero's figure
// at twice its size at the centre of the screen among sparks that show at frame 10, a burst with
// sound effect 9 at frame 60, over after frame 120. A hero without a figure gets the sparks only.

namespace engine {
class Layer;
class Node;
} // namespace engine

namespace velorin {

class ContractEffect {
public:
    ContractEffect() = delete;

    static constexpr int kLastFrame = 120;

    // The effect's layer on the parent; modal, it takes every touch while it runs.
    static engine::Layer* add(engine::Node* parent, int z, int tag, int heroNo, bool modal);
    // The effect at the frame (counted from 1); true once it is over.
    static bool step(engine::Node* layer, int frame);
};

} // namespace velorin
