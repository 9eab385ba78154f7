#pragma once

#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Vector.h"

namespace engine {

// Plays a frame animation on a node through Node::setDisplayFrameName: frame i of n shows from
// i/n of each loop. The first frame shows on the first step.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);

    const char* getKind() const override { return "Animate"; }
    std::vector<float> getParameters() const override;
    Animation* getAnimation() const { return m_animation.get(); }
    // Index of the frame shown last (-1 before the first step).
    int getCurrentFrameIndex() const { return m_currentFrame; }
    Animate* clone() const override { return create(m_animation.get()); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<Animation> m_animation;
    std::string m_originalFrame;
    int m_currentFrame = -1;
    size_t m_nextFrame = 0;
    unsigned m_executedLoops = 0;
};

} // namespace engine
