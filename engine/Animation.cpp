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
    animation->m_frameNames = frameNames;
    animation->m_delayPerUnit = delayPerUnit;
    animation->m_loops = loops == 0 ? 1 : loops;
    return animation;
}

float Animation::getDuration() const
{
    return static_cast<float>(m_frameNames.size()) * m_delayPerUnit * static_cast<float>(m_loops);
}

} // namespace engine
