#pragma once

#include "engine/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Node;

// Base of every action. The action manager calls startWithTarget when the action starts, then
// step(dt) once per frame until isDone(), then stop(). See ActionManager for the frame rule.
//
// Every action can be inspected: its kind (the class name), duration, parameters and children,
// and describe() prints the whole tree, e.g. "Sequence(0.5)[MoveBy(0.3; 10,0) CallFunc(0)]".
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual const char* getKind() const = 0;
    virtual float getDuration() const { return 0; }
    virtual std::vector<float> getParameters() const { return {}; }
    virtual std::vector<Action*> getChildren() const { return {}; }
    std::string describe() const;

    // A fresh copy that has not started.
    virtual Action* clone() const = 0;
    // The action that undoes this one, or null when it has none (move to, scale to, call ...).
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    // t runs from 0 to 1 over the action's duration.
    virtual void update(float t);
    virtual bool isDone() const = 0;

    Node* getTarget() const { return m_Target; }
    Node* getOriginalTarget() const { return m_OriginalTarget; }
    int getTag() const { return m_Tag; }
    void setTag(int tag) { m_Tag = tag; }
    // Seconds since the first step (0 for instant actions).
    virtual float getElapsed() const { return 0; }

protected:
    Action() = default;

private:
    friend class ActionManager;
    // Where the action manager keeps the action while it runs (first, so it fills the gap
    // after the reference count).
    uint32_t m_ManagerSlot = UINT32_MAX;

protected:
    Node* m_Target = nullptr;
    Node* m_OriginalTarget = nullptr;

private:
    int m_Tag = INVALID_TAG;
};

} // namespace engine
