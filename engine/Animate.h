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
    Animation* getAnimation() const { return m_Animation.get(); }
    // Index of the frame shown last (-1 before the first step).
    int getCurrentFrameIndex() const { return m_CurrentFrame; }
    Animate* clone() const override { return create(m_Animation.get()); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<Animation> m_Animation;
    std::string m_OriginalFrame;
    int m_CurrentFrame = -1;
    size_t m_NextFrame = 0;
    unsigned m_ExecutedLoops = 0;
};

} // namespace engine
