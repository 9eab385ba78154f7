/*
 * Root-curve easing that keeps the plain rate and inverts it only in ease(), so getRate() returns
 * what create() was given.
 */
#pragma once

#include "engine/ActionEase.h"

namespace engine {

// Ease out: t^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* inner, float rate);

    const char* getKind() const override { return "EaseOut"; }
    std::vector<float> getParameters() const override { return {m_Rate}; }
    float getRate() const { return m_Rate; }
    float ease(float t) const override;
    EaseOut* clone() const override { return create(m_Inner->clone(), m_Rate); }
    ActionEase* reverse() const override;

private:
    EaseOut() = default;

    // A rate of 1 leaves t unchanged.
    float m_Rate = 1;
};

} // namespace engine
