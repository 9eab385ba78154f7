#pragma once

#include "Platform/PifPost.h"

namespace pif {

// Answer of the advertising popup.
// The destructor is protected and not virtual: nothing deletes through this interface, and
// an object that goes away while its request is pending takes itself out of its slot, so a
// late answer reaches nobody.
class GameFeatListener {
public:
    virtual void onGameFeatPopupResult(bool /*shown*/) {}

protected:
    GameFeatListener() = default;
    GameFeatListener(const GameFeatListener&) = default;
    GameFeatListener& operator=(const GameFeatListener&) = default;
    ~GameFeatListener() { PifPost::release(this); }
};

} // namespace pif
