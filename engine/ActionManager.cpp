/*
 * Steps the running actions from a flat list, while a map from node to its actions serves lookups,
 * tags and pausing. Adding an action retains it and its target, and notes its slot in the action
 * itself. Removal has two stages: the entry is marked dead and leaves the map at once, and
 * releaseKilled() drops the references when no step is running. Dead entries keep their place, so
 * slots stay valid during a step; compact() renumbers the living ones later.
 */
#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

namespace {
constexpr uint32_t kNoSlot = UINT32_MAX;
constexpr size_t kFewDeadEntries = 32;
constexpr size_t kPrefetchAhead = 4;
} // namespace

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

size_t ActionManager::slotOf(const Action* action) const
{
    // The slot is the action's own note; it holds only if this list agrees (an action copied
    // or run by another manager carries a stale one).
    const size_t slot = action->m_ManagerSlot;
    if (slot < m_Entries.size() && m_Entries[slot].action == action && !m_Entries[slot].dead)
        return slot;
    return kNoSlot;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target)
        return;
    if (slotOf(action) != kNoSlot)
        return; // an action runs on one target at a time
    // A target already known keeps its own pause flag, and the argument counts only for a new one.
    // An action added to a node paused earlier therefore waits, even with paused false.
    auto [it, inserted] = m_Targets.try_emplace(target);
    if (inserted)
        it->second.paused = paused;
    it->second.actions.push_back(action);
    action->retain();
    target->retain();
    action->m_ManagerSlot = static_cast<uint32_t>(m_Entries.size());
    // The entry keeps a pointer into the map. Elements of an unordered_map do not move on a
    // rehash, so it holds until that target is erased.
    m_Entries.push_back({action, target, &it->second, false, it->second.paused});
    // Started last, when list, map and slot agree, so a start that adds or removes actions finds
    // them complete.
    action->startWithTarget(target);
}

// Touches only the flat list; the caller must take the action out of its target's list. The
// pointers are copied because the references outlive the entry's place in the list.
void ActionManager::markDead(size_t slot)
{
    Entry& entry = m_Entries[slot];
    entry.dead = true;
    entry.action->m_ManagerSlot = kNoSlot;
    ++m_DeadEntries;
    m_Killed.push_back({slot, entry.action, entry.target});
}

void ActionManager::kill(size_t slot)
{
    Entry& entry = m_Entries[slot];
    if (entry.dead)
        return;
    std::vector<Action*>& actions = entry.state->actions;
    actions.erase(std::find(actions.begin(), actions.end(), entry.action));
    // A paused target stays in the map without actions, so that its flag also applies to actions
    // added later. resumeTarget() or forgetTarget() drops it.
    if (actions.empty() && !entry.state->paused)
        m_Targets.erase(entry.target);
    markDead(slot);
}

void ActionManager::releaseKilled()
{
    // During a step the action being run may be the one killed, and releasing it could destroy it
    // inside its own step(). update() calls this again at the end.
    if (m_InStep)
        return;
    if (!m_Killed.empty()) {
        // Releasing may destroy nodes whose destructors stop other actions: take the list out
        // first (a nested call takes a fresh one). They go in the order they were added.
        std::vector<Killed> killed;
        killed.swap(m_Killed);
        std::stable_sort(killed.begin(), killed.end(),
                         [](const Killed& a, const Killed& b) { return a.slot < b.slot; });
        for (const Killed& entry : killed) {
            entry.action->release();
            entry.target->release();
        }
        // Swapped back only if nothing new is waiting; otherwise those kills would land in a local
        // list and never be released.
        if (m_Killed.empty()) {
            killed.clear();
            m_Killed.swap(killed); // keeps the capacity
        }
    }
    // Both conditions must hold: 40 dead of 70 entries compact, 40 of 100 do not, and neither do
    // 20 of 20.
    if (m_DeadEntries > kFewDeadEntries && m_DeadEntries * 2 > m_Entries.size())
        compact();
}

// Moves the living entries to the front in their old order and rewrites their slots. Must not run
// during a step, which walks by slot; the early return in releaseKilled() ensures that.
void ActionManager::compact()
{
    size_t kept = 0;
    for (const Entry& entry : m_Entries) {
        if (entry.dead)
            continue;
        entry.action->m_ManagerSlot = static_cast<uint32_t>(kept);
        m_Entries[kept++] = entry;
    }
    m_Entries.resize(kept);
    m_DeadEntries = 0;
}

void ActionManager::removeAction(Action* action)
{
    if (!action)
        return;
    if (const size_t slot = slotOf(action); slot != kNoSlot)
        kill(slot);
    releaseKilled();
}

void ActionManager::removeByTag(int tag, const Node* target, bool all)
{
    auto it = m_Targets.find(target);
    if (it == m_Targets.end())
        return;
    // Collected first, because kill() erases from the very list this loop walks and may erase the
    // target too.
    std::vector<Action*> tagged;
    for (Action* action : it->second.actions) {
        if (action->getTag() == tag) {
            tagged.push_back(action);
            if (!all)
                break;
        }
    }
    for (Action* action : tagged)
        kill(action->m_ManagerSlot);
    releaseKilled();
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
    if (it == m_Targets.end() || it->second.actions.empty())
        return; // most nodes run nothing: keep cleanup of big trees cheap
    // Marks the whole list and drops it in one go, where kill() would search and erase once per
    // action.
    for (Action* action : it->second.actions)
        markDead(action->m_ManagerSlot);
    if (it->second.paused)
        it->second.actions.clear();
    else
        m_Targets.erase(it);
    releaseKilled();
}

void ActionManager::removeAllActions()
{
    for (size_t slot = 0; slot < m_Entries.size(); ++slot)
        if (!m_Entries[slot].dead)
            markDead(slot);
    // Pause flags go too, including those of targets without actions.
    m_Targets.clear();
    releaseKilled();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    auto it = m_Targets.find(target);
    if (it == m_Targets.end())
        return nullptr;
    // If several actions share the tag, the one added first is returned.
    for (Action* action : it->second.actions)
        if (action->getTag() == tag)
            return action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    auto it = m_Targets.find(target);
    return it == m_Targets.end() ? 0 : it->second.actions.size();
}

size_t ActionManager::getNumberOfRunningActions() const
{
    return m_Entries.size() - m_DeadEntries;
}

std::vector<Action*> ActionManager::getActionsOfTarget(const Node* target) const
{
    auto it = m_Targets.find(target);
    return it == m_Targets.end() ? std::vector<Action*>() : it->second.actions;
}

void ActionManager::forgetTarget(const Node* target)
{
    auto it = m_Targets.find(target);
    // A state with actions must stay, since their entries point to it.
    if (it != m_Targets.end() && it->second.actions.empty())
        m_Targets.erase(it);
}

void ActionManager::setPaused(TargetState& state, bool paused)
{
    state.paused = paused;
    for (Action* action : state.actions)
        m_Entries[action->m_ManagerSlot].paused = paused;
}

void ActionManager::pauseTarget(const Node* target)
{
    // Creates a state if the node has none, so a pause set before the first action is remembered.
    setPaused(m_Targets[target], true);
}

void ActionManager::resumeTarget(const Node* target)
{
    auto it = m_Targets.find(target);
    if (it == m_Targets.end())
        return;
    setPaused(it->second, false);
    if (it->second.actions.empty())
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
        // Targets already paused are left out of the result, so resumeTargets() does not wake what
        // someone else had paused.
        if (!state.actions.empty() && !state.paused) {
            setPaused(state, true);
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
    for (size_t slot = 0; slot < m_StepLimit; ++slot) {
        // Each action lies elsewhere in memory: ask for one a few slots ahead while this one runs.
        if (slot + kPrefetchAhead < m_StepLimit)
            __builtin_prefetch(m_Entries[slot + kPrefetchAhead].action);
        // The flags are read when the slot's turn comes, so a kill or pause made by an earlier
        // action takes effect in the same step.
        if (m_Entries[slot].dead || m_Entries[slot].paused)
            continue;
        Action* action = m_Entries[slot].action;
        action->step(dt);
        // The step may have stopped this action (its node removed) or added others (the vector
        // may have moved): look the entry up again by slot.
        if (!m_Entries[slot].dead && action->isDone()) {
            // Only an action that ends by itself gets stop() here; the remove methods take one out
            // without calling it.
            action->stop();
            kill(slot);
        }
    }
    // Cleared before the release, which would otherwise return at once and leave the killed
    // actions retained.
    m_InStep = false;
    releaseKilled();
}

} // namespace engine
