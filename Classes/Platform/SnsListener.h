#pragma once

#include "Platform/PifPost.h"
#include "Platform/PifTypes.h"

namespace pif {

// SNS answers: the result of a post, and the log-in state after a log-in or log-out.
// The destructor is protected and not virtual: nothing deletes through this interface, and
// an object that goes away while its request is pending takes itself out of its slot, so a
// late answer reaches nobody.
class SnsListener {
public:
    virtual void onSnsResult(ESnsRespons /*respons*/) {}
    virtual void onSnsLogin(bool /*loggedIn*/) {}

protected:
    SnsListener() = default;
    SnsListener(const SnsListener&) = default;
    SnsListener& operator=(const SnsListener&) = default;
    ~SnsListener() { PifPost::release(this); }
};

} // namespace pif
