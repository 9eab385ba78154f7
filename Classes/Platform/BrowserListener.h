#pragma once

#include "Platform/PifPost.h"

namespace pif {

// The external browser was left.
// The destructor is protected and not virtual: nothing deletes through this interface, and
// an object that goes away while its request is pending takes itself out of its slot, so a
// late answer reaches nobody.
class BrowserListener {
public:
    virtual void onBrowserClosed() {}

protected:
    BrowserListener() = default;
    BrowserListener(const BrowserListener&) = default;
    BrowserListener& operator=(const BrowserListener&) = default;
    ~BrowserListener() { PifPost::release(this); }
};

} // namespace pif
