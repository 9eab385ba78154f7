/*
 * Plays finite actions back to back on one target by giving each a span of the sequence's 0..1
 * time. Creation works out the spans once; each update then finishes the actions whose span has
 * passed and moves the current one to its share. The action in progress lives in fields that
 * enterPart sets and startWithTarget rewinds, so start comes before update.
 */
#include "engine/Sequence.h"

namespace engine {

namespace {
// Spans are doubles but t is a float, so an end that t misses by rounding still counts as reached.
constexpr double kTolerance = 1e-6;
}

Sequence* Sequence::createWithList(const std::vector<FiniteTimeAction*>& actions)
{
    auto* sequence = new Sequence();
    sequence->m_Parts.reserve(actions.size()); // made now, it lies next to the sequence
    double total = 0;
    for (FiniteTimeAction* action : actions)
        if (action)
            total += action->getDuration();
    sequence->initWithDuration(static_cast<float>(total));
    double sum = 0;
    double start = 0;
    for (FiniteTimeAction* action : actions) {
        if (action) {
            sum += action->getDuration();
            // Durations 1, 0 and 3 give the ends 0.25, 0.25 and 1. When all are instant the total
            // is 0, so each end is 1 and they wait for t = 1.
            const double end = total > 0 ? sum / total : 1.0;
            sequence->m_Parts.push_back({RefPtr<FiniteTimeAction>(action), start, end});
            start = end;
        }
    }
    sequence->enterPart(0);
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions)
{
    return createWithList(actions.data());
}

std::vector<Action*> Sequence::getChildren() const
{
    std::vector<Action*> children;
    for (const Part& part : m_Parts)
        children.push_back(part.action.get());
    return children;
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (const Part& part : m_Parts)
        copies.push_back(part.action->clone());
    return createWithList(copies);
}

Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (size_t i = m_Parts.size(); i-- > 0;) {
        FiniteTimeAction* action = m_Parts[i].action->reverse();
        if (!action)
            return nullptr;
        reversed.push_back(action);
    }
    return createWithList(reversed);
}

void Sequence::enterPart(size_t index)
{
    m_Current = index;
    m_CurrentStarted = false;
    if (index < m_Parts.size()) {
        const Part& part = m_Parts[index];
        m_CurrentAction = part.action.get();
        m_CurrentStart = part.start;
        m_CurrentEnd = part.end;
    } else {
        m_CurrentAction = nullptr;
    }
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    enterPart(0);
}

void Sequence::stop()
{
    // Parts already finished were stopped by update, so just one in progress needs it.
    if (m_CurrentStarted && m_CurrentAction)
        m_CurrentAction->stop();
    m_CurrentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    Node* target = m_Target;
    while (FiniteTimeAction* action = m_CurrentAction) {
        if (!m_CurrentStarted) {
            action->startWithTarget(target);
            m_CurrentStarted = true;
        }
        // One long frame can end several parts; each still gets its start, a final update at 1 and
        // its stop, in order.
        if (t + kTolerance >= m_CurrentEnd) {
            action->update(1);
            action->stop();
            enterPart(m_Current + 1);
            continue;
        }
        double span = m_CurrentEnd - m_CurrentStart;
        // In a span of 0.25 to 1, t = 0.5 puts the part at 1/3.
        action->update(static_cast<float>(span > 0 ? (t - m_CurrentStart) / span : 1.0));
        break;
    }
}

} // namespace engine
