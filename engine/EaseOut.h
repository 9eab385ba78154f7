#pragma once

#include "engine/ActionEase.h"

namespace engine {

// Ease out: t^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* inner, float rate);

    const char* getKind() const override { return "EaseOut"; }
    std::vector<float> getParameters() const override { return {m_rate}; }
    float getRate() const { return m_rate; }
    float ease(float t) const override;
    EaseOut* clone() const override { return create(m_inner->clone(), m_rate); }
    ActionEase* reverse() const override;

private:
    EaseOut() = default;

    float m_rate = 1;
};

} // namespace engine
