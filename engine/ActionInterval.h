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
        if (m_firstTick) {
            m_firstTick = false;
            m_elapsed = 0;
        } else {
            m_elapsed += dt;
        }
        float t = 1;
        if (m_duration > 0) {
            t = static_cast<float>(std::min(1.0, m_elapsed / m_duration));
            if (m_elapsed + kDoneTolerance >= m_duration) {
                t = 1;
            }
        }
        update(std::max(t, 0.0f));
    }
    bool isDone() const final { return !m_firstTick && m_elapsed + kDoneTolerance >= m_duration; }
    float getElapsed() const override { return static_cast<float>(m_elapsed); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    static constexpr double kDoneTolerance = 1e-6;

    ActionInterval() = default;
    bool initWithDuration(float duration);

    double m_elapsed = 0;
    bool m_firstTick = true;
};

} // namespace engine
