// Heroes, rentals, decks and friends.
#include "gameserver/Routes.h"

#include <algorithm>

namespace gameserver {
namespace {

// Lists each hero the user holds, status included, so the client can tell a rental (status 3) from
// a hero kept for good (status 4). No end time is checked here, so a rental past its end is still
// listed.
void ownedHeroes(RouteContext& c)
{
    rapidjson::Value heroes(rapidjson::kArrayType);
    for (const auto& hero : c.user->heroes)
        c.out.push(heroes, heroJson(c.out, hero, true));
    c.out.put(c.results, "heros", std::move(heroes));
}

// The id comes from the offer's place in the seed list, counted from one: index 0 gives "R1",
// index 4 gives "R5". Rented heroes keep this id, so reordering the seed's offers would make held
// ids point at other offers.
std::string offerId(size_t index)
{
    return "R" + std::to_string(index + 1);
}

// Builds each offer's id and compares the text instead of parsing the number, so only the exact
// spelling matches: "R1" is found, "R01" is not. The result points into the seed's own list;
// callers copy the hero before changing it.
const RentalOffer* findOffer(const ServerWorld& world, const std::string& id)
{
    for (size_t i = 0; i < world.seed.rentals.size(); ++i)
        if (offerId(i) == id)
            return &world.seed.rentals[i];
    return nullptr;
}

// Shows the offers the player has not taken yet, each with the end it would have if the rental
// started now. Nothing is stored: the end moves forward with every call until rentalStart fixes
// it.
void rentalList(RouteContext& c)
{
    rapidjson::Value heroes(rapidjson::kArrayType);
    for (size_t i = 0; i < c.world.seed.rentals.size(); ++i) {
        const RentalOffer& offer = c.world.seed.rentals[i];
        // A copy, because the id and the end time below are filled in for this reply only and the
        // seed's offer must stay as it is.
        Hero hero = offer.hero;
        hero.trnHeroId = offerId(i);
        // A hero the player holds already is not offered again: the client lists its own
        // rented heroes after the offer itself.
        if (findHero(*c.user, hero.trnHeroId) != nullptr)
            continue;
        // Hours become seconds on top of the current time: a 24-hour offer ends 86400 after now.
        // It has to be set before heroJson, which leaves the end date out when rentalEnd is not
        // above zero.
        hero.rentalEnd = c.now + offer.hours * 3600;
        rapidjson::Value entry = heroJson(c.out, hero, false);
        c.out.putNumber(entry, "changePattern", offer.changePattern);
        c.out.push(heroes, std::move(entry));
    }
    c.out.put(c.results, "heros", std::move(heroes));
}

// Answers for an offer as well as for a held hero. The offers are searched first, and for them the
// end is counted from now; an id that names no offer falls back to the user's heroes and their
// stored end.
void rentalInfo(RouteContext& c)
{
    const std::string id = textOf(c.body, "trnHeroId");
    Hero hero;
    int64_t end = 0;
    if (const RentalOffer* offer = findOffer(c.world, id)) {
        hero = offer->hero;
        end = c.now + offer->hours * 3600;
    } else if (const Hero* owned = findHero(*c.user, id)) {
        hero = *owned;
        end = owned->rentalEnd;
    } else {
        return c.fail("no such hero");
    }
    c.out.putNumber(c.results, "heroId", hero.heroId);
    c.out.putNumber(c.results, "exp", hero.exp);
    c.out.putNumber(c.results, "restExp", hero.restExp);
    c.out.putNumber(c.results, "weponId", hero.weaponId); // the wire spells it so
    c.out.putNumber(c.results, "armorId", hero.armorId);
    c.out.putNumber(c.results, "rentalEndDate", end);
}

void rentalNew(RouteContext& c)
{
    // The flag is only read here, so asking does not clear it.
    c.out.putBool(c.results, "new", c.user->newRental);
}

// Copies the offer's hero into the user's list under the offer's id. Both checks come before the
// copy, so a refused request leaves the user unchanged, and an id can be held only once through
// this route.
void rentalStart(RouteContext& c)
{
    const std::string id = textOf(c.body, "trnHeroId");
    const RentalOffer* offer = findOffer(c.world, id);
    if (offer == nullptr)
        return c.fail("no such offer");
    if (findHero(*c.user, id) != nullptr)
        return c.fail("already rented");
    // A rental starts free (the offer's gems are the price of keeping it, /rental/contract),
    // and the hero keeps the offer's instance id: the client adds the offered record itself
    // and later names it in decks and in the contract.
    Hero hero = offer->hero;
    hero.trnHeroId = id;
    // Status 3 marks a running rental. rentalContract accepts no other status, rentalStatus
    // reports it, and sellHero lets such a hero go for a price of 0.
    hero.status = 3;
    hero.rentalEnd = c.now + offer->hours * 3600;
    c.user->heroes.push_back(hero);
}

// Reports on a rental and ends nothing, whatever the route's path suggests. "isRental" is written
// only while the status is 3 and the end lies in the future; otherwise the key is absent, not "0".
// The end date is written in both cases.
void rentalStatus(RouteContext& c)
{
    const Hero* hero = findHero(*c.user, textOf(c.body, "trnHeroId"));
    if (hero == nullptr)
        return c.fail("no such hero");
    if (hero->status == 3 && hero->rentalEnd > c.now)
        c.out.putText(c.results, "isRental", "1");
    c.out.putText(c.results, "rentalEndDate", localDateText(hero->rentalEnd));
}

// Turns a rental into a hero kept for good. The hero keeps its offer id, so rentalList goes on
// leaving that offer out.
void rentalContract(RouteContext& c)
{
    Hero* hero = findHero(*c.user, textOf(c.body, "trnHeroId"));
    if (hero == nullptr || hero->status != 3)
        return c.fail("not a rental hero");
    // The price of keeping the hero is the server's own, the one it listed.
    if (numberOf(c.body, "gem") != hero->gem)
        return c.fail("not the contract's price");
    // spend reports its own failure, so a plain return is enough. The status changes only after
    // payment, which keeps an unpaid hero a rental.
    if (!spend(c, 0, hero->gem))
        return;
    hero->status = 4; // an agree hero: kept for good
    hero->rentalEnd = 0;
}

// Turns the client's deck number 1 to 4 into an index 0 to 3. On any other number it has already
// failed the request when it returns -1, so callers just stop.
int deckIndex(RouteContext& c)
{
    const int64_t deckNo = numberOf(c.body, "deckNo");
    if (deckNo < 1 || deckNo > 4) {
        c.fail("bad deckNo");
        return -1;
    }
    return static_cast<int>(deckNo - 1);
}

void deckMembers(RouteContext& c)
{
    const int deck = deckIndex(c);
    if (deck < 0)
        return;
    rapidjson::Value members(rapidjson::kArrayType);
    // An empty place is sent as a JSON null instead of being skipped, so the position in the array
    // still tells the place in the deck.
    for (const auto& id : c.user->decks[static_cast<size_t>(deck)])
        c.out.push(members, id.empty() ? rapidjson::Value() : c.out.text(id));
    c.out.put(c.results, "member", std::move(members));
}

// Works like deckIndex for the three places of a deck: 1 to 3 become 0 to 2, and -1 means that the
// request has already been failed.
int locationIndex(RouteContext& c)
{
    const int64_t location = numberOf(c.body, "location");
    if (location < 1 || location > 3) {
        c.fail("bad location");
        return -1;
    }
    return static_cast<int>(location - 1);
}

void deckAdd(RouteContext& c)
{
    const int deck = deckIndex(c);
    // The place is looked at only when the deck number was good, so a request wrong in both fails
    // once, with the deck's message.
    const int slot = deck < 0 ? -1 : locationIndex(c);
    if (slot < 0)
        return;
    const std::string id = textOf(c.body, "memberId");
    if (findHero(*c.user, id) == nullptr)
        return c.fail("no such hero");
    auto& row = c.user->decks[static_cast<size_t>(deck)];
    // Clearing must come before placing, or the new entry would be wiped too. Moving "R1" from
    // place 1 to place 3 turns [R1, -, -] into [-, -, -] and then [-, -, R1]. A hero already
    // standing in the target place is overwritten.
    std::replace(row.begin(), row.end(), id, std::string()); // one place per hero in a deck
    row[static_cast<size_t>(slot)] = id;
}

// Empties one place without looking at who stands there; clearing an empty place succeeds and
// changes nothing.
void deckRemove(RouteContext& c)
{
    const int deck = deckIndex(c);
    const int slot = deck < 0 ? -1 : locationIndex(c);
    if (slot >= 0)
        c.user->decks[static_cast<size_t>(deck)][static_cast<size_t>(slot)].clear();
}

// Takes a hero out of the user's list, out of every deck, and pays its price. The hero named by
// myHeroId is refused. All checks run before the first change, so a refusal leaves list, decks and
// gold alone.
void sellHero(RouteContext& c)
{
    const std::string id = textOf(c.body, "trnHeroId");
    auto& heroes = c.user->heroes;
    const auto found = std::find_if(heroes.begin(), heroes.end(), [&](const Hero& h) { return h.trnHeroId == id; });
    if (found == heroes.end() || id == c.user->myHeroId)
        return c.fail("hero cannot be sold");
    if (!c.world.master.loaded())
        return c.fail("no master data for the price");
    // A rental hero is released for nothing; any hero sells for its own price.
    const int64_t price = numberOf(c.body, "mileage");
    if (price != c.world.master.heroSalePrice(found->heroId, found->lv) && !(found->status == 3 && price == 0))
        return c.fail("not the hero's sale price");
    // The hero book keeps every hero the player has held.
    c.user->bookHeroes.insert(found->heroId);
    // Erasing invalidates the iterator, so the hero book entry above has to be written first. The
    // decks are cleaned by the local id, since they hold ids and would otherwise name a hero that
    // is gone.
    heroes.erase(found);
    for (auto& deck : c.user->decks)
        std::replace(deck.begin(), deck.end(), id, std::string());
    addClamped(c.user->mileage, price);
}

void chooseDeck(RouteContext& c)
{
    const int deck = deckIndex(c);
    // Stored counted from one, as the client sends it: deckNo 3 gives index 2 and is kept as 3.
    // Code that indexes decks with it must subtract one.
    if (deck >= 0)
        c.user->activeDeckNo = deck + 1;
}

// Flattens a player and that player's hero into one object; the hero's fields stand beside the
// user's, not in a nested object.
rapidjson::Value friendJson(ResultWriter& out, const Player& player)
{
    rapidjson::Value entry(rapidjson::kObjectType);
    out.putText(entry, "userId", player.userId);
    out.putText(entry, "name", player.name);
    out.putText(entry, "trnHeroId", player.hero.trnHeroId);
    out.putNumber(entry, "heroId", player.hero.heroId);
    out.putNumber(entry, "lv", player.hero.lv);
    out.putNumber(entry, "exp", player.hero.exp);
    out.putNumber(entry, "restExp", player.hero.restExp);
    out.putNumber(entry, "weaponId", player.hero.weaponId);
    out.putNumber(entry, "armorId", player.hero.armorId);
    return entry;
}

// A helper is either a friend of the user or one of the seed's fixed helper ids, so a user without
// friends can still be offered some.
bool isHelper(const ServerWorld& world, const User& user, const std::string& userId)
{
    const auto& helpers = world.seed.helperIds;
    return user.friends.count(userId) != 0 || std::find(helpers.begin(), helpers.end(), userId) != helpers.end();
}

// Status picks the list: 0 requests sent, 1 requests received, 2 friends, 4 helpers. Any other
// value, such as 3, gives an empty list and no failure. The walk goes over the seed's players, so
// the order is the seed's and an id without a player there is left out.
void friendList(RouteContext& c)
{
    const int64_t status = numberOf(c.body, "status");
    const std::set<std::string>* chosen = nullptr;
    switch (status) {
    case 0: chosen = &c.user->sentRequests; break;
    case 1: chosen = &c.user->receivedRequests; break;
    case 2: chosen = &c.user->friends; break;
    default: break;
    }
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& player : c.world.seed.players) {
        const bool listed = status == 4 ? isHelper(c.world, *c.user, player.userId)
                                        : chosen != nullptr && chosen->count(player.userId) != 0;
        if (listed)
            c.out.push(list, friendJson(c.out, player));
    }
    c.out.put(c.results, "friends", std::move(list));
}

// An unknown userId is answered with an empty list, not a failure. The "logined" date is the
// current time for whichever player is asked about.
void friendDetail(RouteContext& c)
{
    const Player* player = findPlayer(c.world, textOf(c.body, "userId"));
    rapidjson::Value list(rapidjson::kArrayType);
    if (player != nullptr) {
        rapidjson::Value entry(rapidjson::kObjectType);
        c.out.putText(entry, "userId", player->userId);
        c.out.putText(entry, "name", player->name);
        c.out.putText(entry, "trnHeroId", player->hero.trnHeroId);
        c.out.putText(entry, "logined", localDateText(c.now));
        c.out.putNumber(entry, "rank", player->rank);
        c.out.putNumber(entry, "mileage", player->mileage);
        // The keys stand both in the one element and beside the list, so either reading finds them.
        // By index: comparing rapidjson's member iterators is ambiguous under C++20's rules.
        for (rapidjson::SizeType i = 0; i < entry.MemberCount(); ++i) {
            const auto& member = entry.MemberBegin()[i];
            // AddMember moves what it is given, so name and value are copied with the allocator
            // first; without the copies the entry pushed into the list below would be left with
            // emptied members.
            c.results.AddMember(rapidjson::Value(member.name, c.out.allocator()),
                                rapidjson::Value(member.value, c.out.allocator()), c.out.allocator());
        }
        c.out.push(list, std::move(entry));
    }
    c.out.put(c.results, "friends", std::move(list));
}

void friendRequest(RouteContext& c)
{
    const std::string other = textOf(c.body, "otherUserId");
    if (findPlayer(c.world, other) == nullptr || c.user->friends.count(other) != 0)
        return c.fail("cannot request");
    // A set, so asking the same player again leaves a single request.
    c.user->sentRequests.insert(other);
}

void friendAnswer(RouteContext& c)
{
    const std::string other = textOf(c.body, "userId");
    // The request is used up by any answer: status 0 also makes the player a friend, any other
    // status just drops it. A second answer to the same request fails, because erase then finds
    // nothing.
    if (c.user->receivedRequests.erase(other) == 0)
        return c.fail("no such request");
    if (numberOf(c.body, "status") == 0)
        c.user->friends.insert(other);
}

void friendRelease(RouteContext& c)
{
    if (c.user->friends.erase(textOf(c.body, "userId")) == 0)
        c.fail("not a friend");
}

// Gives the same players as friendList does for status 4, without needing a status in the request.
void helpers(RouteContext& c)
{
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& player : c.world.seed.players)
        if (isHelper(c.world, *c.user, player.userId))
            c.out.push(list, friendJson(c.out, player));
    c.out.put(c.results, "friends", std::move(list));
}

void searchFriend(RouteContext& c)
{
    const std::string code = textOf(c.body, "userCode");
    for (const auto& player : c.world.seed.players) {
        // The check for an empty code keeps a request without one from matching a player whose own
        // code is empty. When nobody matches, the reply simply lacks "userId" and the request does
        // not fail.
        if (!code.empty() && player.userCode == code) {
            c.out.putText(c.results, "userId", player.userId);
            return;
        }
    }
}

} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The two deck editing paths begin with a double slash, unlike the others.
const std::vector<Route>& partyRoutes()
{
    static const std::vector<Route> routes = {
        {"/rental/possession", ownedHeroes, true},  {"/rental/list", rentalList, true},
        {"/rental/get", rentalInfo, true},          {"/rental/new", rentalNew, true},
        {"/rental/start", rentalStart, true},       {"/rental/end", rentalStatus, true},
        {"/rental/contract", rentalContract, true}, {"/bar/member/list", deckMembers, true},
        {"//bar/member/add", deckAdd, true},        {"//bar/member/del", deckRemove, true},
        {"/bar/member/sale", sellHero, true},       {"/bar/deck/choice", chooseDeck, true},
        {"/friend/list", friendList, true},         {"/friend/detail", friendDetail, true},
        {"/friend/request", friendRequest, true},   {"/friend/answer", friendAnswer, true},
        {"/friend/release", friendRelease, true},   {"/friend/attendant", helpers, true},
        {"/friend/search", searchFriend, true},
    };
    return routes;
}

} // namespace gameserver
