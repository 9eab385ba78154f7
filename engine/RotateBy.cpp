#include "engine/RotateBy.h"

#include "engine/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees)
{
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->m_degrees = degrees;
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t)
{
    if (m_target) {
        m_target->setRotation(m_start + m_degrees * t);
    }
}

} // namespace engine
