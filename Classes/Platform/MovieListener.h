#pragma once

#include "Platform/PifPost.h"

namespace pif {

// End of a full-screen movie.
// The destructor is protected and not virtual: nothing deletes through this interface, and
// an object that goes away while its request is pending takes itself out of its slot, so a
// late answer reaches nobody.
class MovieListener {
public:
    virtual void onFinish() {}

protected:
    MovieListener() = default;
    MovieListener(const MovieListener&) = default;
    MovieListener& operator=(const MovieListener&) = default;
    ~MovieListener() { PifPost::release(this); }
};

} // namespace pif
