/*
 * Builds a fade fixed to opacity 0; its reverse fades to 255, whatever opacity it started from.
 */
#include "engine/FadeOut.h"

#include "engine/FadeIn.h"

namespace engine {

FadeOut* FadeOut::create(float duration)
{
    auto* action = new FadeOut();
    action->initFade(duration, 0);
    action->autorelease();
    return action;
}

FadeTo* FadeOut::reverse() const
{
    return FadeIn::create(m_Duration);
}

} // namespace engine
