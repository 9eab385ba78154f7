#pragma once

// The local game server's copy of one player, read under the server's lock.

#include "gameserver/GameServer.h"

#include <map>
#include <string>

namespace testing_support {

inline gameserver::User serverUserOf(gameserver::GameServer& server, const std::string& uuid)
{
    gameserver::User copy;
    server.withState(
        [&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) { copy = users.at(uuid); });
    return copy;
}

} // namespace testing_support
