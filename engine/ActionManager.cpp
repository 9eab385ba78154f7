#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target)
        return;
    for (const Entry& entry : m_Entries)
        if (entry.action == action && !entry.dead)
            return; // an action runs on one target at a time
    auto [it, inserted] = m_Targets.try_emplace(target);
    if (inserted)
        it->second.paused = paused;
    ++it->second.running;
    action->retain();
    target->retain();
    m_Entries.push_back({action, target, &it->second, false});
    action->startWithTarget(target);
}

void ActionManager::kill(size_t index)
{
    Entry& entry = m_Entries[index];
    if (entry.dead)
        return;
    entry.dead = true;
    auto it = m_Targets.find(entry.target);
    if (it != m_Targets.end() && --it->second.running == 0 && !it->second.paused)
        m_Targets.erase(it);
    m_NeedsCompact = true;
}

void ActionManager::compact()
{
    if (!m_NeedsCompact || m_InStep)
        return;
    m_NeedsCompact = false;
    // Releasing may destroy nodes whose destructors stop other actions: take the dead entries
    // out first, release after. The list for them is kept from one compaction to the next (a
    // nested one, from such a destructor, takes a fresh one).
    thread_local std::vector<Entry> spare;
    std::vector<Entry> dead = std::move(spare);
    dead.clear();
    size_t kept = 0;
    for (Entry& entry : m_Entries)
        if (entry.dead)
            dead.push_back(entry);
        else
            m_Entries[kept++] = entry;
    m_Entries.resize(kept);
    for (Entry& entry : dead) {
        entry.action->release();
        entry.target->release();
    }
    if (dead.capacity() > spare.capacity())
        spare = std::move(dead);
}

void ActionManager::removeAction(Action* action)
{
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].action == action && !m_Entries[i].dead) {
            kill(i);
            break;
        }
    }
    compact();
}

void ActionManager::removeByTag(int tag, const Node* target, bool all)
{
    if (!m_Targets.count(target))
        return;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const Entry& entry = m_Entries[i];
        if (!entry.dead && entry.target == target && entry.action->getTag() == tag) {
            kill(i);
            if (!all)
                break;
        }
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target)
{
    removeByTag(tag, target, false);
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target)
{
    removeByTag(tag, target, true);
}

void ActionManager::removeAllActionsFromTarget(const Node* target)
{
    auto it = m_Targets.find(target);
    if (it == m_Targets.end() || it->second.running == 0)
        return; // most nodes run nothing: keep cleanup of big trees cheap
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].dead && m_Entries[i].target == target)
            kill(i);
    compact();
}

void ActionManager::removeAllActions()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        kill(i);
    m_Targets.clear();
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    for (const Entry& entry : m_Entries)
        if (!entry.dead && entry.target == target && entry.action->getTag() == tag)
            return entry.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    auto it = m_Targets.find(target);
    return it == m_Targets.end() ? 0 : it->second.running;
}

size_t ActionManager::getNumberOfRunningActions() const
{
    size_t count = 0;
    for (const Entry& entry : m_Entries)
        count += entry.dead ? 0 : 1;
    return count;
}

std::vector<Action*> ActionManager::getActionsOfTarget(const Node* target) const
{
    std::vector<Action*> actions;
    for (const Entry& entry : m_Entries)
        if (!entry.dead && entry.target == target)
            actions.push_back(entry.action);
    return actions;
}

void ActionManager::forgetTarget(const Node* target)
{
    auto it = m_Targets.find(target);
    if (it != m_Targets.end() && it->second.running == 0)
        m_Targets.erase(it);
}

void ActionManager::pauseTarget(const Node* target)
{
    m_Targets[target].paused = true;
}

void ActionManager::resumeTarget(const Node* target)
{
    auto it = m_Targets.find(target);
    if (it == m_Targets.end())
        return;
    it->second.paused = false;
    if (it->second.running == 0)
        m_Targets.erase(it);
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    auto it = m_Targets.find(target);
    return it != m_Targets.end() && it->second.paused;
}

std::vector<Node*> ActionManager::pauseAllRunningActions()
{
    std::vector<Node*> paused;
    for (auto& [target, state] : m_Targets) {
        if (state.running > 0 && !state.paused) {
            state.paused = true;
            paused.push_back(const_cast<Node*>(target));
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const std::vector<Node*>& targets)
{
    for (Node* target : targets)
        resumeTarget(target);
}

void ActionManager::update(float dt)
{
    if (m_InStep)
        return;
    m_InStep = true;
    m_StepLimit = m_Entries.size(); // actions added during the step start next frame
    for (size_t i = 0; i < m_StepLimit; ++i) {
        if (m_Entries[i].dead)
            continue;
        Action* action = m_Entries[i].action;
        if (m_Entries[i].state->paused)
            continue;
        action->step(dt);
        // The step may have stopped this action (its node removed) or added others (the vector
        // may have moved): look the entry up again by index.
        if (!m_Entries[i].dead && action->isDone()) {
            action->stop();
            kill(i);
        }
    }
    m_InStep = false;
    compact();
}

} // namespace engine
