// Account, common, progress, picture books, notices, presents, quests and results.
#include "gameserver/Routes.h"

#include <algorithm>
#include <sys/random.h>
#include <tuple>
#include <unordered_set>

namespace gameserver {
namespace {

// The texts of a user that count against the storage bound. A further text that clients can make
// the server keep has to be added here, or roomForTexts will not see it.
size_t textBytes(const User& user)
{
    return user.uuid.size() + user.name.size() + user.mail.size() + user.savedData.size();
}

// Whether the stored texts stay within the bound of all devices when one device's texts go
// from `before` to `after` bytes.
bool roomForTexts(RouteContext& c, size_t before, size_t after)
{
    // The sum is taken afresh from all users, so there is no running total to keep in step with
    // the places that change a text. The cost is one pass over the devices per check.
    size_t stored = 0;
    for (const auto& entry : c.world.users)
        stored += textBytes(entry.second);
    // `before` is already part of `stored`, so the subtraction cannot wrap: with 100 bytes stored,
    // a text going from 10 to 30 is judged as 120. A text that shrinks or keeps its size passes
    // even when the storage is at its bound, so players can still make room.
    if (after > before && stored - before + after > ServerWorld::kMaxStoredTextBytes) {
        c.fail("the server's storage is full");
        return false;
    }
    return true;
}

// Counts bytes, not characters, and a text of exactly `bound` bytes still passes. On a refusal the
// failure is already set, so the caller only has to return.
bool withinBound(RouteContext& c, const std::string& text, size_t bound, const char* what)
{
    if (text.size() > bound) {
        c.fail(std::string(what) + " is too long");
        return false;
    }
    return true;
}

// Builds the new account in a local User and puts it into the world as the last step. The refusals
// come before the first newId call, so a refused registration leaves neither an account nor a
// used-up id behind.
void registerDevice(RouteContext& c)
{
    // The client url-encodes the id and the name inside the form value, so the one form decoding
    // of the body has already restored them.
    const std::string uuid = textOf(c.body, "uuid");
    if (uuid.empty())
        return c.fail("uuid missing");
    auto& users = c.world.users;
    if (users.count(uuid) != 0)
        return; // the same device registering again keeps its account
    const std::string name = textOf(c.body, "name");
    if (!withinBound(c, uuid, ServerWorld::kMaxIdBytes, "uuid") ||
        !withinBound(c, name, ServerWorld::kMaxNameBytes, "name") || !roomForTexts(c, 0, uuid.size() + name.size()))
        return;
    if (users.size() >= ServerWorld::kMaxDevices)
        return c.fail("no more devices can register");
    User user = c.world.seed.newUser;
    user.uuid = uuid;
    user.userId = c.world.seed.newUser.userId.empty() ? newId(c.world, "U") : c.world.seed.newUser.userId;
    user.userCode = std::to_string(100000000 + c.world.nextId * 7919);
    user.inviteCode = newId(c.world, "INV");
    user.name = name;
    user.os = static_cast<int>(numberOf(c.body, "os"));
    // The seed's heroes are templates: each copy gets an id of its own, so that findHero can tell
    // the heroes of the player apart even when two share a heroId.
    for (const auto& start : c.world.seed.startingHeroes) {
        Hero hero = start;
        hero.trnHeroId = newId(c.world, "H");
        user.heroes.push_back(hero);
    }
    if (!user.heroes.empty())
        user.myHeroId = user.heroes.front().trnHeroId;
    for (size_t d = 0; d < c.world.seed.startingDecks.size() && d < user.decks.size(); ++d) {
        for (size_t slot = 0; slot < 3; ++slot) {
            // A seeded deck names heroes by their position in startingHeroes, which is why the
            // heroes have to be added first. With two heroes, the entry {0, 1, -1} fills two slots
            // with their new ids and leaves the third as the template has it; an index past the
            // end is skipped the same way.
            const int index = c.world.seed.startingDecks[d][slot];
            if (index >= 0 && static_cast<size_t>(index) < user.heroes.size())
                user.decks[d][slot] = user.heroes[static_cast<size_t>(index)].trnHeroId;
        }
    }
    user.friends.insert(c.world.seed.friendIds.begin(), c.world.seed.friendIds.end());
    user.receivedRequests.insert(c.world.seed.receivedRequestIds.begin(), c.world.seed.receivedRequestIds.end());
    user.presents = c.world.seed.presents;
    // The order matters: seedWeakParty has to come second, because it weakens the heroes that
    // seedFinishedTutorial adds and clears the friends inserted above.
    if (c.world.finishedTutorial)
        seedFinishedTutorial(c.world, user);
    if (c.world.weakParty)
        seedWeakParty(user);
    // Only raises the gold; a seed that already gives more keeps its amount.
    if (c.world.generousGold > 0)
        user.mileage = std::max(user.mileage, c.world.generousGold);
    users.emplace(uuid, std::move(user));
}

} // namespace

void seedFinishedTutorial(ServerWorld& world, User& user)
{
    constexpr int kOwnHero = 1; // the prologue's first choice
    constexpr int kOwnWeapon = 1;
    constexpr int kOwnArmor = 2001;    // its master record's armour, at the start of its recipe line
    constexpr int kTutorialQuests = 3; // the prologue and the two tutorial quests
    constexpr int kLastTutorialStep = 10;
    // An account whose seed already brought an own hero keeps it; only a user without one gets the
    // fixed choice.
    if (findHero(user, user.myHeroId) == nullptr) {
        Hero own;
        own.trnHeroId = newId(world, "H");
        own.heroId = kOwnHero;
        own.weaponId = kOwnWeapon;
        own.armorId = kOwnArmor;
        user.heroes.push_back(own);
        user.myHeroId = own.trnHeroId;
    }
    // The own hero stands first. With fewer than two rentals in the seed, the slots left over stay
    // empty strings.
    std::array<std::string, 3> deck = {user.myHeroId, "", ""};
    for (size_t i = 0; i < 2 && i < world.seed.rentals.size(); ++i) {
        Hero kept = world.seed.rentals[i].hero;
        // The rental is copied under a new id, so the player's hero is separate from the seed's
        // entry and from the copies that other players get.
        kept.trnHeroId = newId(world, "H");
        kept.status = 4; // contracted for good
        kept.rentalEnd = 0;
        user.heroes.push_back(kept);
        deck[i + 1] = kept.trnHeroId;
    }
    // Replaces whatever registration put into the first deck from the seed; the other decks stay
    // as they are.
    user.decks[0] = deck;
    user.activeDeckNo = 1;
    for (int quest = 1; quest <= kTutorialQuests; ++quest) {
        user.quests[quest].status = 2;
        // The larger value wins, so counts a seed already carries are not lowered, and a quest
        // marked as cleared has at least one challenge and one clear.
        user.quests[quest].challenge = std::max(1, user.quests[quest].challenge);
        user.quests[quest].clear = std::max(1, user.quests[quest].clear);
    }
    user.tutorial.clear();
    for (int step = 1; step <= kLastTutorialStep; ++step)
        user.tutorial.push_back(step);
    // Runs after the heroes have been added, so the picture book covers the own hero and the kept
    // rentals too.
    for (const Hero& hero : user.heroes)
        user.bookHeroes.insert(hero.heroId);
}

// ---- Seeding for the roads ----

void seedWeakParty(User& user)
{
    // The quests up to the marsh cleared: the marsh, one the sample party only just wins, is open.
    constexpr int kOpenedQuests = 4;
    for (int quest = 1; quest <= kOpenedQuests; ++quest) {
        user.quests[quest].status = 2;
        user.quests[quest].challenge = std::max(1, user.quests[quest].challenge);
        user.quests[quest].clear = std::max(1, user.quests[quest].clear);
    }
    // Equipment goes as well as experience: with weapon and armour left on, the party would be
    // stronger than its level 1 suggests. The heroes themselves and the decks that refer to them
    // stay.
    for (Hero& hero : user.heroes) {
        hero.lv = 1;
        hero.exp = 0;
        hero.restExp = 0;
        hero.weaponId = 0;
        hero.armorId = 0;
    }
    // No friends either: the helpers on offer are the strangers of the seed.
    user.friends.clear();
}

namespace {

// "T" and 32 hexadecimal digits from the system's secure random source; empty when it fails.
std::string secureToken()
{
    unsigned char bytes[16];
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for, so the loop goes on from where the last
    // call stopped. An error gives up at once, since a partly filled buffer must not become a
    // token.
    while (filled < sizeof bytes) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got <= 0)
            return {};
        filled += static_cast<size_t>(got);
    }
    static const char digits[] = "0123456789abcdef";
    std::string token = "T";
    for (const unsigned char byte : bytes) {
        // The high half of the byte comes first: 0xa7 adds "a" and then "7".
        token += digits[byte >> 4];
        token += digits[byte & 0x0f];
    }
    return token;
}

void logIn(RouteContext& c)
{
    const std::string uuid = textOf(c.body, "uuid");
    if (c.world.users.count(uuid) == 0)
        return c.fail("unknown device");
    const std::string token = secureToken();
    // A token already in use is refused, not overwritten. That keeps tokenOrder free of
    // duplicates; with one, dropping the older entry would end the session of the newer.
    if (token.empty() || c.world.tokens.count(token) != 0)
        return c.fail("no token could be made");
    c.world.tokens[token] = uuid;
    c.world.tokenOrder.push_back(token);
    // The map and the queue change together, so each token in one is also in the other. At the
    // bound of 1024, the next log-in removes the oldest token, whichever device it belongs to. A
    // device logging in again gets a further token, and its earlier ones stay valid until they
    // reach the front.
    while (c.world.tokenOrder.size() > ServerWorld::kMaxTokens) {
        c.world.tokens.erase(c.world.tokenOrder.front());
        c.world.tokenOrder.pop_front();
    }
    c.out.putText(c.results, "token", token);
}

void modifyUser(RouteContext& c)
{
    // Name and mail are replaced together, and an absent one reads as empty, so a request has to
    // carry both. The checks come before the first write: a refusal changes neither text and also
    // skips the choice of a hero below.
    const std::string name = textOf(c.body, "name");
    const std::string mail = textOf(c.body, "mail");
    if (!withinBound(c, name, ServerWorld::kMaxNameBytes, "name") ||
        !withinBound(c, mail, ServerWorld::kMaxMailBytes, "mail") ||
        !roomForTexts(c, c.user->name.size() + c.user->mail.size(), name.size() + mail.size()))
        return;
    c.user->name = name;
    c.user->mail = mail;
    // The prologue's choice of the player's own hero: the first one the account gets.
    const int heroId = static_cast<int>(numberOf(c.body, "heroId"));
    // Works once: as soon as the user holds the hero that myHeroId names, a later heroId in this
    // request is ignored.
    if (heroId > 0 && findHero(*c.user, c.user->myHeroId) == nullptr) {
        Hero hero;
        hero.trnHeroId = newId(c.world, "H");
        hero.heroId = heroId;
        // It wears what its master record gives it, the start of its recipe lines.
        std::tie(hero.weaponId, hero.armorId) = c.world.master.startingEquipment(heroId);
        c.user->heroes.push_back(hero);
        c.user->myHeroId = hero.trnHeroId;
    }
}

void getUser(RouteContext& c)
{
    const User& u = *c.user;
    rapidjson::Value user(rapidjson::kObjectType);
    c.out.putText(user, "userId", u.userId);
    c.out.putText(user, "userCode", u.userCode);
    c.out.putText(user, "name", u.name);
    c.out.putNumber(user, "activeDeckNo", u.activeDeckNo);
    // Without an own hero the member is left out of the answer instead of being sent empty.
    if (!u.myHeroId.empty())
        c.out.putText(user, "trnHeroId", u.myHeroId);
    c.out.putText(user, "inviteCode", u.inviteCode);
    c.out.putNumber(user, "rank", u.rank);
    c.out.putNumber(user, "punitivePoint", u.punitivePoint);
    c.out.putNumber(user, "restPunitivePoint", u.restPunitivePoint);
    c.out.putNumber(user, "mileage", u.mileage);
    c.out.putNumber(user, "gem", u.gem);
    c.out.putNumber(user, "heroBoxCount", u.heroBoxCount);
    c.out.putNumber(user, "materialBoxCount", u.materialBoxCount);
    c.out.put(c.results, "user", std::move(user));
}

// Only reads the waiting points, so asking twice gives the same answer; savePoints is what sets
// them back to 0.
void getPoints(RouteContext& c)
{
    c.out.putNumber(c.results, "selfPoint", c.user->selfPoint);
    c.out.putNumber(c.results, "friendsPoint", c.user->friendsPoint);
}

void savePoints(RouteContext& c)
{
    // The request carries new totals, not amounts to add: sending 120 twice leaves 120. A rank
    // that is absent or below 1 is stored as 1.
    c.user->punitivePoint = static_cast<int>(numberOf(c.body, "punitivePoint"));
    c.user->restPunitivePoint = static_cast<int>(numberOf(c.body, "restPunitivePoint"));
    c.user->rank = std::max(1, static_cast<int>(numberOf(c.body, "rank")));
    c.user->selfPoint = 0; // handed out
    c.user->friendsPoint = 0;
}

void version(RouteContext& c)
{
    c.out.putText(c.results, "api_version", c.world.seed.apiVersion);
    c.out.putText(c.results, "app_version", c.world.seed.appVersion);
    c.out.putNumber(c.results, "pkg_version", c.world.seed.packageVersion);
}

void mode(RouteContext& c)
{
    c.out.putNumber(c.results, "mode", 0);
}

void date(RouteContext& c)
{
    c.out.putText(c.results, "date", localDateText(c.now));
}

void getTutorial(RouteContext& c)
{
    rapidjson::Value progress(rapidjson::kArrayType);
    for (int id : c.user->tutorial) {
        rapidjson::Value entry(rapidjson::kObjectType);
        c.out.putNumber(entry, "progressId", id);
        c.out.push(progress, std::move(entry));
    }
    c.out.put(c.results, "progress", std::move(progress));
}

void saveTutorial(RouteContext& c)
{
    const auto member = c.body.FindMember("progress");
    if (member == c.body.MemberEnd() || !member->value.IsArray())
        return c.fail("progress missing");
    auto& list = c.user->tutorial;
    // Holds the steps already stored as well as those added by this request, while the list keeps
    // the order of arrival. With 1 and 2 stored, a request of 2, 3, 3 adds a single 3. Ids of 0 or
    // less, which is also how an unreadable entry reads, are skipped.
    std::unordered_set<int> stored(list.begin(), list.end());
    for (const auto& entry : member->value.GetArray()) {
        const int id = static_cast<int>(numberOf(entry, "progressId"));
        if (id > 0 && stored.insert(id).second)
            list.push_back(id);
    }
}

void getSaveData(RouteContext& c)
{
    c.out.putText(c.results, "data", c.user->savedData);
}

void setSaveData(RouteContext& c)
{
    std::string data = textOf(c.body, "data");
    // The save text counts against its own bound and then against the storage of all devices. When
    // either check refuses, the earlier save stays untouched.
    if (withinBound(c, data, ServerWorld::kMaxSaveTextBytes, "the save text") &&
        roomForTexts(c, c.user->savedData.size(), data.size()))
        c.user->savedData = std::move(data);
}

void bookHeroes(RouteContext& c)
{
    // Joins the recorded heroes with those held now, so a recorded hero stays listed after it has
    // left the party. The set is a copy: it drops duplicates, and asking for the book does not
    // write to the account.
    std::set<int> seen = c.user->bookHeroes;
    for (const auto& hero : c.user->heroes)
        seen.insert(hero.heroId);
    rapidjson::Value heroes(rapidjson::kArrayType);
    for (int id : seen) {
        rapidjson::Value entry(rapidjson::kObjectType);
        c.out.putNumber(entry, "heroId", id);
        c.out.push(heroes, std::move(entry));
    }
    c.out.put(c.results, "heros", std::move(heroes));
}

void bookMonsters(RouteContext& c)
{
    rapidjson::Value monsters(rapidjson::kArrayType);
    for (const auto& [id, kills] : c.user->bookMonsters) {
        rapidjson::Value entry(rapidjson::kObjectType);
        c.out.putNumber(entry, "monsterId", id);
        c.out.putNumber(entry, "killCount", kills);
        c.out.push(monsters, std::move(entry));
    }
    c.out.put(c.results, "monsters", std::move(monsters));
}

void events(RouteContext& c)
{
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& event : c.world.seed.events) {
        rapidjson::Value entry(rapidjson::kObjectType);
        c.out.putNumber(entry, "eventId", event.id);
        c.out.putText(entry, "eventName", event.name);
        // Seeded dates are offsets in seconds from the server's start, not from the time of the
        // request, so repeated requests show the same date. Notices and presents work the same
        // way.
        c.out.putText(entry, "endDate", localDateText(c.world.startedAt + event.endOffset));
        c.out.push(list, std::move(entry));
    }
    c.out.put(c.results, "events", std::move(list));
}

void notices(RouteContext& c)
{
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& notice : c.world.seed.notices) {
        rapidjson::Value entry(rapidjson::kObjectType);
        c.out.putNumber(entry, "noticeId", notice.id);
        c.out.putText(entry, "title", notice.title);
        c.out.putText(entry, "body", notice.body);
        c.out.putText(entry, "fromDate", localDateText(c.world.startedAt + notice.fromOffset));
        c.out.push(list, std::move(entry));
    }
    c.out.put(c.results, "public", std::move(list));
}

// The pointer leads into the user's own presents, so a change of status through it is kept. It
// must not be held across adding or removing a present.
Present* findPresent(User& user, const std::string& id)
{
    for (auto& present : user.presents)
        if (present.id == id)
            return &present;
    return nullptr;
}

void presents(RouteContext& c)
{
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& p : c.user->presents) {
        rapidjson::Value entry(rapidjson::kObjectType);
        c.out.putText(entry, "presentId", p.id);
        c.out.putText(entry, "title", p.title);
        c.out.putText(entry, "body", p.body);
        c.out.putNumber(entry, "status", p.status);
        c.out.putText(entry, "created", localDateText(c.world.startedAt + p.createdOffset));
        c.out.putNumber(entry, "gem", p.gem);
        c.out.putNumber(entry, "mileage", p.mileage);
        // The object is sent even when it is empty; "consumes" and "materials" appear in it only
        // for a present that has such an item.
        rapidjson::Value items(rapidjson::kObjectType);
        if (p.consumeId > 0) {
            rapidjson::Value consume(rapidjson::kObjectType);
            c.out.putNumber(consume, "itemId", p.consumeId);
            c.out.putNumber(consume, "itemCount", p.consumeCount);
            c.out.put(items, "consumes", std::move(consume));
        }
        if (p.materialId > 0) {
            rapidjson::Value material(rapidjson::kObjectType);
            c.out.putNumber(material, "itemId", p.materialId);
            c.out.putNumber(material, "itemCount", p.materialCount);
            c.out.put(items, "materials", std::move(material));
        }
        c.out.put(entry, "items", std::move(items));
        c.out.push(list, std::move(entry));
    }
    c.out.put(c.results, "presents", std::move(list));
}

void presentDetail(RouteContext& c)
{
    const Present* p = findPresent(*c.user, textOf(c.body, "presentId"));
    if (p == nullptr)
        return c.fail("no such present");
    c.out.putText(c.results, "id", p->id);
    // This answer has room for one item: a present with both kinds shows its consumable, and a
    // present with neither gives the material's id and count as they stand.
    c.out.putNumber(c.results, "itemId", p->consumeId > 0 ? p->consumeId : p->materialId);
    c.out.putNumber(c.results, "itemCount", p->consumeId > 0 ? p->consumeCount : p->materialCount);
    c.out.putNumber(c.results, "status", p->status);
    c.out.putText(c.results, "created", localDateText(c.world.startedAt + p->createdOffset));
}

// Does not look at the status or change it. The caller has to make sure that the present is still
// open and mark it afterwards, or a second call would pay out again.
void credit(User& user, const Present& p)
{
    addClamped(user.gem, p.gem);
    addClamped(user.mileage, p.mileage);
    if (p.consumeId > 0)
        addClamped(user.consumes[p.consumeId], p.consumeCount);
    if (p.materialId > 0)
        addClamped(user.materials[p.materialId], p.materialCount);
}

void receivePresents(RouteContext& c)
{
    const auto member = c.body.FindMember("presentIds");
    if (member == c.body.MemberEnd() || !member->value.IsArray() || member->value.Empty())
        return c.fail("presentIds missing");
    // Two passes make the request all or nothing: one unknown or already received id fails it
    // before anything is credited. The pointers stay good in the second pass, because credit
    // changes balances and items but not the list of presents.
    std::vector<Present*> chosen;
    for (const auto& id : member->value.GetArray()) {
        // Ids may come as strings or bare numbers; a bare 7 is turned into "7" to match the stored
        // text.
        Present* p = findPresent(*c.user, id.IsString() ? std::string(id.GetString()) : std::to_string(numberOf(id)));
        if (p == nullptr || p->status == 2)
            return c.fail("present not receivable");
        // An id listed twice is still one present, credited once.
        if (std::find(chosen.begin(), chosen.end(), p) == chosen.end())
            chosen.push_back(p);
    }
    for (Present* p : chosen) {
        credit(*c.user, *p);
        p->status = 2;
    }
}

void questList(RouteContext& c)
{
    rapidjson::Value quests(rapidjson::kArrayType);
    for (const auto& [id, progress] : c.user->quests) {
        rapidjson::Value entry(rapidjson::kObjectType);
        c.out.putNumber(entry, "questId", id);
        c.out.putNumber(entry, "status", progress.status);
        c.out.push(quests, std::move(entry));
    }
    c.out.put(c.results, "quests", std::move(quests));
}

void questDetail(RouteContext& c)
{
    // A quest only looked at is not added to the player's quest list.
    const auto found = c.user->quests.find(static_cast<int>(numberOf(c.body, "questId")));
    const QuestProgress progress = found == c.user->quests.end() ? QuestProgress{} : found->second;
    c.out.putNumber(c.results, "challengeCount", progress.challenge);
    c.out.putNumber(c.results, "clearCount", progress.clear);
    c.out.putNumber(c.results, "retireCount", progress.retire);
}

void questStart(RouteContext& c)
{
    const int questId = static_cast<int>(numberOf(c.body, "questId"));
    if (questId < 1)
        return c.fail("questId missing");
    // Indexing creates the entry, so a quest shows up in the quest list from its first start,
    // before any clear.
    ++c.user->quests[questId].challenge;
    const std::string logId = newId(c.world, "LOG");
    // The log id is the receipt for this attempt: questResult looks up the quest by it and then
    // removes it. A start whose result is not sent leaves its entry in place.
    c.user->questLogs[logId] = questId;
    c.out.putText(c.results, "questLogId", logId);
}

void consumeUsed(User& user, const rapidjson::Value& body)
{
    const auto used = body.FindMember("usedConsumes");
    if (used == body.MemberEnd())
        return;
    for (const auto& [id, count] : itemsOf(used->value)) {
        // Usage is taken as reported but cannot push the stock below zero: holding 2 and using 5
        // leaves 0.
        auto& held = user.consumes[id];
        held = std::max(0, held - count);
    }
}

// Settles one attempt at a quest. Gems and used consumables are booked whatever the outcome, while
// gold, hero experience, materials and monster kills count only for a clear. A log id works once:
// the same non-empty id sent again is unknown and refused before anything is booked.
void questResult(RouteContext& c)
{
    const std::string logId = textOf(c.body, "questLogId");
    const auto log = c.user->questLogs.find(logId);
    // The clear result's retry sends no quest start: its result comes with the log id the last
    // result emptied, and belongs to the quest reported last.
    const bool retry = log == c.user->questLogs.end() && logId.empty() && c.user->lastResultQuest > 0;
    if (log == c.user->questLogs.end() && !retry)
        return c.fail("unknown quest log");
    User& u = *c.user;
    const int questId = retry ? u.lastResultQuest : log->second;
    auto& progress = u.quests[questId];
    // A retry did not pass through questStart, where the challenge is otherwise counted, so it is
    // counted here.
    if (retry)
        ++progress.challenge;
    const bool cleared = textOf(c.body, "clear") == "true";
    // Negative amounts count as 0, so a gain cannot take gems away nor a use add them. Gains come
    // first because the balance stops at 0: with no gems, gaining 5 and using 3 leaves 2, but the
    // other order would leave 5.
    addClamped(u.gem, std::max<int64_t>(0, numberOf(c.body, "getGem")));
    addClamped(u.gem, -std::max<int64_t>(0, numberOf(c.body, "usedGem")));
    consumeUsed(u, c.body);
    if (!cleared) {
        // A lost attempt leaves the status alone, so a quest cleared earlier remains cleared.
        ++progress.retire;
    } else {
        ++progress.clear;
        progress.status = 2;
        addClamped(u.mileage, std::max<int64_t>(0, numberOf(c.body, "mileage")));
        const auto heroes = c.body.FindMember("heros");
        if (heroes != c.body.MemberEnd() && heroes->value.IsArray()) {
            for (const auto& entry : heroes->value.GetArray()) {
                // Heroes the player does not hold are passed over. For the others the values are
                // new totals that replace the stored ones, so an entry needs all three members; an
                // absent one would read as 0.
                if (Hero* hero = findHero(u, textOf(entry, "trnHeroId"))) {
                    hero->lv = static_cast<int>(numberOf(entry, "lv"));
                    hero->exp = static_cast<int>(numberOf(entry, "exp"));
                    hero->restExp = static_cast<int>(numberOf(entry, "restExp"));
                }
            }
        }
        const auto materials = c.body.FindMember("getMaterials");
        if (materials != c.body.MemberEnd())
            for (const auto& [id, count] : itemsOf(materials->value))
                addClamped(u.materials[id], count);
        const auto monsters = c.body.FindMember("monsters");
        if (monsters != c.body.MemberEnd() && monsters->value.IsArray()) {
            for (const auto& entry : monsters->value.GetArray()) {
                const int id = static_cast<int>(numberOf(entry, "monsterId"));
                const int64_t kills = numberOf(entry, "killCount");
                if (id > 0 && kills > 0)
                    addClamped(u.bookMonsters[id], kills);
            }
        }
    }
    // On a retry the iterator is end(), which must not be erased. Otherwise the entry goes now
    // that questId has been copied out of it.
    if (!retry)
        u.questLogs.erase(log);
    // Kept after losses as well as clears; a following result with an empty log id is booked on
    // this quest.
    u.lastResultQuest = questId;
}

// Only checks the sign and stores nothing; the player's own totals change in savePoints.
void acceptPoint(RouteContext& c)
{
    if (numberOf(c.body, "punitivePoint") < 0)
        c.fail("negative point");
}

// The points a result gives its helper wait for that player at /user/punitive/get; a helper
// who is not a registered player (the seed's) keeps nothing.
void keepHelperPoint(RouteContext& c)
{
    const int64_t point = numberOf(c.body, "punitivePoint");
    const std::string helper = textOf(c.body, "friendUserId");
    if (point < 0 || helper == c.user->userId)
        return c.fail("not a point for a helper");
    // Users are keyed by device id, so finding one by userId takes a walk through the map. The
    // points add up in friendsPoint until that player's savePoints clears them.
    for (auto& [uuid, other] : c.world.users) {
        if (other.userId == helper) {
            addClamped(other.friendsPoint, point);
            return;
        }
    }
}

void chargeLog(RouteContext& c)
{
    const int64_t gem = numberOf(c.body, "gem");
    // An absent gem reads as 0, so one test covers missing, zero and negative amounts.
    if (gem <= 0)
        return c.fail("gem missing");
    addClamped(c.user->gem, gem);
}

} // namespace

const std::vector<Route>& accountRoutes()
{
    // The last member tells whether the route needs the token's user. Handlers marked false here
    // do not touch c.user; one that starts to use it has to be switched to true. The table is
    // built on the first call and shared by later ones, so the returned reference stays valid.
    static const std::vector<Route> routes = {
        {"/user/save", registerDevice, false},
        {"/user/login", logIn, false},
        {"/user/mod", modifyUser, true},
        {"/user/get", getUser, true},
        {"/user/punitive/get", getPoints, true},
        {"/user/punitive/save", savePoints, true},
        {"/common/version", version, false},
        {"/common/mode", mode, false},
        {"/common/date", date, false},
        {"/etc/tutorial/get", getTutorial, true},
        {"/etc/tutorial/save", saveTutorial, true},
        {"/etc/data/get", getSaveData, true},
        {"/etc/data/save", setSaveData, true},
        {"/library/brave", bookHeroes, true},
        {"/library/monster", bookMonsters, true},
        {"/event/list", events, true},
        {"/notice/list", notices, true},
        {"/present/list", presents, true},
        {"/present/detail", presentDetail, true},
        {"/present/receive", receivePresents, true},
        {"/mission/quest/list", questList, true},
        {"/mission/quest/detail", questDetail, true},
        {"/log/start", questStart, true},
        {"/result/save", questResult, true},
        {"/result/point2friend", keepHelperPoint, true},
        {"/result/point2user", acceptPoint, true},
        {"/charge_log/charge", chargeLog, true},
    };
    return routes;
}

} // namespace gameserver
