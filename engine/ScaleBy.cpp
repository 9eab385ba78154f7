/*
 * Feeds ScaleTo's interpolation with deltas worked out from factors rather than from an end scale.
 */
#include "engine/ScaleBy.h"

#include "engine/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor)
{
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY)
{
    auto* action = new ScaleBy();
    action->initScale(duration, factorX, factorY);
    action->autorelease();
    return action;
}

ScaleBy* ScaleBy::reverse() const
{
    if (m_EndScaleX == 0 || m_EndScaleY == 0)
        return nullptr;
    return create(m_Duration, 1 / m_EndScaleX, 1 / m_EndScaleY);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // Replaces the deltas that ScaleTo computed, using the start scale it read: start 2 and factor
    // 1.5 give 2 * 1.5 - 2 = 1.
    m_DeltaX = m_StartScaleX * m_EndScaleX - m_StartScaleX;
    m_DeltaY = m_StartScaleY * m_EndScaleY - m_StartScaleY;
}

} // namespace engine
