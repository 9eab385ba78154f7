/*
 * Eases an inner action along a cubic that dips below zero first, and reverses into the matching
 * EaseBackOut.
 */
#include "engine/EaseBackIn.h"

#include "engine/EaseBackOut.h"

namespace engine {

EaseBackIn* EaseBackIn::create(ActionInterval* inner)
{
    auto* action = new EaseBackIn();
    if (!action->initWithAction(inner)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

float EaseBackIn::ease(float t) const
{
    constexpr float overshoot = 1.70158f;
    // At t = 0.5 this is 0.25 * (1.35079 - 1.70158), about -0.088; t = 1 gives 1.
    return t * t * ((overshoot + 1) * t - overshoot);
}

ActionEase* EaseBackIn::reverse() const
{
    ActionInterval* inner = m_Inner->reverse();
    return inner ? static_cast<ActionEase*>(EaseBackOut::create(inner)) : nullptr;
}

} // namespace engine
