#pragma once

#include "gameserver/JsonIo.h"
#include "gameserver/ServerMaster.h"
#include "gameserver/ServerModel.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace gameserver {

struct ServerWorld {
    // Log-ins beyond this many end the oldest token's session.
    static constexpr size_t kMaxTokens = 1024;
    // What the players may store: devices in all, and texts per device and in all (device ids,
    // names, mail addresses and save texts; a longer text is refused, never cut).
    static constexpr size_t kMaxDevices = 10000;
    static constexpr size_t kMaxIdBytes = 128;
    static constexpr size_t kMaxNameBytes = 512; // a name arrives URL-encoded: three bytes a byte
    static constexpr size_t kMaxMailBytes = 512;
    static constexpr size_t kMaxSaveTextBytes = 256 * 1024;
    static constexpr size_t kMaxStoredTextBytes = 64u << 20;

    Seed seed;
    std::map<std::string, User> users;         // by device id
    std::map<std::string, std::string> tokens; // token -> device id
    std::deque<std::string> tokenOrder;        // the tokens, oldest first
    int nextId = 1;
    int64_t startedAt = 0;
    // New devices register as players who have finished the tutorial (seedFinishedTutorial).
    bool finishedTutorial = false;
    // New devices register with a weak party (seedWeakParty).
    bool weakParty = false;
    // The master data the priced routes compute their figures from (none: they refuse).
    ServerMaster master;
    // New devices register with this much gold (0: the seed's).
    int generousGold = 0;
};

// Makes the user a player who went through the whole tutorial: an own hero, the two rental heroes
// the tutorial hands out kept for good, a first deck of the three, the three tutorial quests
// cleared and tutorial steps 1 to 10 done.
void seedFinishedTutorial(ServerWorld& world, User& user);
// Brings every hero of the user down to level 1 with no experience: a party that loses the
// quests after the tutorial's.
void seedWeakParty(User& user);

// One request being answered. A handler writes into `results`, or sets `failure` to answer
// with a status other than "OK".
struct RouteContext {
    ServerWorld& world;
    int64_t now;
    const rapidjson::Value& body; // the request's JSON object (Null when there was none)
    User* user;                   // the token's user, for routes that need one
    ResultWriter& out;
    rapidjson::Value& results;
    std::string failure;

    void fail(const std::string& why) { failure = why; }
};

using RouteHandler = void (*)(RouteContext&);

struct Route {
    const char* path;
    RouteHandler handler;
    bool needsUser;
};

const std::vector<Route>& accountRoutes();
const std::vector<Route>& partyRoutes();
const std::vector<Route>& shopRoutes();  // the blacksmith and the shop
const std::vector<Route>& otherRoutes(); // the other menu: gift codes

// Shared by the handlers.
rapidjson::Value heroJson(ResultWriter& out, const Hero& hero, bool withStatus);
rapidjson::Value itemArray(ResultWriter& out, const std::map<int, int>& items);
std::map<int, int> itemsOf(const rapidjson::Value& array); // [{"itemId","itemCount"}] -> map
// value + amount, kept within 0 and the largest int: client-sent amounts never overflow a count.
void addClamped(int& value, int64_t amount);
// Takes the gold and gems from the user; fails (nothing taken) on a negative amount or too little.
bool spend(RouteContext& c, int64_t gold, int64_t gem);
Hero* findHero(User& user, const std::string& trnHeroId);
const Player* findPlayer(const ServerWorld& world, const std::string& userId);
std::string newId(ServerWorld& world, const char* prefix);

} // namespace gameserver
