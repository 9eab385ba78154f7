#include "engine/TintBy.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    auto* action = new TintBy();
    action->initWithDuration(duration);
    action->m_deltaR = deltaRed;
    action->m_deltaG = deltaGreen;
    action->m_deltaB = deltaBlue;
    action->autorelease();
    return action;
}

TintBy* TintBy::reverse() const
{
    return create(m_duration, static_cast<int16_t>(-m_deltaR), static_cast<int16_t>(-m_deltaG),
                  static_cast<int16_t>(-m_deltaB));
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintBy::update(float t)
{
    if (!m_target) {
        return;
    }
    auto add = [t](uint8_t from, int16_t delta) {
        long value = std::lround(from + delta * t);
        return static_cast<uint8_t>(std::clamp(value, 0L, 255L));
    };
    m_target->setColor(Color3B(add(m_from.r, m_deltaR), add(m_from.g, m_deltaG), add(m_from.b, m_deltaB)));
}

} // namespace engine
