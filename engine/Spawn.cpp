#include "engine/Spawn.h"

#include <algorithm>

namespace engine {

Spawn* Spawn::createWithList(const std::vector<FiniteTimeAction*>& actions)
{
    auto* spawn = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (action) {
            spawn->m_actions.pushBack(action);
            longest = std::max(longest, action->getDuration());
        }
    }
    spawn->initWithDuration(longest);
    spawn->autorelease();
    return spawn;
}

std::vector<Action*> Spawn::getChildren() const
{
    return std::vector<Action*>(m_actions.begin(), m_actions.end());
}

Spawn* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : m_actions) {
        copies.push_back(action->clone());
    }
    return createWithList(copies);
}

Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : m_actions) {
        FiniteTimeAction* r = action->reverse();
        if (!r) {
            return nullptr;
        }
        reversed.push_back(r);
    }
    return createWithList(reversed);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_parts.resize(m_actions.size());
    for (size_t i = 0; i < m_actions.size(); ++i) {
        m_parts[i] = Part{m_actions[i]->getDuration(), false};
        m_actions[i]->startWithTarget(target);
    }
}

void Spawn::stop()
{
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (i < m_parts.size() && !m_parts[i].finished) {
            m_actions[i]->stop();
            m_parts[i].finished = true;
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    for (size_t i = 0; i < m_actions.size() && i < m_parts.size(); ++i) {
        Part& part = m_parts[i];
        if (part.finished) {
            continue;
        }
        FiniteTimeAction* action = m_actions[i];
        const float d = part.duration;
        float local = d > 0 ? std::min(1.0f, t * m_duration / d) : 1.0f;
        if (t >= 1 || local + 1e-6f >= 1) {
            local = 1;
        }
        action->update(local);
        if (local >= 1) {
            action->stop();
            part.finished = true;
        }
    }
}

} // namespace engine
