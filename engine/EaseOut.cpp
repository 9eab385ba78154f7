/*
 * Eases an inner action by a root of its progress; reversing yields an EaseIn with the same rate.
 */
#include "engine/EaseOut.h"

#include "engine/EaseIn.h"

#include <cmath>

namespace engine {

EaseOut* EaseOut::create(ActionInterval* inner, float rate)
{
    auto* action = new EaseOut();
    if (!action->initWithAction(inner)) {
        delete action;
        return nullptr;
    }
    action->m_Rate = rate;
    action->autorelease();
    return action;
}

float EaseOut::ease(float t) const
{
    // With rate 2, t = 0.25 gives 0.5, a fast start.
    return std::pow(t, 1.0f / m_Rate);
}

ActionEase* EaseOut::reverse() const
{
    ActionInterval* inner = m_Inner->reverse();
    return inner ? static_cast<ActionEase*>(EaseIn::create(inner, m_Rate)) : nullptr;
}

} // namespace engine
