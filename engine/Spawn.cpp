/*
 * Runs several actions at once on one target, each at its own pace. startWithTarget notes each
 * action's duration and clears its finished flag, and update turns the spawn's 0..1 time into each
 * action's own. The flags keep update and stop from stopping an action twice in one run.
 */
#include "engine/Spawn.h"

#include <algorithm>

namespace engine {

Spawn* Spawn::createWithList(const std::vector<FiniteTimeAction*>& actions)
{
    auto* spawn = new Spawn();
    spawn->m_Parts.reserve(actions.size()); // made now, it lies next to the spawn
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (action) {
            spawn->m_Parts.push_back({RefPtr<FiniteTimeAction>(action)});
            longest = std::max(longest, action->getDuration());
        }
    }
    spawn->initWithDuration(longest);
    spawn->autorelease();
    return spawn;
}

std::vector<Action*> Spawn::getChildren() const
{
    std::vector<Action*> children;
    for (const Part& part : m_Parts)
        children.push_back(part.action.get());
    return children;
}

Spawn* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (const Part& part : m_Parts)
        copies.push_back(part.action->clone());
    return createWithList(copies);
}

Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (const Part& part : m_Parts) {
        FiniteTimeAction* r = part.action->reverse();
        // One action without a reverse leaves the whole spawn without one.
        if (!r)
            return nullptr;
        reversed.push_back(r);
    }
    return createWithList(reversed);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_Started = true;
    for (Part& part : m_Parts) {
        part.duration = part.action->getDuration();
        part.finished = false;
        part.action->startWithTarget(target);
    }
}

void Spawn::stop()
{
    // Before the first start no action is running, so none is stopped.
    for (size_t i = 0; m_Started && i < m_Parts.size(); ++i) {
        if (!m_Parts[i].finished) {
            m_Parts[i].action->stop();
            m_Parts[i].finished = true;
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    if (!m_Started)
        return;
    for (Part& part : m_Parts) {
        if (part.finished)
            continue;
        FiniteTimeAction* action = part.action.get();
        const float d = part.duration;
        // In a spawn of 2 s, an action of 0.5 s at t = 0.1 is at 0.2 / 0.5 = 0.4; one with no
        // duration goes straight to 1.
        float local = d > 0 ? std::min(1.0f, t * m_Duration / d) : 1.0f;
        // Rounding can leave an action just short of its end, so it is set to exactly 1 and
        // finishes.
        if (t >= 1 || local + 1e-6f >= 1)
            local = 1;
        action->update(local);
        if (local >= 1) {
            action->stop();
            part.finished = true;
        }
    }
}

} // namespace engine
