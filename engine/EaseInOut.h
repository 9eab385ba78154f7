#pragma once

#include "engine/ActionEase.h"

namespace engine {

// Ease in, then out, meeting at the middle: rate-th power curves on each half.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);

    const char* getKind() const override { return "EaseInOut"; }
    std::vector<float> getParameters() const override { return {m_rate}; }
    float getRate() const { return m_rate; }
    float ease(float t) const override;
    EaseInOut* clone() const override { return create(m_inner->clone(), m_rate); }
    ActionEase* reverse() const override;

private:
    EaseInOut() = default;

    float m_rate = 1;
};

} // namespace engine
