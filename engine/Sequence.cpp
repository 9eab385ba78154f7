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
            sequence->m_actions.pushBack(action);
            total += action->getDuration();
        }
    }
    sequence->initWithDuration(static_cast<float>(total));
    double sum = 0;
    for (FiniteTimeAction* action : sequence->m_actions) {
        sum += action->getDuration();
        sequence->m_ends.push_back(total > 0 ? sum / total : 1.0);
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
    return std::vector<Action*>(m_actions.begin(), m_actions.end());
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : m_actions) {
        copies.push_back(action->clone());
    }
    return createWithList(copies);
}

Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (size_t i = m_actions.size(); i-- > 0;) {
        FiniteTimeAction* action = m_actions[i]->reverse();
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
    if (m_currentStarted && m_current < m_actions.size()) {
        m_actions[m_current]->stop();
    }
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    Node* target = m_target;
    while (m_current < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_current];
        double start = m_current == 0 ? 0.0 : m_ends[m_current - 1];
        double end = m_ends[m_current];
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
