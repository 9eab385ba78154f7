/*
 * Fixed-power easing with no rate to store, so a clone needs only a clone of the inner action.
 */
#pragma once

#include "engine/ActionEase.h"

namespace engine {

// Quadratic in: t^2.
class EaseQuadraticActionIn : public ActionEase {
public:
    static EaseQuadraticActionIn* create(ActionInterval* inner);

    const char* getKind() const override { return "EaseQuadraticActionIn"; }
    float ease(float t) const override;
    EaseQuadraticActionIn* clone() const override { return create(m_Inner->clone()); }
    ActionEase* reverse() const override;

private:
    // Private, so outside code has to use create().
    EaseQuadraticActionIn() = default;
};

} // namespace engine
