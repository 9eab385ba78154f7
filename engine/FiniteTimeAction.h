#pragma once

#include "engine/Action.h"

namespace engine {

// An action with a fixed duration (instant actions have 0). clone / reverse give this type.
class FiniteTimeAction : public Action {
public:
    float getDuration() const override { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;

    float m_duration = 0;
};

} // namespace engine
