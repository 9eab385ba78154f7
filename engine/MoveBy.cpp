#include "engine/MoveBy.h"

#include "engine/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->m_delta = delta;
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
    m_previousPosition = m_startPosition;
}

void MoveBy::update(float t)
{
    if (!m_target) {
        return;
    }
    Vec2 current = m_target->getPosition();
    m_startPosition += current - m_previousPosition;
    Vec2 position = m_startPosition + m_delta * t;
    m_target->setPosition(position);
    m_previousPosition = position;
}

} // namespace engine
