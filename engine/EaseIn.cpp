/*
 * Eases an inner action by a power of its progress; reversing yields an EaseOut with the same
 * rate.
 */
#include "engine/EaseIn.h"

#include "engine/EaseOut.h"

#include <cmath>

namespace engine {

EaseIn* EaseIn::create(ActionInterval* inner, float rate)
{
    auto* action = new EaseIn();
    if (!action->initWithAction(inner)) {
        delete action;
        return nullptr;
    }
    action->m_Rate = rate;
    action->autorelease();
    return action;
}

float EaseIn::ease(float t) const
{
    // With rate 2, t = 0.5 gives 0.25, a slow start.
    return std::pow(t, m_Rate);
}

ActionEase* EaseIn::reverse() const
{
    ActionInterval* inner = m_Inner->reverse();
    return inner ? static_cast<ActionEase*>(EaseOut::create(inner, m_Rate)) : nullptr;
}

} // namespace engine
