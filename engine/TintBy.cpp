/*
 * Tints a node by signed amounts: startWithTarget records the colour, then each update works from
 * that record rather than the current colour, so rounding does not add up.
 */
#include "engine/TintBy.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    auto* action = new TintBy();
    action->initWithDuration(duration);
    action->m_DeltaR = deltaRed;
    action->m_DeltaG = deltaGreen;
    action->m_DeltaB = deltaBlue;
    action->autorelease();
    return action;
}

TintBy* TintBy::reverse() const
{
    return create(m_Duration, static_cast<int16_t>(-m_DeltaR), static_cast<int16_t>(-m_DeltaG),
                  static_cast<int16_t>(-m_DeltaB));
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_From = target->getColor();
}

void TintBy::update(float t)
{
    if (!m_Target)
        return;
    auto add = [t](uint8_t from, int16_t delta) {
        long value = std::lround(from + delta * t);
        // Clamped before narrowing, or the byte would wrap: 200 with a delta of 100 gives 250 at t
        // = 0.5, and 255 rather than 300 at t = 1.
        return static_cast<uint8_t>(std::clamp(value, 0L, 255L));
    };
    m_Target->setColor(Color3B(add(m_From.r, m_DeltaR), add(m_From.g, m_DeltaG), add(m_From.b, m_DeltaB)));
}

} // namespace engine
