#include "engine/Repeat.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    if (!action) {
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->m_inner.reset(action);
    repeat->m_times = times;
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    repeat->autorelease();
    return repeat;
}

Repeat* Repeat::clone() const
{
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const
{
    FiniteTimeAction* reversed = m_inner->reverse();
    return reversed ? create(reversed, m_times) : nullptr;
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerRunning = m_times > 0;
    if (m_innerRunning) {
        m_inner->startWithTarget(target);
    }
}

void Repeat::stop()
{
    if (m_innerRunning) {
        m_inner->stop();
        m_innerRunning = false;
    }
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    Node* target = m_target;
    double position = t >= 1 ? m_times : static_cast<double>(t) * m_times;
    while (m_completed < m_times && position + 1e-6 >= m_completed + 1) {
        m_inner->update(1);
        m_inner->stop();
        ++m_completed;
        m_innerRunning = m_completed < m_times;
        if (m_innerRunning) {
            m_inner->startWithTarget(target);
        }
    }
    if (m_innerRunning) {
        m_inner->update(static_cast<float>(position - m_completed));
    }
}

} // namespace engine
