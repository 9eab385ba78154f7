/*
 * Makes the target visible on any update, whatever the time passed, and gives Hide as its reverse.
 */
#include "engine/Show.h"

#include "engine/Hide.h"
#include "engine/Node.h"

namespace engine {

Show* Show::create()
{
    auto* action = new Show();
    action->autorelease();
    return action;
}

ActionInstant* Show::reverse() const
{
    return Hide::create();
}

void Show::update(float)
{
    if (m_Target)
        m_Target->setVisible(true);
}

} // namespace engine
