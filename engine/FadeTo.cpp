#include "engine/FadeTo.h"

#include "engine/Node.h"

#include <cmath>

namespace engine {

namespace {
// std::lround without the library call, bit for bit: a float and its sum with a half are exact
// in double wherever the half matters.
long roundHalfAway(float value)
{
    const double v = static_cast<double>(value);
    return v >= 0 ? static_cast<long>(v + 0.5) : -static_cast<long>(0.5 - v);
}
} // namespace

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
    m_ToOpacity = opacity;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_FromOpacity = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (m_Target) {
        float value = m_FromOpacity + (static_cast<float>(m_ToOpacity) - m_FromOpacity) * t;
        m_Target->setOpacity(static_cast<uint8_t>(roundHalfAway(value)));
    }
}

} // namespace engine
