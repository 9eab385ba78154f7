#pragma once

#include "engine/ActionInterval.h"

namespace engine {

// Turns the node by an angle in degrees (clockwise) over the duration.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);

    const char* getKind() const override { return "RotateBy"; }
    std::vector<float> getParameters() const override { return {m_Degrees}; }
    RotateBy* clone() const override { return create(m_Duration, m_Degrees); }
    RotateBy* reverse() const override { return create(m_Duration, -m_Degrees); }

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_Degrees = 0;
    float m_Start = 0;
};

} // namespace engine
