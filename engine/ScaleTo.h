#pragma once

#include "engine/ActionInterval.h"

namespace engine {

// Scales the node to a scale over the duration.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    const char* getKind() const override { return "ScaleTo"; }
    std::vector<float> getParameters() const override { return {m_endScaleX, m_endScaleY}; }
    ScaleTo* clone() const override { return create(m_duration, m_endScaleX, m_endScaleY); }

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    void initScale(float duration, float scaleX, float scaleY);

    float m_endScaleX = 1;
    float m_endScaleY = 1;
    float m_startScaleX = 1;
    float m_startScaleY = 1;
    float m_deltaX = 0;
    float m_deltaY = 0;
};

} // namespace engine
