#include "engine/Sequence.h"

namespace engine {

namespace {
constexpr double kTolerance = 1e-6;
}

Sequence* Sequence::createWithList(const std::vector<FiniteTimeAction*>& actions)
{
    auto* sequence = new Sequence();
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        if (action) {
            total += action->getDuration();
        }
    }
    sequence->initWithDuration(static_cast<float>(total));
    double sum = 0;
    double start = 0;
    for (FiniteTimeAction* action : actions) {
        if (action) {
            sum += action->getDuration();
            const double end = total > 0 ? sum / total : 1.0;
            sequence->m_parts.push_back({RefPtr<FiniteTimeAction>(action), start, end});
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
    for (const Part& part : m_parts) {
        children.push_back(part.action.get());
    }
    return children;
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (const Part& part : m_parts) {
        copies.push_back(part.action->clone());
    }
    return createWithList(copies);
}

Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (size_t i = m_parts.size(); i-- > 0;) {
        FiniteTimeAction* action = m_parts[i].action->reverse();
        if (!action) {
            return nullptr;
        }
        reversed.push_back(action);
    }
    return createWithList(reversed);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop()
{
    if (m_currentStarted && m_current < m_parts.size()) {
        m_parts[m_current].action->stop();
    }
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    Node* target = m_target;
    while (m_current < m_parts.size()) {
        const Part& part = m_parts[m_current];
        FiniteTimeAction* action = part.action.get();
        const double start = part.start;
        const double end = part.end;
        if (!m_currentStarted) {
            action->startWithTarget(target);
            m_currentStarted = true;
        }
        if (t + kTolerance >= end) {
            action->update(1);
            action->stop();
            ++m_current;
            m_currentStarted = false;
            continue;
        }
        double span = end - start;
        action->update(static_cast<float>(span > 0 ? (t - start) / span : 1.0));
        break;
    }
}

} // namespace engine
