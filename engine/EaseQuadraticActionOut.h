/*
 * Parameterless easing that starts fast and slows to the end; getKind() and the inner action are
 * enough to describe it.
 */
#pragma once

#include "engine/ActionEase.h"

namespace engine {

// Quadratic out: 1 - (1 - t)^2 (not ease out with rate 2).
class EaseQuadraticActionOut : public ActionEase {
public:
    static EaseQuadraticActionOut* create(ActionInterval* inner);

    const char* getKind() const override { return "EaseQuadraticActionOut"; }
    float ease(float t) const override;
    EaseQuadraticActionOut* clone() const override { return create(m_Inner->clone()); }
    ActionEase* reverse() const override;

private:
    // Private, so outside code has to use create().
    EaseQuadraticActionOut() = default;
};

} // namespace engine
