/*
 * Drives an inner action and starts it again whenever it is done, passing on the time that
 * overshot. One call to step restarts it at most once.
 */
#include "engine/RepeatForever.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action)
        return nullptr;
    auto* repeat = new RepeatForever();
    repeat->m_Inner.reset(action);
    repeat->autorelease();
    return repeat;
}

RepeatForever* RepeatForever::clone() const
{
    return create(m_Inner->clone());
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* reversed = m_Inner->reverse();
    return reversed ? create(reversed) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_Inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    m_Inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt)
{
    Node* target = m_Target;
    m_Inner->step(dt);
    if (!m_Inner->isDone() || !target)
        return;
    // Must be read before the restart, while the elapsed time is still that of the finished round:
    // 1.25 elapsed of a duration of 1 leaves 0.25.
    double leftover = static_cast<double>(m_Inner->getElapsed()) - m_Inner->getDuration();
    m_Inner->stop();
    m_Inner->startWithTarget(target);
    // An inner action of no duration is restarted but waits for the next call to be stepped.
    if (m_Inner->getDuration() > 0) {
        // The new round begins now (elapsed 0), then takes the time left over.
        m_Inner->step(0);
        if (leftover > 1e-6)
            m_Inner->step(static_cast<float>(leftover));
    }
}

} // namespace engine
