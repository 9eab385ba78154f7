/*
 * Switches a node's visibility on and off from the action's progress, and saves the visibility at
 * the start so that finishing or stopping can bring it back.
 */
#include "engine/Blink.h"

#include "engine/Node.h"

#include <cmath>

namespace engine {

Blink* Blink::create(float duration, unsigned blinks)
{
    auto* action = new Blink();
    action->initWithDuration(duration);
    action->m_Blinks = blinks == 0 ? 1 : blinks;
    action->autorelease();
    return action;
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_OriginalVisible = target->isVisible();
}

void Blink::stop()
{
    if (m_Target)
        m_Target->setVisible(m_OriginalVisible);
    ActionInterval::stop();
}

void Blink::update(float t)
{
    if (!m_Target)
        return;
    if (t >= 1) {
        m_Target->setVisible(m_OriginalVisible);
        return;
    }
    float slice = 1.0f / static_cast<float>(m_Blinks);
    // With 2 blinks a slice is 0.5: t = 0.6 leaves 0.1 and hides the node, t = 0.8 leaves 0.3 and
    // shows it.
    float within = std::fmod(t, slice);
    m_Target->setVisible(within > slice / 2);
}

} // namespace engine
