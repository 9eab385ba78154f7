#pragma once

#include <string>

namespace activity {

// The device's id: made once from the engine's random source as a version-4 UUID text and
// kept in a file, so it stays the same across restarts. It is the account's credential, so
// only a masked form is ever logged.
class DeviceId {
public:
    // Reads the id from the file, or makes a new one and stores it atomically when the file is
    // missing or does not hold a well-formed id. Gives the id even when it cannot be stored.
    static std::string loadOrCreate(const std::string& path);
    static bool isWellFormed(const std::string& id);
    static std::string make();
};

} // namespace activity
