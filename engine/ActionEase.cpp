/*
 * Drives the inner action through update() alone, never step(), so the inner clock does not
 * advance and only the eased time moves it.
 */
#include "engine/ActionEase.h"

namespace engine {

bool ActionEase::initWithAction(ActionInterval* inner)
{
    if (!inner)
        return false;
    m_Inner.reset(inner);
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_Inner->startWithTarget(target);
}

void ActionEase::stop()
{
    m_Inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    // The end bypasses the curve, so the inner action finishes at exactly 1.
    m_Inner->update(t >= 1 ? 1.0f : ease(t));
}

} // namespace engine
