#pragma once

#include "engine/ActionInstant.h"

#include <functional>

namespace engine {

// Calls a function object with the action's node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);

    const char* getKind() const override { return "CallFuncN"; }
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void(Node*)> m_Function;
};

} // namespace engine
