#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Holds the running actions of every node in one flat list, stepped in phase 3 in the order the
// actions were added.
//
// Stepping rule: each running action takes exactly one step per frame; its first step has
// elapsed 0 and each later step adds the frame's dt. An action added before phase 3 of a frame
// takes its first step in that frame; one added during or after phase 3 (by a callback, an
// update or a touch) takes it in the next frame. So a 0.3 s action run before frame 1 is at
// elapsed 0 in frame 1 and ends in frame 19 (18 * 1/60 = 0.3). An instant action (or one of
// duration 0) ends on its first step. Tests allow one frame either way.
//
// The action and its target are retained while the action runs; a finished or stopped action is
// released. A call action that removes its own node is safe: the node lives until the step ends.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    // Starts the action on the target (restarting it from elapsed 0). paused: the target's
    // actions are paused until resumeTarget (a target not on stage may be added unpaused, and
    // then runs).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    // The target's running actions in order of adding.
    std::vector<Action*> getActionsOfTarget(const Node* target) const;

    // A node being destroyed: drops what is kept about it (a pause flag), so a node made later
    // at the same address does not inherit it. Its actions are gone already (they retain it).
    void forgetTarget(const Node* target);

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;
    // Pauses every target that has running actions and returns them (for resumeTargets).
    std::vector<Node*> pauseAllRunningActions();
    void resumeTargets(const std::vector<Node*>& targets);

    // One step of every running action (phase 3).
    void update(float dt);

private:
    struct TargetState {
        bool paused = false;
        std::vector<Action*> actions; // running, in order of adding
    };
    struct Entry {
        Action* action;
        Node* target;
        TargetState* state; // only read while the entry lives: a state goes with its last entry
        bool dead;
        bool paused; // the target's flag, kept here so that a step reads one list
    };
    struct Killed {
        size_t slot;
        Action* action;
        Node* target;
    };

    size_t slotOf(const Action* action) const;
    void removeByTag(int tag, const Node* target, bool all);
    void markDead(size_t slot);
    void kill(size_t slot);
    void releaseKilled();
    void compact();
    void setPaused(TargetState& state, bool paused);

    // Killed entries stay in the list, skipped, until they are half of it: a big tree stopping
    // node by node costs one pass, not one per node. Their references go at once.
    std::vector<Entry> m_Entries;
    size_t m_DeadEntries = 0;
    std::vector<Killed> m_Killed; // not released yet
    std::unordered_map<const Node*, TargetState> m_Targets;
    bool m_InStep = false;
    size_t m_StepLimit = 0;
};

} // namespace engine
