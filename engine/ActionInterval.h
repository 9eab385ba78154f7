#pragma once

#include "engine/FiniteTimeAction.h"

namespace engine {

// An action spread over its duration. The first step has elapsed 0; each later step adds dt;
// update(elapsed / duration, at most 1) follows each step, and the action is done when elapsed
// reaches the duration (within a microsecond, so 18 steps of 1/60 s make 0.3 s).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const override { return static_cast<float>(m_elapsed); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    ActionInterval() = default;
    bool initWithDuration(float duration);

    double m_elapsed = 0;
    bool m_firstTick = true;
};

} // namespace engine
