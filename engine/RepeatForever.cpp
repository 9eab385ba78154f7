#include "engine/RepeatForever.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) {
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->m_inner.reset(action);
    repeat->autorelease();
    return repeat;
}

RepeatForever* RepeatForever::clone() const
{
    return create(m_inner->clone());
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* reversed = m_inner->reverse();
    return reversed ? create(reversed) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt)
{
    Node* target = m_target;
    m_inner->step(dt);
    if (!m_inner->isDone() || !target) {
        return;
    }
    double leftover = static_cast<double>(m_inner->getElapsed()) - m_inner->getDuration();
    m_inner->stop();
    m_inner->startWithTarget(target);
    if (m_inner->getDuration() > 0) {
        // The new round begins now (elapsed 0), then takes the time left over.
        m_inner->step(0);
        if (leftover > 1e-6) {
            m_inner->step(static_cast<float>(leftover));
        }
    }
}

} // namespace engine
