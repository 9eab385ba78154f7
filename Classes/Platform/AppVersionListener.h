#pragma once

#include "Platform/PifPost.h"

#include <string>

namespace pif {

// A newer application version was reported.
// The destructor is protected and not virtual: nothing deletes through this interface, and
// an object that goes away while its request is pending takes itself out of its slot, so a
// late answer reaches nobody.
class AppVersionListener {
public:
    virtual void onAppVersion(std::string /*version*/) {}

protected:
    AppVersionListener() = default;
    AppVersionListener(const AppVersionListener&) = default;
    AppVersionListener& operator=(const AppVersionListener&) = default;
    ~AppVersionListener() { PifPost::release(this); }
};

} // namespace pif
