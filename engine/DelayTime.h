#pragma once

#include "engine/ActionInterval.h"

namespace engine {

// Waits its duration and does nothing else.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    const char* getKind() const override { return "DelayTime"; }
    DelayTime* clone() const override { return create(m_Duration); }
    DelayTime* reverse() const override { return create(m_Duration); }
};

} // namespace engine
