/*
 * Blends a node's colour from the one recorded at the start to a fixed one, each update computing
 * from those two ends.
 */
#include "engine/TintTo.h"

#include "engine/Node.h"

#include <cmath>

namespace engine {

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->m_To = Color3B(red, green, blue);
    action->autorelease();
    return action;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_From = target->getColor();
}

void TintTo::update(float t)
{
    if (!m_Target)
        return;
    auto mix = [t](uint8_t from, uint8_t to) {
        // From 200 to 100, t = 0.25 gives 175 and t = 1 gives exactly 100.
        return static_cast<uint8_t>(std::lround(from + (static_cast<float>(to) - from) * t));
    };
    m_Target->setColor(Color3B(mix(m_From.r, m_To.r), mix(m_From.g, m_To.g), mix(m_From.b, m_To.b)));
}

} // namespace engine
