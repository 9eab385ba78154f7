#pragma once

#include "Platform/PifPost.h"

namespace pif {

// Placeholder interface of the settings view: the activity never answers it.
// The destructor is protected and not virtual: nothing deletes through this interface, and
// an object that goes away while its request is pending takes itself out of its slot, so a
// late answer reaches nobody.
class SettingListener {
protected:
    SettingListener() = default;
    SettingListener(const SettingListener&) = default;
    SettingListener& operator=(const SettingListener&) = default;
    ~SettingListener() { PifPost::release(this); }
};

} // namespace pif
