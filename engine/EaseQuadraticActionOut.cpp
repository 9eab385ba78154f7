/*
 * Eases an inner action along the mirror image of the squared curve, with EaseQuadraticActionIn as
 * its reverse.
 */
#include "engine/EaseQuadraticActionOut.h"

#include "engine/EaseQuadraticActionIn.h"

namespace engine {

EaseQuadraticActionOut* EaseQuadraticActionOut::create(ActionInterval* inner)
{
    auto* action = new EaseQuadraticActionOut();
    if (!action->initWithAction(inner)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

float EaseQuadraticActionOut::ease(float t) const
{
    // t = 0.5 gives 0.75, where an EaseOut of rate 2 would give about 0.707.
    return 1 - (1 - t) * (1 - t);
}

ActionEase* EaseQuadraticActionOut::reverse() const
{
    ActionInterval* inner = m_Inner->reverse();
    return inner ? static_cast<ActionEase*>(EaseQuadraticActionIn::create(inner)) : nullptr;
}

} // namespace engine
