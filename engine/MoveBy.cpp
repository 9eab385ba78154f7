/*
 * Slides a node along an offset, shifting its start point on each update by whatever displacement
 * others added since the previous one.
 */
#include "engine/MoveBy.h"

#include "engine/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->m_Delta = delta;
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_StartPosition = target->getPosition();
    m_PreviousPosition = m_StartPosition;
}

void MoveBy::update(float t)
{
    if (!m_Target)
        return;
    Vec2 current = m_Target->getPosition();
    // With start 0 and delta 10, t = 0.5 sets 5; pushed to 8, the start becomes 3 and t = 1 ends
    // at 13.
    m_StartPosition += current - m_PreviousPosition;
    Vec2 position = m_StartPosition + m_Delta * t;
    m_Target->setPosition(position);
    m_PreviousPosition = position;
}

} // namespace engine
