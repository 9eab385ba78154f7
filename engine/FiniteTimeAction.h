#pragma once

#include "engine/Action.h"

namespace engine {

// An action with a fixed duration (instant actions have 0). clone / reverse give this type.
class FiniteTimeAction : public Action {
public:
    float getDuration() const override { return m_Duration; }
    void setDuration(float duration) { m_Duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;

    float m_Duration = 0;
};

} // namespace engine
