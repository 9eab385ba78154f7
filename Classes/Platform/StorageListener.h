#pragma once

#include "Platform/PifPost.h"

namespace pif {

// Placeholder interface of the file storage: the activity never answers it.
// The destructor is protected and not virtual: nothing deletes through this interface, and
// an object that goes away while its request is pending takes itself out of its slot, so a
// late answer reaches nobody.
class StorageListener {
protected:
    StorageListener() = default;
    StorageListener(const StorageListener&) = default;
    StorageListener& operator=(const StorageListener&) = default;
    ~StorageListener() { PifPost::release(this); }
};

} // namespace pif
