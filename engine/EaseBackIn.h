#pragma once

#include "engine/ActionEase.h"

namespace engine {

// Back in: pulls back a little before going (overshoot 1.70158).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* inner);

    const char* getKind() const override { return "EaseBackIn"; }
    float ease(float t) const override;
    EaseBackIn* clone() const override { return create(m_Inner->clone()); }
    ActionEase* reverse() const override;

private:
    EaseBackIn() = default;
};

} // namespace engine
