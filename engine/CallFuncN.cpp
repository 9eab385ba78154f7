/*
 * Hands the action's target node to a stored function, called through a local copy because the
 * call may free the action that owns it.
 */
#include "engine/CallFuncN.h"

namespace engine {

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function)
{
    auto* action = new CallFuncN();
    action->m_Function = function;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const
{
    return create(m_Function);
}

void CallFuncN::update(float)
{
    if (m_Function) {
        std::function<void(Node*)> function = m_Function;
        function(m_Target);
    }
}

} // namespace engine
