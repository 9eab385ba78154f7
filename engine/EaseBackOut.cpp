/*
 * Eases an inner action along a cubic that passes 1 before ending there, the mirror image of
 * EaseBackIn.
 */
#include "engine/EaseBackOut.h"

#include "engine/EaseBackIn.h"

namespace engine {

EaseBackOut* EaseBackOut::create(ActionInterval* inner)
{
    auto* action = new EaseBackOut();
    if (!action->initWithAction(inner)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

float EaseBackOut::ease(float t) const
{
    constexpr float overshoot = 1.70158f;
    // Shifting t to -1..0 makes the curve end at 1: t = 0.5 becomes -0.5 and gives about 1.088.
    t -= 1;
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

ActionEase* EaseBackOut::reverse() const
{
    ActionInterval* inner = m_Inner->reverse();
    return inner ? static_cast<ActionEase*>(EaseBackIn::create(inner)) : nullptr;
}

} // namespace engine
