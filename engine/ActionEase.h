#pragma once

#include "engine/ActionInterval.h"
#include "engine/Vector.h"

namespace engine {

// Runs an inner action with its time bent by an easing curve; same duration as the inner one.
// The reverse of an eased action is the reversed inner action under the mirrored curve
// (ease in <-> ease out, back in <-> back out, quadratic in <-> quadratic out): the back and
// quadratic pairs retrace the path exactly, the rate pair as near as a power curve allows.
class ActionEase : public ActionInterval {
public:
    std::vector<Action*> getChildren() const override { return {m_Inner.get()}; }
    ActionInterval* getInnerAction() const { return m_Inner.get(); }
    virtual float ease(float t) const = 0;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    ActionEase() = default;
    bool initWithAction(ActionInterval* inner);

    RefPtr<ActionInterval> m_Inner;
};

} // namespace engine
