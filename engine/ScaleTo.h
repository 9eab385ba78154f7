/*
 * Declares a scale animation whose start scale and deltas are protected, so that a subclass can
 * recompute the deltas and reuse update.
 */
#pragma once

#include "engine/ActionInterval.h"

namespace engine {

// Scales the node to a scale over the duration.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    const char* getKind() const override { return "ScaleTo"; }
    std::vector<float> getParameters() const override { return {m_EndScaleX, m_EndScaleY}; }
    ScaleTo* clone() const override { return create(m_Duration, m_EndScaleX, m_EndScaleY); }

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    void initScale(float duration, float scaleX, float scaleY);

    // Set by initScale and passed on by clone; the start scales and deltas come from
    // startWithTarget, so a clone begins with their defaults.
    float m_EndScaleX = 1;
    float m_EndScaleY = 1;
    float m_StartScaleX = 1;
    float m_StartScaleY = 1;
    float m_DeltaX = 0;
    float m_DeltaY = 0;
};

} // namespace engine
