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
    if (m_endScaleX == 0 || m_endScaleY == 0) {
        return nullptr;
    }
    return create(m_duration, 1 / m_endScaleX, 1 / m_endScaleY);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    m_deltaX = m_startScaleX * m_endScaleX - m_startScaleX;
    m_deltaY = m_startScaleY * m_endScaleY - m_startScaleY;
}

} // namespace engine
