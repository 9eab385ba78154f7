#include "engine/CallFuncN.h"

namespace engine {

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function)
{
    auto* action = new CallFuncN();
    action->m_function = function;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const
{
    return create(m_function);
}

void CallFuncN::update(float)
{
    if (m_function) {
        std::function<void(Node*)> function = m_function;
        function(m_target);
    }
}

} // namespace engine
