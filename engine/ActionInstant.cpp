/*
 * Runs the whole effect in one step; starting again clears the done flag, so the action can be
 * reused.
 */
#include "engine/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_Done = false;
}

void ActionInstant::step(float)
{
    m_Done = true;
    update(1);
}

} // namespace engine
