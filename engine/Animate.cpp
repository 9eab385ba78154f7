/*
 * Turns the progress t of an interval action into frame-name changes on the target node.
 * startWithTarget saves the node's current frame name and resets the counters, update shows the
 * frames that have come due, and stop puts the saved name back if the animation asks for it. The
 * duration is taken once at creation, while frame names and loops are read from the shared
 * Animation on each update.
 */
#include "engine/Animate.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation)
{
    if (!animation)
        return nullptr;
    auto* action = new Animate();
    action->initWithDuration(animation->getDuration());
    action->m_Animation.reset(animation);
    action->autorelease();
    return action;
}

std::vector<float> Animate::getParameters() const
{
    return {static_cast<float>(m_Animation->getFrameNames().size()), m_Animation->getDelayPerUnit(),
            static_cast<float>(m_Animation->getLoops())};
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_OriginalFrame = target->getDisplayFrameName();
    m_CurrentFrame = -1;
    m_NextFrame = 0;
    m_ExecutedLoops = 0;
}

void Animate::stop()
{
    if (m_Target && m_Animation->getRestoreOriginalFrame())
        m_Target->setDisplayFrameName(m_OriginalFrame);
    ActionInterval::stop();
}

void Animate::update(float t)
{
    const auto& frames = m_Animation->getFrameNames();
    if (!m_Target || frames.empty())
        return;
    unsigned loops = std::max(1u, m_Animation->getLoops());
    double position = static_cast<double>(t) * loops;
    unsigned loop = std::min(loops - 1, static_cast<unsigned>(std::floor(position)));
    // Entering a later loop starts again at frame 0; frames of the earlier loop that were not
    // reached are skipped.
    if (loop > m_ExecutedLoops) {
        m_ExecutedLoops = loop;
        m_NextFrame = 0;
    }
    double local = t >= 1 ? 1.0 : position - loop;
    size_t count = frames.size();
    // Catches up on all frames due, so a long step sets several names in a row and ends on the
    // latest. With 4 frames, local 0.5 reaches frame 2 (2/4 <= 0.5); the 1e-6 absorbs rounding at
    // such borders.
    while (m_NextFrame < count && static_cast<double>(m_NextFrame) / count <= local + 1e-6) {
        m_CurrentFrame = static_cast<int>(m_NextFrame);
        ++m_NextFrame;
        m_Target->setDisplayFrameName(frames[static_cast<size_t>(m_CurrentFrame)]);
    }
}

} // namespace engine
