/*
 * Builds the JSON shapes and does the lookups, id making and payments that the route handlers have
 * in common. Item lists pass through itemsOf on the way in and itemArray on the way out, with a
 * map from id to count between them. Gold and counts are kept from leaving the range of int by
 * addClamped.
 */
#include "gameserver/Routes.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace gameserver {

rapidjson::Value heroJson(ResultWriter& out, const Hero& hero, bool withStatus)
{
    rapidjson::Value object(rapidjson::kObjectType);
    out.putText(object, "trnHeroId", hero.trnHeroId);
    if (withStatus)
        out.putNumber(object, "status", hero.status);
    out.putNumber(object, "heroId", hero.heroId);
    out.putNumber(object, "lv", hero.lv);
    out.putNumber(object, "exp", hero.exp);
    out.putNumber(object, "restExp", hero.restExp);
    out.putNumber(object, "weaponId", hero.weaponId);
    out.putNumber(object, "armorId", hero.armorId);
    out.putNumber(object, "gem", hero.gem);
    if (hero.rentalEnd > 0)
        out.putText(object, "rentalEndDate", localDateText(hero.rentalEnd));
    return object;
}

rapidjson::Value itemArray(ResultWriter& out, const std::map<int, int>& items)
{
    rapidjson::Value array(rapidjson::kArrayType);
    for (const auto& [id, count] : items) {
        rapidjson::Value entry(rapidjson::kObjectType);
        out.putNumber(entry, "itemId", id);
        out.putNumber(entry, "itemCount", count);
        out.push(array, std::move(entry));
    }
    return array;
}

// Entries with the same id are added up: counts 2 and 3 for id 7 give 5. Ids or counts below 1 are
// dropped, and anything but an array gives an empty map.
std::map<int, int> itemsOf(const rapidjson::Value& array)
{
    std::map<int, int> items;
    if (!array.IsArray())
        return items;
    for (const auto& entry : array.GetArray()) {
        const auto id = static_cast<int>(numberOf(entry, "itemId"));
        const auto count = std::clamp<int64_t>(numberOf(entry, "itemCount"), 0, INT_MAX);
        if (id > 0 && count > 0)
            addClamped(items[id], count);
    }
    return items;
}

void addClamped(int& value, int64_t amount)
{
    // Both operands are clamped first, so the sum itself cannot overflow.
    const int64_t sum = static_cast<int64_t>(value) + std::clamp<int64_t>(amount, INT_MIN, INT_MAX);
    value = static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX));
}

// The pointer goes into user.heroes, so adding or erasing heroes can invalidate it.
Hero* findHero(User& user, const std::string& trnHeroId)
{
    for (auto& hero : user.heroes)
        if (hero.trnHeroId == trnHeroId)
            return &hero;
    return nullptr;
}

const Player* findPlayer(const ServerWorld& world, const std::string& userId)
{
    for (const auto& player : world.seed.players)
        if (player.userId == userId)
            return &player;
    return nullptr;
}

// Pads to at least six digits: prefix "GC" and counter 7 give "GC000007". Each call advances the
// world's counter.
std::string newId(ServerWorld& world, const char* prefix)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%06d", prefix, world.nextId++);
    return text;
}

// Checks both amounts before taking either, so a failed payment costs nothing. The casts cannot
// lose digits, as both amounts are at most an int balance.
bool spend(RouteContext& c, int64_t gold, int64_t gem)
{
    if (gold < 0 || gem < 0 || gold > c.user->mileage || gem > c.user->gem) {
        c.fail("not enough gold or gems");
        return false;
    }
    c.user->mileage -= static_cast<int>(gold);
    c.user->gem -= static_cast<int>(gem);
    return true;
}

} // namespace gameserver
