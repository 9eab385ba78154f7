#pragma once

#include "gameserver/ServerModel.h"

#include <string>

namespace gameserver {

// Reads the server's seed (JSON) into `seed`. An empty path keeps the built-in seed. A file that
// cannot be read or parsed keeps the built-in seed and returns false.
//
// {
//   "versions": {"api": "1", "app": "1.0.0", "package": 1},
//   "user": {"gold": 5000, "gem": 100, "rank": 1, "heroBoxCount": 0, "materialBoxCount": 0,
//            "tutorial": [1, 2], "questsCleared": [1, 2, 3], "materials": {"1": 3}, "consumes": {"1": 2},
//            "bookHeroes": [1], "bookMonsters": {"1001": 2}, "selfPoint": 0, "friendsPoint": 0, "newRental": false},
//   "heroes": [{"heroId": 1, "lv": 1, "exp": 0, "restExp": 0, "weaponId": 1, "armorId": 1}],   // first: own hero
//   "decks": [[0, 1, 2], [-1, -1, -1]],                                   // indices into "heroes"
//   "players": [{"userId": "U900001", "userCode": "900001", "name": "Mira", "rank": 3,
//                "relation": "friend" | "received" | "none",
//                "hero": {"heroId": 5, "lv": 4, "weaponId": 1, "armorId": 1}}],
//   "rentals": [{"heroId": 81, "lv": 5, "weaponId": 1, "armorId": 1, "gem": 50, "hours": 72, "changePattern": 0}],
//   "notices": [{"id": 1, "title": "...", "body": "..."}],
//   "presents": [{"id": "P1", "title": "...", "body": "...", "status": 0, "gem": 0, "mileage": 500,
//                 "consume": [1, 2], "material": [3, 1]}],
//   "events": [{"id": 2, "name": "...", "hours": 48}],
//   "giftCodes": {"WELCOME": {"gem": 50}}
// }
bool loadSeed(const std::string& path, Seed& seed);

} // namespace gameserver
