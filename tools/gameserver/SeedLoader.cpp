/*
 * Builds a Seed in two layers: a small playable default first, then whatever the JSON document
 * gives on top of it. Because the default goes in before the document is opened, every early
 * return leaves a complete seed behind. Most sections replace their default only when the document
 * has them in the right shape, while the player's item counts and the friend, helper and request
 * lists are rebuilt from the document even when it lacks them. Reading is lenient throughout:
 * absent keys turn into fallbacks or empty values, and only an unreadable or unparsable document,
 * or one whose root is no object, is reported as a failure.
 */
#include "gameserver/SeedLoader.h"

#include "gameserver/JsonIo.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

namespace gameserver {
namespace {

// The fallback covers a missing key and a value that is no object. A key that is present goes
// through numberOf, whatever it holds, so the fallback plays no part then.
int intOf(const rapidjson::Value& object, const char* key, int fallback = 0)
{
    // The object test has to come first: RapidJSON asserts when HasMember is called on any other
    // kind of value.
    if (!object.IsObject() || !object.HasMember(key))
        return fallback;
    return static_cast<int>(numberOf(object[key]));
}

// Looks a key up without copying and without failing, so lookups can be nested and the result
// asked for IsArray or IsObject directly. The reference points into the document and is good only
// as long as the document lives.
const rapidjson::Value& member(const rapidjson::Value& object, const char* key)
{
    // Static because a reference to it is returned; a local value would be gone by the time the
    // caller looked at it.
    static const rapidjson::Value null;
    if (!object.IsObject())
        return null;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? null : found->value;
}

// Accepts any value: for null or another non-object each field takes its fallback, which builtIn
// uses to get blank heroes. The trnHeroId and rentalEnd stay at their defaults, so a caller that
// needs an id sets it afterwards.
Hero heroOf(const rapidjson::Value& value)
{
    Hero hero;
    hero.heroId = intOf(value, "heroId");
    hero.lv = intOf(value, "lv", 1);
    hero.exp = intOf(value, "exp");
    hero.restExp = intOf(value, "restExp");
    hero.weaponId = intOf(value, "weaponId");
    hero.armorId = intOf(value, "armorId");
    hero.gem = intOf(value, "gem");
    hero.status = intOf(value, "status");
    return hero;
}

std::string textAt(const rapidjson::Value& object, const char* key)
{
    return textOf(object, key);
}

// Sums the counts per item id, so repeated entries add up: id 5 with count 2 and again with count
// 3 gives 5 -> 5. Anything but an array gives an empty map.
std::map<int, int> itemCountsOf(const rapidjson::Value& array)
{
    std::map<int, int> counts;
    if (array.IsArray()) {
        for (const auto& entry : array.GetArray()) {
            const int id = intOf(entry, "itemId");
            // An entry without an itemId reads as 0 and is dropped here together with zero and
            // negative ids.
            if (id > 0)
                counts[id] += intOf(entry, "count");
        }
    }
    return counts;
}

// Lays the player's part of the document over seed.newUser. The JSON names differ from the fields:
// "gold" goes to mileage, "gems" to gem, "level" to rank and "totalExp" to punitivePoint.
void readPlayer(const rapidjson::Value& root, Seed& seed)
{
    const auto& player = member(root, "player");
    User& u = seed.newUser;
    // These three keep the value already in the seed when the key is absent, so without "gold" the
    // built-in 3000 stays. The experience and box counts below fall back to 0 instead.
    u.mileage = intOf(player, "gold", u.mileage);
    u.gem = intOf(player, "gems", u.gem);
    u.rank = intOf(player, "level", u.rank);
    u.punitivePoint = intOf(player, "totalExp");
    u.heroBoxCount = intOf(player, "stockHeroEx");
    u.materialBoxCount = intOf(player, "stockMaterialEx");
    u.materials = itemCountsOf(member(root, "materials"));
    u.consumes = itemCountsOf(member(root, "consumables"));

    if (member(root, "heroes").IsArray()) {
        // Heroes and decks are replaced together because a deck holds indices into the hero list;
        // old decks over new heroes would point at the wrong ones. An empty array leaves the seed
        // with neither.
        seed.startingHeroes.clear();
        seed.startingDecks.clear();
        for (const auto& hero : member(root, "heroes").GetArray())
            seed.startingHeroes.push_back(heroOf(hero));
        // The first three heroes, when there are any, form the first deck.
        if (!seed.startingHeroes.empty()) {
            // Places beyond the last hero stay -1, the mark for empty: two heroes give {0, 1, -1}.
            std::array<int, 3> deck{-1, -1, -1};
            for (size_t i = 0; i < 3 && i < seed.startingHeroes.size(); ++i)
                deck[i] = static_cast<int>(i);
            seed.startingDecks.push_back(deck);
        }
    }
}

// Appends to seed.players, which friends, helpers and requests share, and puts the id into the
// list that tells them apart. It clears nothing itself, and a player named under two keys is added
// to seed.players twice.
void readPlayers(const rapidjson::Value& root, const char* key, Seed& seed, std::vector<std::string>* ids)
{
    const auto& list = member(root, key);
    if (!list.IsArray())
        return;
    for (const auto& value : list.GetArray()) {
        Player player;
        player.userId = textAt(value, "userId");
        player.userCode = textAt(value, "userCode");
        player.name = textAt(value, "name");
        player.rank = intOf(value, "rank", 1);
        player.mileage = intOf(value, "mileage");
        player.hero = heroOf(member(value, "hero"));
        // The hero's id is derived from its owner, so user U7 brings the hero F-U7. Unique hero
        // ids here depend on unique user ids.
        player.hero.trnHeroId = "F-" + player.userId;
        ids->push_back(player.userId);
        seed.players.push_back(player);
    }
}

void readWorld(const rapidjson::Value& root, Seed& seed)
{
    seed.packageVersion = intOf(root, "packageVersion", seed.packageVersion);
    // An empty string counts as absent, so it does not overwrite the version the seed already has.
    if (!textAt(root, "appVersion").empty())
        seed.appVersion = textAt(root, "appVersion");
    readPlayer(root, seed);

    // Cleared once, before the three reads that all append to the same player list. This happens
    // without looking whether the keys exist, so a document without "helpers" ends up without the
    // built-in helper.
    seed.players.clear();
    seed.friendIds.clear();
    seed.helperIds.clear();
    seed.receivedRequestIds.clear();
    readPlayers(root, "friends", seed, &seed.friendIds);
    readPlayers(root, "helpers", seed, &seed.helperIds);
    readPlayers(root, "friendRequests", seed, &seed.receivedRequestIds);

    if (member(root, "rentals").IsArray()) {
        seed.rentals.clear();
        for (const auto& value : member(root, "rentals").GetArray()) {
            RentalOffer offer;
            offer.hero = heroOf(value);
            // Set after heroOf, so it overrides any "status" the document gives the offered hero.
            offer.hero.status = 3;
            offer.hours = intOf(value, "hours", 72);
            offer.changePattern = intOf(value, "changePattern");
            seed.rentals.push_back(offer);
        }
    }
    if (member(root, "notices").IsArray()) {
        seed.notices.clear();
        for (const auto& value : member(root, "notices").GetArray()) {
            seed.notices.push_back({intOf(value, "noticeId"), textAt(value, "title"), textAt(value, "body"),
                                    numberOf(value, "fromOffset")});
        }
    }
    if (member(root, "presents").IsArray()) {
        seed.presents.clear();
        for (const auto& value : member(root, "presents").GetArray()) {
            Present p;
            p.id = textAt(value, "presentId");
            p.title = textAt(value, "title");
            p.body = textAt(value, "body");
            p.status = intOf(value, "status");
            p.gem = intOf(value, "gem");
            p.mileage = intOf(value, "mileage");
            p.consumeId = intOf(value, "consumeId");
            p.consumeCount = intOf(value, "consumeCount");
            p.materialId = intOf(value, "materialId");
            p.materialCount = intOf(value, "materialCount");
            p.createdOffset = numberOf(value, "createdOffset");
            seed.presents.push_back(p);
        }
    }
    if (member(root, "events").IsArray()) {
        seed.events.clear();
        for (const auto& value : member(root, "events").GetArray())
            seed.events.push_back({intOf(value, "eventId"), textAt(value, "eventName"), numberOf(value, "endOffset")});
    }
    if (member(root, "giftCodes").IsObject()) {
        // The two maps share their keys, the codes, and are emptied and filled together so that no
        // terms outlive their code.
        seed.giftCodes.clear();
        seed.giftCodeTerms.clear();
        for (const auto& entry : member(root, "giftCodes").GetObject()) {
            const std::string code = entry.name.GetString();
            // The present takes its code as id and keeps status and createdOffset at 0, as neither
            // is read for gift codes.
            Present p;
            p.id = code;
            p.title = textAt(entry.value, "title");
            p.body = textAt(entry.value, "body");
            p.gem = intOf(entry.value, "gem");
            p.mileage = intOf(entry.value, "mileage");
            p.consumeId = intOf(entry.value, "consumeId");
            p.consumeCount = intOf(entry.value, "consumeCount");
            p.materialId = intOf(entry.value, "materialId");
            p.materialCount = intOf(entry.value, "materialCount");
            seed.giftCodes[code] = p;
            GiftCodeTerms terms;
            // The presence of the key decides, not its value: an expiresOffset of 0 is still an
            // expiry. The object test guards HasMember, which asserts on other values.
            terms.expires = entry.value.IsObject() && entry.value.HasMember("expiresOffset");
            terms.expiresOffset = terms.expires ? numberOf(entry.value["expiresOffset"]) : 0;
            // Absent means -1, no limit; a written 0 stays 0 and is not mistaken for unlimited.
            terms.usesLeft = intOf(entry.value, "usesLeft", -1);
            seed.giftCodeTerms[code] = terms;
        }
    }
}

// Enough for a run without content: three heroes in the first deck and one helper.
void builtIn(Seed& seed)
{
    // Drops whatever the caller's seed held before, so loading twice into the same object does not
    // mix two worlds.
    seed = Seed{};
    seed.newUser.mileage = 3000;
    seed.newUser.gem = 50;
    seed.startingHeroes = {heroOf(rapidjson::Value()), heroOf(rapidjson::Value()), heroOf(rapidjson::Value())};
    for (int i = 0; i < 3; ++i) {
        // The blank heroes become numbers 1 to 3, while the deck below refers to them by their
        // places 0 to 2.
        seed.startingHeroes[static_cast<size_t>(i)].heroId = i + 1;
        seed.startingHeroes[static_cast<size_t>(i)].weaponId = 1;
        seed.startingHeroes[static_cast<size_t>(i)].armorId = 1;
    }
    seed.startingDecks = {{0, 1, 2}};
    Player helper;
    helper.userId = "U900001";
    helper.userCode = "900001";
    helper.name = "Helper";
    helper.hero.trnHeroId = "F1";
    helper.hero.heroId = 1;
    helper.hero.weaponId = 1;
    helper.hero.armorId = 1;
    seed.players = {helper};
    // The id ties the list to the entry in seed.players; the two have to name the same user.
    seed.helperIds = {helper.userId};
}

} // namespace

bool loadSeed(const std::string& path, Seed& seed)
{
    builtIn(seed);
    if (path.empty())
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    // Checked before anything is copied, so a broken document cannot leave the seed half
    // overwritten.
    if (document.HasParseError() || !document.IsObject())
        return false;
    readWorld(document, seed);
    return true;
}

} // namespace gameserver
