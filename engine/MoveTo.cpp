/*
 * Turns a destination into an offset at start and leaves the moving to MoveBy's update.
 */
#include "engine/MoveTo.h"

#include "engine/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->m_EndPosition = position;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // From (2, 0) to (10, 0) gives (8, 0).
    m_Delta = m_EndPosition - target->getPosition();
}

} // namespace engine
