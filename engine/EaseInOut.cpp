/*
 * Eases both ends of an inner action with one rate; the curve is symmetric, so reversing needs no
 * partner class.
 */
#include "engine/EaseInOut.h"

#include <cmath>

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate)
{
    auto* action = new EaseInOut();
    if (!action->initWithAction(inner)) {
        delete action;
        return nullptr;
    }
    action->m_Rate = rate;
    action->autorelease();
    return action;
}

float EaseInOut::ease(float t) const
{
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(t, m_Rate);
    // With rate 2, t = 0.75 doubles to 1.5 and gives 0.875, mirroring 0.125 at t = 0.25.
    return 1.0f - 0.5f * std::pow(2.0f - t, m_Rate);
}

ActionEase* EaseInOut::reverse() const
{
    ActionInterval* inner = m_Inner->reverse();
    return inner ? static_cast<ActionEase*>(EaseInOut::create(inner, m_Rate)) : nullptr;
}

} // namespace engine
