/*
 * Hides the target on every update whatever time it is given, does nothing without a target, and
 * reverses into a Show.
 */
#include "engine/Hide.h"

#include "engine/Node.h"
#include "engine/Show.h"

namespace engine {

Hide* Hide::create()
{
    auto* action = new Hide();
    action->autorelease();
    return action;
}

ActionInstant* Hide::reverse() const
{
    return Show::create();
}

void Hide::update(float)
{
    if (m_Target)
        m_Target->setVisible(false);
}

} // namespace engine
