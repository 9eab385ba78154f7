#pragma once

// What the kept charge logs and the kept quest report share: the save document written at once
// when something is kept, and one frame of sending the oldest kept request. It leaves the list
// when the server accepted it, or refused it (a status other than "OK": sent again it would be
// refused again and block every later start); a failed transfer keeps it for the next try.

#include "System/NetStep.h"

#include <cstddef>
#include <functional>

class KeptDelivery {
public:
    // Writes the save document now; when it cannot, the save flag stays set for the next save.
    static bool saveNow(const char* what);

    // count: how many are kept; send: sends the first (true when sent); dropFirst: takes it out
    // of the list, once answered.
    static NetOutcome step(NetStep& request, const std::function<size_t()>& count, const std::function<bool()>& send,
                        const std::function<void()>& dropFirst, const char* what);
};
