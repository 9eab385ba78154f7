#include "engine/ActionInterval.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kDoneTolerance = 1e-6;
}

bool ActionInterval::initWithDuration(float duration)
{
    m_duration = std::max(duration, 0.0f);
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

void ActionInterval::step(float dt)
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

bool ActionInterval::isDone() const
{
    return !m_firstTick && m_elapsed + kDoneTolerance >= m_duration;
}

} // namespace engine
