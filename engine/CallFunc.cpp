#include "engine/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(const std::function<void()>& function)
{
    auto* action = new CallFunc();
    action->m_Function = function;
    action->autorelease();
    return action;
}

CallFunc* CallFunc::clone() const
{
    return create(m_Function);
}

void CallFunc::update(float)
{
    if (m_Function) {
        // A copy: the call may drop the last reference to this action.
        std::function<void()> function = m_Function;
        function();
    }
}

} // namespace engine
