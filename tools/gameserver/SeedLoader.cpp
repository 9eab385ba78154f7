#include "gameserver/SeedLoader.h"

#include "gameserver/JsonIo.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

namespace gameserver {
namespace {

int intOf(const rapidjson::Value& object, const char* key, int fallback = 0)
{
    if (!object.IsObject() || !object.HasMember(key)) {
        return fallback;
    }
    return static_cast<int>(numberOf(object[key]));
}

const rapidjson::Value& member(const rapidjson::Value& object, const char* key)
{
    static const rapidjson::Value null;
    if (!object.IsObject()) {
        return null;
    }
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? null : found->value;
}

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

std::map<int, int> countsOf(const rapidjson::Value& object)
{
    std::map<int, int> counts;
    if (object.IsObject()) {
        for (const auto& entry : object.GetObject()) {
            counts[std::atoi(entry.name.GetString())] = static_cast<int>(numberOf(entry.value));
        }
    }
    return counts;
}

std::vector<int> intsOf(const rapidjson::Value& array)
{
    std::vector<int> values;
    if (array.IsArray()) {
        for (const auto& value : array.GetArray()) {
            values.push_back(static_cast<int>(numberOf(value)));
        }
    }
    return values;
}

std::string textAt(const rapidjson::Value& object, const char* key) { return textOf(object, key); }

void readUser(const rapidjson::Value& user, Seed& seed)
{
    User& u = seed.newUser;
    u.mileage = intOf(user, "gold", u.mileage);
    u.gem = intOf(user, "gem", u.gem);
    u.rank = intOf(user, "rank", u.rank);
    u.heroBoxCount = intOf(user, "heroBoxCount");
    u.materialBoxCount = intOf(user, "materialBoxCount");
    u.selfPoint = intOf(user, "selfPoint");
    u.friendsPoint = intOf(user, "friendsPoint");
    u.newRental = member(user, "newRental").IsTrue();
    u.tutorial = intsOf(member(user, "tutorial"));
    for (int quest : intsOf(member(user, "questsCleared"))) {
        u.quests[quest].status = 2;
        u.quests[quest].clear = 1;
        u.quests[quest].challenge = 1;
    }
    u.materials = countsOf(member(user, "materials"));
    u.consumes = countsOf(member(user, "consumes"));
    for (int hero : intsOf(member(user, "bookHeroes"))) {
        u.bookHeroes.insert(hero);
    }
    u.bookMonsters = countsOf(member(user, "bookMonsters"));
}

void readWorld(const rapidjson::Value& root, Seed& seed)
{
    const auto& versions = member(root, "versions");
    if (versions.IsObject()) {
        seed.apiVersion = textAt(versions, "api").empty() ? seed.apiVersion : textAt(versions, "api");
        seed.appVersion = textAt(versions, "app").empty() ? seed.appVersion : textAt(versions, "app");
        seed.packageVersion = intOf(versions, "package", seed.packageVersion);
    }
    readUser(member(root, "user"), seed);

    if (member(root, "heroes").IsArray()) {
        seed.startingHeroes.clear();
        for (const auto& hero : member(root, "heroes").GetArray()) {
            seed.startingHeroes.push_back(heroOf(hero));
        }
    }
    if (member(root, "decks").IsArray()) {
        seed.startingDecks.clear();
        for (const auto& deck : member(root, "decks").GetArray()) {
            std::array<int, 3> slots{-1, -1, -1};
            const auto indices = intsOf(deck);
            for (size_t i = 0; i < indices.size() && i < 3; ++i) {
                slots[i] = indices[i];
            }
            seed.startingDecks.push_back(slots);
        }
    }
    if (member(root, "players").IsArray()) {
        seed.players.clear();
        seed.friendIds.clear();
        seed.receivedRequestIds.clear();
        int n = 0;
        for (const auto& value : member(root, "players").GetArray()) {
            Player player;
            player.userId = textAt(value, "userId");
            player.userCode = textAt(value, "userCode");
            player.name = textAt(value, "name");
            player.rank = intOf(value, "rank", 1);
            player.mileage = intOf(value, "gold");
            player.hero = heroOf(member(value, "hero"));
            player.hero.trnHeroId = "F" + std::to_string(++n);
            const std::string relation = textAt(value, "relation");
            if (relation == "friend") {
                seed.friendIds.push_back(player.userId);
            } else if (relation == "received") {
                seed.receivedRequestIds.push_back(player.userId);
            }
            seed.players.push_back(player);
        }
    }
    if (member(root, "rentals").IsArray()) {
        seed.rentals.clear();
        for (const auto& value : member(root, "rentals").GetArray()) {
            RentalOffer offer;
            offer.hero = heroOf(value);
            offer.hero.status = 3;
            offer.hours = intOf(value, "hours", 72);
            offer.changePattern = intOf(value, "changePattern");
            seed.rentals.push_back(offer);
        }
    }
    if (member(root, "notices").IsArray()) {
        seed.notices.clear();
        for (const auto& value : member(root, "notices").GetArray()) {
            seed.notices.push_back({intOf(value, "id"), textAt(value, "title"), textAt(value, "body"), 0});
        }
    }
    if (member(root, "presents").IsArray()) {
        seed.presents.clear();
        for (const auto& value : member(root, "presents").GetArray()) {
            Present p;
            p.id = textAt(value, "id");
            p.title = textAt(value, "title");
            p.body = textAt(value, "body");
            p.status = intOf(value, "status");
            p.gem = intOf(value, "gem");
            p.mileage = intOf(value, "mileage");
            const auto consume = intsOf(member(value, "consume"));
            if (consume.size() == 2) {
                p.consumeId = consume[0];
                p.consumeCount = consume[1];
            }
            const auto material = intsOf(member(value, "material"));
            if (material.size() == 2) {
                p.materialId = material[0];
                p.materialCount = material[1];
            }
            seed.presents.push_back(p);
        }
    }
    if (member(root, "events").IsArray()) {
        seed.events.clear();
        for (const auto& value : member(root, "events").GetArray()) {
            seed.events.push_back({intOf(value, "id"), textAt(value, "name"), static_cast<int64_t>(intOf(value, "hours", 24)) * 3600});
        }
    }
    if (member(root, "giftCodes").IsObject()) {
        seed.giftCodes.clear();
        for (const auto& entry : member(root, "giftCodes").GetObject()) {
            Present p;
            p.id = entry.name.GetString();
            p.gem = intOf(entry.value, "gem");
            p.mileage = intOf(entry.value, "mileage");
            seed.giftCodes[p.id] = p;
        }
    }
}

// Enough for a run without content: three heroes in the first deck and one helper.
void builtIn(Seed& seed)
{
    seed = Seed{};
    seed.newUser.mileage = 3000;
    seed.newUser.gem = 50;
    seed.startingHeroes = {heroOf(rapidjson::Value()), heroOf(rapidjson::Value()), heroOf(rapidjson::Value())};
    for (int i = 0; i < 3; ++i) {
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
}

} // namespace

bool loadSeed(const std::string& path, Seed& seed)
{
    builtIn(seed);
    if (path.empty()) {
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    if (document.HasParseError() || !document.IsObject()) {
        return false;
    }
    readWorld(document, seed);
    return true;
}

} // namespace gameserver
