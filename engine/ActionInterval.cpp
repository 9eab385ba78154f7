#include "engine/ActionInterval.h"

#include <algorithm>

namespace engine {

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

} // namespace engine
