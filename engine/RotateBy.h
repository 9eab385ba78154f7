#pragma once

#include "engine/ActionInterval.h"

namespace engine {

// Turns the node by an angle in degrees (clockwise) over the duration.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);

    const char* getKind() const override { return "RotateBy"; }
    std::vector<float> getParameters() const override { return {m_degrees}; }
    RotateBy* clone() const override { return create(m_duration, m_degrees); }
    RotateBy* reverse() const override { return create(m_duration, -m_degrees); }

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_degrees = 0;
    float m_start = 0;
};

} // namespace engine
