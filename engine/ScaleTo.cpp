#include "engine/ScaleTo.h"

#include "engine/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleTo();
    action->initScale(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

void ScaleTo::initScale(float duration, float scaleX, float scaleY)
{
    initWithDuration(duration);
    m_endScaleX = scaleX;
    m_endScaleY = scaleY;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startScaleX = target->getScaleX();
    m_startScaleY = target->getScaleY();
    m_deltaX = m_endScaleX - m_startScaleX;
    m_deltaY = m_endScaleY - m_startScaleY;
}

void ScaleTo::update(float t)
{
    if (m_target) {
        m_target->setScaleX(m_startScaleX + m_deltaX * t);
        m_target->setScaleY(m_startScaleY + m_deltaY * t);
    }
}

} // namespace engine
