/*
 * Prepares the interval's clock: a negative duration becomes 0, and every start rewinds it to a
 * first step.
 */
#include "engine/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float duration)
{
    m_Duration = std::max(duration, 0.0f);
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_Elapsed = 0;
    m_FirstTick = true;
}

} // namespace engine
