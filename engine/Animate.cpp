#include "engine/Animate.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation)
{
    if (!animation) {
        return nullptr;
    }
    auto* action = new Animate();
    action->initWithDuration(animation->getDuration());
    action->m_animation.reset(animation);
    action->autorelease();
    return action;
}

std::vector<float> Animate::getParameters() const
{
    return {static_cast<float>(m_animation->getFrameNames().size()), m_animation->getDelayPerUnit(),
            static_cast<float>(m_animation->getLoops())};
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_originalFrame = target->getDisplayFrameName();
    m_currentFrame = -1;
    m_nextFrame = 0;
    m_executedLoops = 0;
}

void Animate::stop()
{
    if (m_target && m_animation->getRestoreOriginalFrame()) {
        m_target->setDisplayFrameName(m_originalFrame);
    }
    ActionInterval::stop();
}

void Animate::update(float t)
{
    const auto& frames = m_animation->getFrameNames();
    if (!m_target || frames.empty()) {
        return;
    }
    unsigned loops = std::max(1u, m_animation->getLoops());
    double position = static_cast<double>(t) * loops;
    unsigned loop = std::min(loops - 1, static_cast<unsigned>(std::floor(position)));
    if (loop > m_executedLoops) {
        m_executedLoops = loop;
        m_nextFrame = 0;
    }
    double local = t >= 1 ? 1.0 : position - loop;
    size_t count = frames.size();
    while (m_nextFrame < count && static_cast<double>(m_nextFrame) / count <= local + 1e-6) {
        m_currentFrame = static_cast<int>(m_nextFrame);
        ++m_nextFrame;
        m_target->setDisplayFrameName(frames[static_cast<size_t>(m_currentFrame)]);
    }
}

} // namespace engine
