#include "engine/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float)
{
    m_done = true;
    update(1);
}

} // namespace engine
