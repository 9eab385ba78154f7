#include "engine/Sequence.h"

namespace engine {

namespace {
constexpr double kTolerance = 1e-6;
}

Sequence* Sequence::createWithList(const std::vector<FiniteTimeAction*>& actions)
{
    auto* sequence = new Sequence();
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
            const double end = total > 0 ? sum / total : 1.0;
            sequence->m_Parts.push_back({RefPtr<FiniteTimeAction>(action), start, end});
            start = end;
        }
    }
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

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_Current = 0;
    m_CurrentStarted = false;
}

void Sequence::stop()
{
    if (m_CurrentStarted && m_Current < m_Parts.size())
        m_Parts[m_Current].action->stop();
    m_CurrentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    Node* target = m_Target;
    while (m_Current < m_Parts.size()) {
        const Part& part = m_Parts[m_Current];
        FiniteTimeAction* action = part.action.get();
        const double start = part.start;
        const double end = part.end;
        if (!m_CurrentStarted) {
            action->startWithTarget(target);
            m_CurrentStarted = true;
        }
        if (t + kTolerance >= end) {
            action->update(1);
            action->stop();
            ++m_Current;
            m_CurrentStarted = false;
            continue;
        }
        double span = end - start;
        action->update(static_cast<float>(span > 0 ? (t - start) / span : 1.0));
        break;
    }
}

} // namespace engine
