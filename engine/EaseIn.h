/*
 * Power-curve easing whose rate is fixed by create(), since no setter exists; clones and reversals
 * carry it over.
 */
#pragma once

#include "engine/ActionEase.h"

namespace engine {

// Ease in: t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* inner, float rate);

    const char* getKind() const override { return "EaseIn"; }
    std::vector<float> getParameters() const override { return {m_Rate}; }
    float getRate() const { return m_Rate; }
    float ease(float t) const override;
    EaseIn* clone() const override { return create(m_Inner->clone(), m_Rate); }
    ActionEase* reverse() const override;

private:
    EaseIn() = default;

    // A rate of 1 leaves t unchanged; create() overwrites it.
    float m_Rate = 1;
};

} // namespace engine
