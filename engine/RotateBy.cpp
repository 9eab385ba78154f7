/*
 * Animates a rotation by storing the target's angle at the start and setting start plus degrees
 * times t on each update, so rounding errors don't build up.
 */
#include "engine/RotateBy.h"

#include "engine/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees)
{
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->m_Degrees = degrees;
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_Start = target->getRotation();
}

void RotateBy::update(float t)
{
    if (m_Target)
        m_Target->setRotation(m_Start + m_Degrees * t);
}

} // namespace engine
