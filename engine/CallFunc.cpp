#include "engine/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(const std::function<void()>& function)
{
    auto* action = new CallFunc();
    action->m_function = function;
    action->autorelease();
    return action;
}

CallFunc* CallFunc::clone() const
{
    return create(m_function);
}

void CallFunc::update(float)
{
    if (m_function) {
        // A copy: the call may drop the last reference to this action.
        std::function<void()> function = m_function;
        function();
    }
}

} // namespace engine
