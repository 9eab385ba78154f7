#pragma once

#include "engine/ActionInstant.h"

#include <functional>

namespace engine {

// Calls a function object on its step. The node may remove itself from inside the call.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);

    const char* getKind() const override { return "CallFunc"; }
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void()> m_Function;
};

} // namespace engine
