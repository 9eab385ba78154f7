#pragma once

#include "gameserver/ServerModel.h"

#include <string>

namespace gameserver {

// Reads the server's seed (content/server/seed.json) into `seed`. An empty path keeps the
// built-in seed; a file that cannot be read or parsed keeps it too and returns false.
// The seed describes a new player ("player", "heroes", "materials", "consumables") and the world
// around them ("rentals", "friends", "helpers", "friendRequests", "notices", "presents", "events",
// "packageVersion"); offsets are seconds from the server's start.
bool loadSeed(const std::string& path, Seed& seed);

} // namespace gameserver
