#pragma once

#include "Platform/PifPost.h"

namespace pif {

// Placeholder interface of the system dialog: the activity never answers it.
// The destructor is protected and not virtual: nothing deletes through this interface, and
// an object that goes away while its request is pending takes itself out of its slot, so a
// late answer reaches nobody.
class SystemDialogListener {
protected:
    SystemDialogListener() = default;
    SystemDialogListener(const SystemDialogListener&) = default;
    SystemDialogListener& operator=(const SystemDialogListener&) = default;
    ~SystemDialogListener() { PifPost::release(this); }
};

} // namespace pif
