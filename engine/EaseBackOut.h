#pragma once

#include "engine/ActionEase.h"

namespace engine {

// Back out: overshoots the end a little and settles (overshoot 1.70158).
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);

    const char* getKind() const override { return "EaseBackOut"; }
    float ease(float t) const override;
    EaseBackOut* clone() const override { return create(m_Inner->clone()); }
    ActionEase* reverse() const override;

private:
    EaseBackOut() = default;
};

} // namespace engine
