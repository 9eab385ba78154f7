#include "engine/FadeTo.h"

#include "engine/Node.h"

#include <cmath>

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* action = new FadeTo();
    action->initFade(duration, opacity);
    action->autorelease();
    return action;
}

void FadeTo::initFade(float duration, uint8_t opacity)
{
    initWithDuration(duration);
    m_toOpacity = opacity;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_fromOpacity = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (m_target) {
        float value = m_fromOpacity + (static_cast<float>(m_toOpacity) - m_fromOpacity) * t;
        m_target->setOpacity(static_cast<uint8_t>(std::lround(value)));
    }
}

} // namespace engine
