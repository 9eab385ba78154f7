#include "engine/Blink.h"

#include "engine/Node.h"

#include <cmath>

namespace engine {

Blink* Blink::create(float duration, unsigned blinks)
{
    auto* action = new Blink();
    action->initWithDuration(duration);
    action->m_blinks = blinks == 0 ? 1 : blinks;
    action->autorelease();
    return action;
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::stop()
{
    if (m_target) {
        m_target->setVisible(m_originalVisible);
    }
    ActionInterval::stop();
}

void Blink::update(float t)
{
    if (!m_target) {
        return;
    }
    if (t >= 1) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    float slice = 1.0f / static_cast<float>(m_blinks);
    float within = std::fmod(t, slice);
    m_target->setVisible(within > slice / 2);
}

} // namespace engine
