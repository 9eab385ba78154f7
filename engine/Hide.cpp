#include "engine/Hide.h"

#include "engine/Show.h"
#include "engine/Node.h"

namespace engine {

Hide* Hide::create()
{
    auto* action = new Hide();
    action->autorelease();
    return action;
}

ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float)
{
    if (m_target) {
        m_target->setVisible(false);
    }
}

} // namespace engine
