/*
 * An action whose update detaches its target from the parent, with the cleanup choice given to
 * create.
 */
#include "engine/RemoveSelf.h"

#include "engine/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    auto* action = new RemoveSelf();
    action->m_Cleanup = cleanup;
    action->autorelease();
    return action;
}

void RemoveSelf::update(float)
{
    if (m_Target)
        m_Target->removeFromParentAndCleanup(m_Cleanup);
}

} // namespace engine
