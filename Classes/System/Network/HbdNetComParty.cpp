// Heroes, rentals, decks, friends and helpers.

#include "System/Network/HbdNetCom.h"

#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"
#include "System/Network/NetJsonBody.h"
#include "System/Network/NetJsonRead.h"
#include "System/Network/NetTimeSource.h"

#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Util.h"

#include <algorithm>

namespace {

// The common hero fields of a server record.
SPlaydataHero readHero(NetJsonRead& in, const rapidjson::Value& entry, EHeroPosition position)
{
    // Position is the caller's choice, as the record does not decide it here. Gem and end date are
    // left out because just some of the answers are read for them. Read errors gather in the
    // caller's reader, so the caller must ask ok() before it stores the hero.
    SPlaydataHero hero;
    hero.trnHeroId = in.text(entry, "trnHeroId");
    hero.position = position;
    hero.heroId = in.integer(entry, "heroId");
    hero.lv = in.integer(entry, "lv");
    hero.exp = in.integer(entry, "exp");
    hero.restExp = in.integer(entry, "restExp");
    hero.weaponId = in.integer(entry, "weaponId");
    hero.armorId = in.integer(entry, "armorId");
    return hero;
}

// Total experience of a rental hero whose experience the server leaves to the client: the
// first lv entries of its level-up table, or 0 when the table is shorter.
int32_t levelUpTotal(int heroId, int lv)
{
    MasterLookup& master = MasterLookup::current();
    const auto* hero = master.hero(heroId);
    // A hero without a master record has no table to look up, and ends at the same 0 as a missing
    // table.
    const auto* table = hero != nullptr ? master.levelUp(hero->levelUpNo) : nullptr;
    if (table == nullptr || lv < 1 || static_cast<size_t>(lv - 1) >= table->values.size())
        return 0;
    // Summed in 64 bits and clamped at the end, so a long table cannot overflow on the way. With
    // values 0, 10, 20 and lv 3 the total is 30; lv 4 would need a fourth entry and has already
    // returned 0.
    long long total = 0;
    for (size_t i = 0; i < static_cast<size_t>(lv) && i < table->values.size(); ++i)
        total += table->values[i];
    return static_cast<int32_t>(std::clamp<long long>(total, INT32_MIN, INT32_MAX));
}

// Body shared by the rental calls that name one hero and send nothing else besides the token.
std::string trnHeroBody(const std::string& token, const std::string& trnHeroId)
{
    return NetJsonBody().text("token", token).text("trnHeroId", trnHeroId).formBody();
}

} // namespace

// ---- Owned heroes and rentals ----

bool NetCom::getHeroList()
{
    return sendGame(
        "[API_REN_007]", {}, "/rental/possession", true, [this] { return makeJsonTokenOnly(); },
        &NetCom::onHttpReqHeroList);
}

// Replaces the owned heroes in Playdata. The new list is built and checked in full first, so a
// malformed answer returns before the old heroes are cleared.
void NetCom::onHttpReqHeroList(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [](const rapidjson::Value& results) {
            NetJsonRead in;
            const rapidjson::Value* list = in.array(results, "heros");
            if (list == nullptr)
                return false;
            Playdata* playdata = Playdata::getInstance();
            // Read once before the loop. The player's own hero is recognised by this id, not by a
            // status from the server.
            const std::string myHero = playdata->getMyHeroID();
            std::vector<SPlaydataHero> heroes;
            for (const auto& entry : list->GetArray()) {
                if (!in.isObject(entry))
                    return false;
                // Status 3 is a rental and 4 an agreed hero; other values, such as 1, count as
                // normal. The next check can still override this: an entry with status 3 that
                // carries the player's own hero id ends as HeroPositionUser.
                const int status = in.integer(entry, "status");
                SPlaydataHero hero = readHero(in, entry,
                                              status == 3   ? HeroPositionRental
                                              : status == 4 ? HeroPositionAgree
                                                            : HeroPositionNormal);
                if (hero.trnHeroId == myHero)
                    hero.position = HeroPositionUser;
                hero.gem = in.integer(entry, "gem");
                hero.rentalEndDate = in.dateSeconds(entry, "rentalEndDate");
                heroes.push_back(std::move(hero));
            }
            // One check covers the reads of all entries. It has to stay ahead of clrDataHero, the
            // first step that cannot be undone.
            if (!in.ok())
                return false;
            playdata->clrDataHero();
            // Sorting is left until all heroes are in, and is skipped for an empty list.
            for (const auto& hero : heroes)
                playdata->addDataHero(hero, false);
            if (!heroes.empty())
                playdata->sortHero();
            return true;
        });
}

std::string NetCom::makeJsonRentalList() const
{
    return makeJsonTokenOnly();
}

bool NetCom::getRentalList()
{
    return sendGame(
        "[API_REN_001]", {}, "/rental/list", true, [this] { return makeJsonRentalList(); },
        &NetCom::onHttpReqRentalList);
}

// Builds the rental screen's list from two sources: the heroes the server offers, then the rentals
// the player already has in Playdata. The second part is as current as the last hero list stored
// there.
void NetCom::onHttpReqRentalList(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            const rapidjson::Value* list = in.array(results, "heros");
            if (list == nullptr)
                return false;
            // Taken once, so that all entries are measured against the same moment.
            const long long now = netTimeNowSec();
            std::vector<SNetRentalHero> offer;
            for (const auto& entry : list->GetArray()) {
                if (!in.isObject(entry))
                    return false;
                SPlaydataHero hero = readHero(in, entry, HeroPositionRental);
                hero.gem = in.integer(entry, "gem");
                // The end date decides whether an entry is shown, so an entry without one rejects
                // the whole answer instead of being skipped.
                if (!NetJsonRead::has(entry, "rentalEndDate"))
                    return false;
                hero.rentalEndDate = in.dateSeconds(entry, "rentalEndDate");
                const int pattern = in.integer(entry, "changePattern");
                // For these two patterns the experience sent by the server is replaced by the
                // total for the hero's level. For other patterns the exp and restExp read above
                // stay as they are.
                if (pattern == 1 || pattern == 2) {
                    hero.exp = levelUpTotal(hero.heroId, hero.lv);
                    hero.restExp = 0;
                }
                // While the clock is stopped (-1) every hero is kept.
                if (hero.rentalEndDate > now)
                    offer.push_back(std::move(hero));
            }
            if (!in.ok())
                return false;
            // Owned rentals are appended without the end date test used above, and without a
            // search for duplicates. They follow the offers, in the order Playdata holds them.
            for (const auto& owned : Playdata::getInstance()->getDataHero())
                if (owned.position == HeroPositionRental)
                    offer.push_back(owned);
            m_RentalHeroList = std::move(offer);
            return true;
        });
}

// Used for the detail, start and status requests alike, since all three name one hero by its
// trnHeroId.
std::string NetCom::makeJsonRentalStart(const std::string& trnHeroId) const
{
    return trnHeroBody(m_Token, trnHeroId);
}

bool NetCom::getRentalInfo(const std::string& trnHeroId)
{
    // The body maker captures trnHeroId by reference, so it is valid just while this call runs and
    // must not be kept for later. The same holds for the other senders here that capture by
    // reference.
    return sendGame(
        "[API_REN_002]", Util::getInstance()->sprintfString("rentalID=%s", trnHeroId.c_str()), "/rental/get", true,
        [&, this] { return makeJsonRentalStart(trnHeroId); }, &NetCom::onHttpReqRentalInfo);
}

void NetCom::onHttpReqRentalInfo(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            // Starts from the stored detail, so fields this answer is not read for, such as
            // trnHeroId, lv and gem, keep their earlier values. Working on a copy leaves
            // m_RentalDetail untouched if a read fails.
            SPlaydataHero detail = m_RentalDetail;
            detail.heroId = in.integer(results, "heroId");
            detail.exp = in.integer(results, "exp");
            detail.restExp = in.integer(results, "restExp");
            detail.weaponId = in.integer(results, "weponId");
            detail.armorId = in.integer(results, "armorId");
            detail.rentalEndDate = in.integer(results, "rentalEndDate");
            if (!in.ok())
                return false;
            m_RentalDetail = std::move(detail);
            return true;
        });
}

bool NetCom::getRentalNew()
{
    return sendGame(
        "[API_REN_003]", {}, "/rental/new", true, [this] { return makeJsonTokenOnly(); }, &NetCom::onHttpReqRentalNew);
}

// Passes the server's answer on to Playdata as the flag for new rental heroes. A failed read
// leaves the flag as it was.
void NetCom::onHttpReqRentalNew(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [](const rapidjson::Value& results) {
            NetJsonRead in;
            const bool fresh = in.boolean(results, "new");
            if (!in.ok())
                return false;
            Playdata::getInstance()->setNewInfoRentalHero(fresh);
            return true;
        });
}

// Starts a rental with the same body as getRentalInfo. This method does not add the hero to
// Playdata itself.
bool NetCom::getRentalStart(const std::string& trnHeroId)
{
    return sendGame(
        "[API_REN_004]", Util::getInstance()->sprintfString("rentalID=%s", trnHeroId.c_str()), "/rental/start", true,
        [&, this] { return makeJsonRentalStart(trnHeroId); }, &NetCom::onHttpReqNonData);
}

// Despite its name it posts to /rental/end. The answer goes to m_RentalStatus.
bool NetCom::getRentalStatus(const std::string& trnHeroId)
{
    return sendGame(
        "[API_REN_006]", Util::getInstance()->sprintfString("rentalID=%s", trnHeroId.c_str()), "/rental/end", true,
        [&, this] { return makeJsonRentalStart(trnHeroId); }, &NetCom::onHttpReqRentalStatus);
}

void NetCom::onHttpReqRentalStatus(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            // A fresh status is filled and moved in after the check, so a bad end date cannot
            // leave a new isRental beside an old date.
            SNetRentalStatus status;
            // Rented while the server names the key with a text, whatever the text says.
            status.isRental = NetJsonRead::has(results, "isRental") && results["isRental"].IsString();
            status.rentalEndDate = in.text(results, "rentalEndDate");
            if (!in.ok())
                return false;
            m_RentalStatus = std::move(status);
            return true;
        });
}

// Unlike the other rental bodies this one also carries the gem amount, which the log text calls
// charge.
std::string NetCom::makeJsonRentalHeroBuy(const std::string& trnHeroId, int gem) const
{
    return NetJsonBody().text("token", m_Token).text("trnHeroId", trnHeroId).number("gem", gem).formBody();
}

bool NetCom::getRentalHero(const std::string& trnHeroId, int gem)
{
    return sendGame(
        "[API_REN_008]", Util::getInstance()->sprintfString("rentalID=%s charge=%d", trnHeroId.c_str(), gem),
        "/rental/contract", true, [&, this] { return makeJsonRentalHeroBuy(trnHeroId, gem); },
        &NetCom::onHttpReqNonData);
}

// ---- Decks ----

std::string NetCom::makeJsonEditUnitMemberList(int deckNo) const
{
    return NetJsonBody().text("token", m_Token).number("deckNo", deckNo).formBody();
}

bool NetCom::getUnitHeroList(int deckNo)
{
    // Written out instead of using sendGame because the response handler needs the deck number as
    // an extra argument.
    if (!beginRequest("[API_BAR_001]", Util::getInstance()->sprintfString("unitNo=%d", deckNo)))
        return false;
    if (m_Token.empty())
        return false;
    const std::string body = makeJsonEditUnitMemberList(deckNo);
    // deckNo is captured by value: the answer can arrive after this method has returned and its
    // parameter is gone.
    post("/bar/member/list", &body, kTagGame,
         [this, deckNo](engine::HttpClient* client, engine::HttpResponse* response) {
             onHttpReqUnitHeroList(client, response, deckNo);
         });
    return true;
}

// Fills the slots of one deck from the member ids in the answer. The ids are turned into indices
// of heroes in Playdata, so the hero list should be loaded before this runs.
void NetCom::onHttpReqUnitHeroList(engine::HttpClient*, engine::HttpResponse* response, int deckNo)
{
    handle(
        response,
        [deckNo](const rapidjson::Value& results) {
            // An answer with null results is accepted as a success and leaves the deck as it is.
            if (results.IsNull())
                return true;
            NetJsonRead in;
            const rapidjson::Value* list = in.array(results, "member");
            if (list == nullptr)
                return false;
            Playdata* playdata = Playdata::getInstance();
            std::vector<int> indices;
            // The place in the array is the slot, so an element that is not a string must still
            // take up a place. It is stored as -1; dropping it would shift the members behind it.
            for (const auto& element : list->GetArray())
                indices.push_back(element.IsString() ? playdata->getHeroIndex(
                                                           std::string(element.GetString(), element.GetStringLength()))
                                                     : -1);
            // setDataPartyHero refuses decks and slots out of range itself.
            for (size_t slot = 0; slot < indices.size(); ++slot)
                playdata->setDataPartyHero(indices[slot], deckNo - 1, static_cast<int>(slot));
            return true;
        });
}

std::string NetCom::makeJsonHeroUnitAdd(int deckNo, const std::string& memberId, int location) const
{
    return NetJsonBody()
        .text("token", m_Token)
        .number("deckNo", deckNo)
        .text("memberId", memberId)
        .number("location", location)
        .formBody();
}

bool NetCom::addUnitHero(int deckNo, const std::string& memberId, int location)
{
    // The fourth argument is the precondition for sending: deck and location count from 1, and the
    // member id must not be empty.
    return sendGame(
        "[API_BAR_003]",
        Util::getInstance()->sprintfString("index=%d heroID=%s pos=%d", deckNo, memberId.c_str(), location),
        "//bar/member/add", deckNo > 0 && !memberId.empty() && location > 0,
        [&, this] { return makeJsonHeroUnitAdd(deckNo, memberId, location); }, &NetCom::onHttpReqNonData);
}

std::string NetCom::makeJsonHeroUnitDel(int deckNo, int location) const
{
    return NetJsonBody().text("token", m_Token).number("deckNo", deckNo).number("location", location).formBody();
}

bool NetCom::delUnitHero(int deckNo, int location)
{
    // Removal needs just the place, not the hero, so the check covers deck and location alone.
    // Both are plain numbers and are captured by value.
    return sendGame(
        "[API_BAR_004]", Util::getInstance()->sprintfString("index=%d pos=%d", deckNo, location), "//bar/member/del",
        deckNo >= 1 && location >= 1, [=, this] { return makeJsonHeroUnitDel(deckNo, location); },
        &NetCom::onHttpReqNonData);
}

// The price is sent under the key mileage, although the parameter and the log call it gold.
std::string NetCom::makeJsonEditUnitMemberSale(const std::string& trnHeroId, int gold) const
{
    return NetJsonBody().text("token", m_Token).text("trnHeroId", trnHeroId).number("mileage", gold).formBody();
}

bool NetCom::sellHero(const std::string& trnHeroId, int gold)
{
    return sendGame(
        "[API_BAR_005]", Util::getInstance()->sprintfString("ID=%s gold=%d", trnHeroId.c_str(), gold),
        "/bar/member/sale", true, [&, this] { return makeJsonEditUnitMemberSale(trnHeroId, gold); },
        &NetCom::onHttpReqNonData);
}

std::string NetCom::makeJsonEditUnitCurrentUnit(int deckNo) const
{
    return NetJsonBody().text("token", m_Token).number("deckNo", deckNo).formBody();
}

// Sends the choice of deck with its number as given, counted from 1 as in the other deck requests.
bool NetCom::setUnitHeroCurrentUnit(int deckNo)
{
    return sendGame(
        "[API_BAR_006]", Util::getInstance()->sprintfString("unitNo=%d", deckNo), "/bar/deck/choice", true,
        [=, this] { return makeJsonEditUnitCurrentUnit(deckNo); }, &NetCom::onHttpReqNonData);
}

// ---- Friends ----

std::string NetCom::makeJsonFriendList(int status) const
{
    return NetJsonBody().text("token", m_Token).number("status", status).formBody();
}

// Requests one of the friend lists, chosen by status. The upper bound relies on
// FriendStatusQuestUse being the highest status; a list added after it would be refused here.
bool NetCom::getFriendList(int status)
{
    if (!beginRequest("[API_FRI_001]", Util::getInstance()->sprintfString("status=%d", status)))
        return false;
    // Negative statuses name no list either.
    if (m_Token.empty() || status > FriendStatusQuestUse || status < 0)
        return false;
    // The handler receives no status of its own and reads this member to choose its target, so the
    // value must still stand when the answer arrives. It is set after the checks, so a refused
    // call does not change it.
    m_FriendStatus = status;
    const std::string body = makeJsonFriendList(status);
    post("/friend/list", &body, kTagGame, bind(&NetCom::onHttpReqFriendList));
    return true;
}

// Replaces the one list that m_FriendStatus names and leaves the other three alone.
void NetCom::onHttpReqFriendList(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            std::vector<SPlaydataFriend>* target = nullptr;
            // The target is chosen before the answer is read. A status without a list ends as a
            // success with nothing stored.
            switch (m_FriendStatus) {
            case FriendStatusRequest: target = &m_RequestFriend; break;
            case FriendStatusReceive: target = &m_ReceiveFriend; break;
            case FriendStatusFriend: target = &m_MyFriend; break;
            case FriendStatusQuestUse: target = &m_QuestUseFriend; break;
            default: return true;
            }
            NetJsonRead in;
            const rapidjson::Value* list = in.array(results, "friends");
            if (list == nullptr)
                return false;
            // Filled apart from the target, so one malformed entry keeps the whole old list in
            // place.
            std::vector<SPlaydataFriend> friends;
            for (const auto& entry : list->GetArray()) {
                if (!in.isObject(entry))
                    return false;
                SPlaydataFriend item;
                item.userId = in.text(entry, "userId");
                item.name = in.text(entry, "name");
                item.hero = readHero(in, entry, HeroPositionFriend);
                friends.push_back(std::move(item));
            }
            if (!in.ok())
                return false;
            *target = std::move(friends);
            return true;
        });
}

bool NetCom::getFriendDetail(const std::string& userId)
{
    return sendGame(
        "[API_FRI_002]", Util::getInstance()->sprintfString("userID=%s", userId.c_str()), "/friend/detail", true,
        [&, this] { return makeJsonTokenAndUserID(userId); }, &NetCom::onHttpReqFriendDetail);
}

// Shared by the detail request and the release of a friend, which both name the user under userId.
std::string NetCom::makeJsonTokenAndUserID(const std::string& userId) const
{
    return NetJsonBody().text("token", m_Token).text("userId", userId).formBody();
}

void NetCom::onHttpReqFriendDetail(engine::HttpClient*, engine::HttpResponse* response)
{
    // The detail is the first element of "friends"; the helper list is not touched.
    handle(response, [this](const rapidjson::Value& results) {
        NetJsonRead in;
        const rapidjson::Value* list = in.array(results, "friends");
        if (list == nullptr)
            return false;
        // No friend in the answer is a success, not an error. m_FriendDetail then still holds the
        // result of an earlier request.
        if (list->Empty())
            return true;
        const rapidjson::Value& entry = (*list)[0];
        if (!in.isObject(entry))
            return false;
        // Starts empty, unlike the rental detail, so nothing of the friend shown before can
        // remain.
        SNetFriendDetail detail;
        detail.userId = in.text(entry, "userId");
        detail.name = in.text(entry, "name");
        detail.trnHeroId = in.text(entry, "trnHeroId");
        detail.logined = in.text(entry, "logined");
        detail.rank = in.integer(entry, "rank");
        detail.mileage = in.integer(entry, "mileage");
        if (!in.ok())
            return false;
        m_FriendDetail = std::move(detail);
        return true;
    });
}

// The key here is otherUserId, so makeJsonTokenAndUserID cannot serve for this request.
std::string NetCom::makeJsonFriendRequest(const std::string& otherUserId) const
{
    return NetJsonBody().text("token", m_Token).text("otherUserId", otherUserId).formBody();
}

bool NetCom::setFriendReq(const std::string& otherUserId)
{
    return sendGame(
        "[API_FRI_005]", Util::getInstance()->sprintfString("userID=%s", otherUserId.c_str()), "/friend/request", true,
        [&, this] { return makeJsonFriendRequest(otherUserId); }, &NetCom::onHttpReqNonData);
}

// The answer to a friend request travels under the key status. It is passed on as given, without a
// range check.
std::string NetCom::makeJsonFriendRequestAns(const std::string& userId, int answer) const
{
    return NetJsonBody().text("token", m_Token).text("userId", userId).number("status", answer).formBody();
}

bool NetCom::setFriendReqAns(const std::string& userId, int answer)
{
    return sendGame(
        "[API_FRI_006]", Util::getInstance()->sprintfString("userID=%s status=%d", userId.c_str(), answer),
        "/friend/answer", true, [&, this] { return makeJsonFriendRequestAns(userId, answer); },
        &NetCom::onHttpReqNonData);
}

bool NetCom::setFriendRelease(const std::string& userId)
{
    return sendGame(
        "[API_FRI_007]", Util::getInstance()->sprintfString("userID=%s", userId.c_str()), "/friend/release", true,
        [&, this] { return makeJsonTokenAndUserID(userId); }, &NetCom::onHttpReqNonData);
}

bool NetCom::getQuestUseFriendList()
{
    return sendGame(
        "[API_FRI_009]", {}, "/friend/attendant", true, [this] { return makeJsonTokenOnly(); },
        &NetCom::onHttpReqQuestUseFriendList);
}

// Fills m_QuestUseFriend, which getFriendList can also fill with FriendStatusQuestUse. This path
// prepares the heroes further: it clears their trnHeroId, drops unusable entries and raises
// missing equipment to id 1.
void NetCom::onHttpReqQuestUseFriendList(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            const rapidjson::Value* list = in.array(results, "friends");
            if (list == nullptr)
                return false;
            std::vector<SPlaydataFriend> helpers;
            for (const auto& entry : list->GetArray()) {
                if (!in.isObject(entry))
                    return false;
                SPlaydataFriend helper;
                helper.userId = in.text(entry, "userId");
                helper.name = in.text(entry, "name");
                helper.hero = readHero(in, entry, HeroPositionFriend);
                helper.hero.trnHeroId.clear();
                // A helper without a valid hero is skipped, and the rest of the list is kept. A
                // value that fails to read is different: the check after the loop then rejects the
                // whole answer.
                if (helper.hero.heroId < 1) {
                    NETLOG("heroId error!!\n");
                    continue;
                }
                // Equipment ids start at 1 for helpers. A weaponId of 0 becomes 1, while 7 stays
                // 7.
                helper.hero.weaponId = std::max(helper.hero.weaponId, 1);
                helper.hero.armorId = std::max(helper.hero.armorId, 1);
                helpers.push_back(std::move(helper));
            }
            if (!in.ok())
                return false;
            m_QuestUseFriend = std::move(helpers);
            return true;
        });
}

std::string NetCom::makeJsonSearchUserCode(const std::string& userCode) const
{
    return NetJsonBody().text("token", m_Token).text("userCode", userCode).formBody();
}

bool NetCom::getFriendDetailByCode(const std::string& userCode)
{
    return sendGame(
        "[API_FRI_010]", Util::getInstance()->sprintfString("userCode=%s", userCode.c_str()), "/friend/search", true,
        [&, this] { return makeJsonSearchUserCode(userCode); }, &NetCom::onHttpReqFriendDetailByCode);
}

// Stores the user id found for a code, not the friend's details; those need getFriendDetail with
// that id.
void NetCom::onHttpReqFriendDetailByCode(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            std::string found;
            // Null results and a missing userId both mean that nobody has this code. They leave
            // found empty and count as a success; a userId that cannot be read is a failure.
            if (!results.IsNull()) {
                if (NetJsonRead::has(results, "userId"))
                    found = in.text(results, "userId");
                if (!in.ok())
                    return false;
            }
            // Receives the id itself rather than a yes or no, and an empty text stands for no hit.
            // It is written in both cases, so an earlier hit does not remain after a search
            // without a match.
            m_IsHitFriend = found;
            if (!found.empty())
                NETLOG("Friend Hit\n");
            else
                NETLOG("Friend no data\n");
            return true;
        });
}
