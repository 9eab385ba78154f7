#pragma once

#include "engine/ActionEase.h"

namespace engine {

// Ease in, then out, meeting at the middle: rate-th power curves on each half.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);

    const char* getKind() const override { return "EaseInOut"; }
    std::vector<float> getParameters() const override { return {m_Rate}; }
    float getRate() const { return m_Rate; }
    float ease(float t) const override;
    EaseInOut* clone() const override { return create(m_Inner->clone(), m_Rate); }
    ActionEase* reverse() const override;

private:
    EaseInOut() = default;

    float m_Rate = 1;
};

} // namespace engine
