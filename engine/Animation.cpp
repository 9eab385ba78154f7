/*
 * Builds autoreleased frame animations and works out their total length from frame count, delay
 * and loops.
 */
#include "engine/Animation.h"

namespace engine {

Animation* Animation::create()
{
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const std::vector<std::string>& frameNames, float delayPerUnit, unsigned loops)
{
    Animation* animation = create();
    animation->m_FrameNames = frameNames;
    animation->m_DelayPerUnit = delayPerUnit;
    animation->m_Loops = loops == 0 ? 1 : loops;
    return animation;
}

float Animation::getDuration() const
{
    // 3 frames of 0.2 s over 2 loops last 1.2 s; an animation without frames lasts 0.
    return static_cast<float>(m_FrameNames.size()) * m_DelayPerUnit * static_cast<float>(m_Loops);
}

} // namespace engine
