#pragma once

#include "engine/FiniteTimeAction.h"

#include <algorithm>

namespace engine {

// An action spread over its duration. The first step has elapsed 0; each later step adds dt;
// update(elapsed / duration, at most 1) follows each step, and the action is done when elapsed
// reaches the duration (within a microsecond, so 18 steps of 1/60 s make 0.3 s).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    // Final and inline: containers that hold an interval (repeat, ease) step it without a
    // virtual hop; only update() is the subclass's.
    void step(float dt) final
    {
        if (m_FirstTick) {
            m_FirstTick = false;
            m_Elapsed = 0;
        } else {
            m_Elapsed += dt;
        }
        float t = 1;
        if (m_Duration > 0) {
            t = static_cast<float>(std::min(1.0, m_Elapsed / m_Duration));
            if (m_Elapsed + kDoneTolerance >= m_Duration)
                t = 1;
        }
        update(std::max(t, 0.0f));
    }
    bool isDone() const final { return !m_FirstTick && m_Elapsed + kDoneTolerance >= m_Duration; }
    float getElapsed() const override { return static_cast<float>(m_Elapsed); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    static constexpr double kDoneTolerance = 1e-6;

    ActionInterval() = default;
    bool initWithDuration(float duration);

    double m_Elapsed = 0;
    bool m_FirstTick = true;
};

} // namespace engine
