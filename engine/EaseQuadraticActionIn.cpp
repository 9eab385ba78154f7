/*
 * Eases an inner action by the square of its progress, with EaseQuadraticActionOut as its reverse.
 */
#include "engine/EaseQuadraticActionIn.h"

#include "engine/EaseQuadraticActionOut.h"

namespace engine {

EaseQuadraticActionIn* EaseQuadraticActionIn::create(ActionInterval* inner)
{
    auto* action = new EaseQuadraticActionIn();
    if (!action->initWithAction(inner)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

float EaseQuadraticActionIn::ease(float t) const
{
    return t * t;
}

ActionEase* EaseQuadraticActionIn::reverse() const
{
    // If the inner action gives no reverse, the result is null and no ease is built.
    ActionInterval* inner = m_Inner->reverse();
    return inner ? static_cast<ActionEase*>(EaseQuadraticActionOut::create(inner)) : nullptr;
}

} // namespace engine
