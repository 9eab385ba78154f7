#pragma once

#include "engine/FiniteTimeAction.h"

namespace engine {

// An action of no duration: its first step runs update(1) and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_Done; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    ActionInstant() = default;

private:
    bool m_Done = false;
};

} // namespace engine
