/*
 * Scales a node linearly on each axis: startWithTarget reads the current scale and works out the
 * deltas, and update sets start plus delta times t.
 */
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
    m_EndScaleX = scaleX;
    m_EndScaleY = scaleY;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_StartScaleX = target->getScaleX();
    m_StartScaleY = target->getScaleY();
    // Start 1 and end 3 give a delta of 2, so t = 0.5 sets a scale of 2.
    m_DeltaX = m_EndScaleX - m_StartScaleX;
    m_DeltaY = m_EndScaleY - m_StartScaleY;
}

void ScaleTo::update(float t)
{
    if (m_Target) {
        m_Target->setScaleX(m_StartScaleX + m_DeltaX * t);
        m_Target->setScaleY(m_StartScaleY + m_DeltaY * t);
    }
}

} // namespace engine
