/*
 * Builds a fade fixed to opacity 255; its reverse fades to 0, not to the starting opacity.
 */
#include "engine/FadeIn.h"

#include "engine/FadeOut.h"

namespace engine {

FadeIn* FadeIn::create(float duration)
{
    auto* action = new FadeIn();
    action->initFade(duration, 255);
    action->autorelease();
    return action;
}

FadeTo* FadeIn::reverse() const
{
    return FadeOut::create(m_Duration);
}

} // namespace engine
