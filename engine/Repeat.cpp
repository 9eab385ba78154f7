/*
 * Plays an inner action several times by mapping its own progress onto rounds. startWithTarget
 * opens the first round, update closes finished rounds and opens the next, and stop ends a round
 * still open. m_InnerRunning keeps each inner start paired with one stop.
 */
#include "engine/Repeat.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    if (!action)
        return nullptr;
    auto* repeat = new Repeat();
    repeat->m_Inner.reset(action);
    repeat->m_Times = times;
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    repeat->autorelease();
    return repeat;
}

Repeat* Repeat::clone() const
{
    return create(m_Inner->clone(), m_Times);
}

Repeat* Repeat::reverse() const
{
    FiniteTimeAction* reversed = m_Inner->reverse();
    return reversed ? create(reversed, m_Times) : nullptr;
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_Completed = 0;
    m_InnerRunning = m_Times > 0;
    if (m_InnerRunning)
        m_Inner->startWithTarget(target);
}

void Repeat::stop()
{
    if (m_InnerRunning) {
        m_Inner->stop();
        m_InnerRunning = false;
    }
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    Node* target = m_Target;
    double position = t >= 1 ? m_Times : static_cast<double>(t) * m_Times;
    // Position counts rounds: 3 times at t 0.5 gives 1.5, so round one is finished and round two
    // stands at 0.5. One long frame may finish several rounds; 1e-6 absorbs rounding at a round's
    // end.
    while (m_Completed < m_Times && position + 1e-6 >= m_Completed + 1) {
        m_Inner->update(1);
        m_Inner->stop();
        ++m_Completed;
        m_InnerRunning = m_Completed < m_Times;
        if (m_InnerRunning)
            m_Inner->startWithTarget(target);
    }
    if (m_InnerRunning)
        m_Inner->update(static_cast<float>(position - m_Completed));
}

} // namespace engine
