// Events, notices, presents, gift codes, quests, results, friend points and the charge log.

#include "System/Network/HbdNetCom.h"

#include "System/HbdPlaydata.h"
#include "System/Network/NetJsonBody.h"
#include "System/Network/NetJsonRead.h"

#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Util.h"

#include <ctime>

namespace {

// Turns server lists into members and Playdata flags, and a finished quest into a request body.
// Most senders go through sendGame; getGiftOfCode, setChargeLog and sendKept take the steps
// themselves: beginRequest, a check that m_Token is not empty, then post. Answers are read into
// locals and stored only after ok(), so a refused one keeps the previous data. A quest run links
// two requests through m_StartQuestID: the start answer sets it, the result body sends it and the
// result answer clears it. keptBodyOf and sendKept are a pair, the first taking the token off a
// body and the second putting the current one back.
std::string formatTm(const struct tm& calendar, const char* format)
{
    char buffer[32] = {};
    // strftime returns 0 when the text and its closing zero do not fit, and the buffer's content
    // is then unspecified, so it must not be returned. "%Y-%m-%d" with a four-digit year needs 11
    // of the 32 bytes.
    if (std::strftime(buffer, sizeof buffer, format, &calendar) == 0)
        return {};
    return buffer;
}

} // namespace

// ---- Events ----

bool NetCom::getEventList()
{
    return sendGame(
        "[API_EVE_001]", {}, "/event/list", true, [this] { return makeJsonTokenOnly(); }, &NetCom::onHttpReqEventList);
}

void NetCom::onHttpReqEventList(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            std::vector<SNetQuestEvent> events;
            // Null results are a good answer that means no events: the parsing is skipped and the
            // member list becomes empty. Results that are not null must hold the events array.
            if (!results.IsNull()) {
                NetJsonRead in;
                const rapidjson::Value* list = in.array(results, "events");
                if (list == nullptr)
                    return false;
                for (const auto& entry : list->GetArray()) {
                    if (!in.isObject(entry))
                        return false;
                    SNetQuestEvent event;
                    event.eventId = in.integer(entry, "eventId");
                    // Only the name may be missing, and it then stays empty; the id and the end
                    // date are read without asking first.
                    if (NetJsonRead::has(entry, "eventName"))
                        event.eventName = in.text(entry, "eventName");
                    event.endDate = in.dateSeconds(entry, "endDate");
                    events.push_back(std::move(event));
                }
                if (!in.ok())
                    return false;
            }
            m_QuestEventList = std::move(events);
            return true;
        });
}

// ---- Notices ----

bool NetCom::getNoticeList()
{
    return sendGame(
        "[API_NOT_001]", {}, "/notice/list", true, [this] { return makeJsonTokenOnly(); },
        &NetCom::onHttpReqNoticeList);
}

void NetCom::onHttpReqNoticeList(engine::HttpClient*, engine::HttpResponse* response)
{
    // Cleared before handle runs, so that it starts from false whatever an earlier request left
    // here.
    m_IsNetResult = false;
    handle(response, [this](const rapidjson::Value& results) {
        NetJsonRead in;
        const rapidjson::Value* list = in.array(results, "public");
        if (list == nullptr)
            return false;
        std::vector<SNetDataGameNotice> notices;
        for (const auto& entry : list->GetArray()) {
            if (!in.isObject(entry))
                return false;
            SNetDataGameNotice notice;
            notice.noticeId = in.integer(entry, "noticeId");
            notice.title = in.text(entry, "title");
            notice.body = in.text(entry, "body");
            // The start is parsed once and split into two texts; a notice that starts at nine in
            // the morning gets the time "09:00:00".
            const struct tm from = Util::getInstance()->getTimeFmt(in.text(entry, "fromDate"));
            notice.date = formatTm(from, "%Y-%m-%d");
            notice.time = formatTm(from, "%H:%M:%S");
            notices.push_back(std::move(notice));
        }
        if (!in.ok())
            return false;
        Playdata* playdata = Playdata::getInstance();
        // One unread notice is enough, so the search stops at the first. With an empty list, or
        // with all notices read, the flag stays false and the mark in Playdata is taken away.
        bool unread = false;
        for (const auto& notice : notices) {
            if (!playdata->isReadNotice(notice.noticeId)) {
                unread = true;
                break;
            }
        }
        // The move comes after the search for unread notices, because the local list can no longer
        // be relied on once it has been moved from.
        m_GameNotice = std::move(notices);
        playdata->setNewInfoNotice(unread);
        return true;
    });
}

// ---- Presents ----

bool NetCom::getGiftList()
{
    return sendGame(
        "[API_GIF_001]", {}, "/present/list", true, [this] { return makeJsonTokenOnly(); }, &NetCom::onHttpReqGiftList);
}

void NetCom::onHttpReqGiftList(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            const rapidjson::Value* list = in.array(results, "presents");
            if (list == nullptr)
                return false;
            std::vector<SNetGiftData> gifts;
            bool newGift = false;
            for (const auto& entry : list->GetArray()) {
                if (!in.isObject(entry))
                    return false;
                SNetGiftData gift;
                gift.presentId = in.text(entry, "presentId");
                gift.title = in.text(entry, "title");
                gift.body = in.text(entry, "body");
                gift.status = in.integer(entry, "status");
                gift.created = in.text(entry, "created");
                gift.gem = in.integer(entry, "gem");
                // Each later rule overwrites the kind, in the order gem, mileage, consumes,
                // materials. A present with gem 5 and mileage 100 ends as GiftKindGold, yet both
                // amounts stay in the record. Moving these blocks would change the kind of mixed
                // presents.
                if (gift.gem > 0)
                    gift.kind = GiftKindGem;
                gift.mileage = in.integer(entry, "mileage");
                if (gift.mileage > 0)
                    gift.kind = GiftKindGold;
                if (const rapidjson::Value* items = in.optionalObject(entry, "items")) {
                    const rapidjson::Value* consumes = in.optionalObject(*items, "consumes");
                    // The presence of itemCount decides, not its value: a consumes object with
                    // itemCount 0 still makes the present GiftKindConsum.
                    if (consumes != nullptr && NetJsonRead::has(*consumes, "itemCount")) {
                        gift.kind = GiftKindConsum;
                        gift.consumId = in.integer(*consumes, "itemId");
                        gift.consumCount = in.integer(*consumes, "itemCount");
                    }
                    const rapidjson::Value* materials = in.optionalObject(*items, "materials");
                    if (materials != nullptr && NetJsonRead::has(*materials, "itemCount")) {
                        gift.kind = GiftKindMaterial;
                        gift.materialId = in.integer(*materials, "itemId");
                        gift.materialCount = in.integer(*materials, "itemCount");
                    }
                }
                // Checked for each entry, not once after the loop, so that a status from a failed
                // read never reaches the switch.
                if (!in.ok())
                    return false;
                // Status 0 and 1 are listed, but only 0 marks something as new. Status 2 is
                // dropped silently and an unknown one is dropped with a log line, without refusing
                // the answer. Presents with status 0, 1 and 2 thus give a list of two and newGift
                // set.
                switch (gift.status) {
                case 0:
                    newGift = true;
                    gifts.push_back(std::move(gift));
                    break;
                case 1: gifts.push_back(std::move(gift)); break;
                case 2: break;
                default: NETLOG("ERR : Gift Item status not found.[%d]\n", gift.status); break;
                }
            }
            m_GiftData = std::move(gifts);
            Playdata::getInstance()->setNewInfoGift(newGift);
            return true;
        });
}

std::string NetCom::makeJsonGiftInfo(const std::string& presentId) const
{
    // The id goes through bare and not through text like the token, just as makeJsonGetGift passes
    // its ids through bareElement.
    return NetJsonBody().text("token", m_Token).bare("presentId", presentId).formBody();
}

bool NetCom::getGiftInfo(const std::string& presentId)
{
    return sendGame(
        "[API_GIF_002]", Util::getInstance()->sprintfString("giftID=%s", presentId.c_str()), "/present/detail", true,
        [&, this] { return makeJsonGiftInfo(presentId); }, &NetCom::onHttpReqGiftInfo);
}

void NetCom::onHttpReqGiftInfo(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            SNetGiftDetail detail;
            detail.id = in.integer(results, "id");
            detail.itemId = in.integer(results, "itemId");
            detail.itemCount = in.integer(results, "itemCount");
            detail.status = in.integer(results, "status");
            detail.created = in.text(results, "created");
            if (!in.ok())
                return false;
            m_GiftDetail = std::move(detail);
            return true;
        });
}

std::string NetCom::makeJsonGetGift(const std::vector<std::string>& presentIds) const
{
    NetJsonBody body;
    body.text("token", m_Token).beginArray("presentIds");
    for (const auto& id : presentIds)
        body.bareElement(id);
    body.endArray();
    return body.formBody();
}

bool NetCom::getGift(const std::vector<std::string>& presentIds)
{
    // The fourth argument is true in the other sendGame calls here; this one passes false when
    // there is no present to receive.
    return sendGame(
        "[API_GIF_004]", Util::getInstance()->sprintfString("giftID.size=%d", static_cast<int>(presentIds.size())),
        "/present/receive", !presentIds.empty(), [&, this] { return makeJsonGetGift(presentIds); },
        &NetCom::onHttpReqNonData);
}

std::string NetCom::makeJsonGiftOfCode(const std::string& code) const
{
    return NetJsonBody().text("token", m_Token).text("code", code).formBody();
}

bool NetCom::getGiftOfCode(const std::string& code)
{
    if (!beginRequest("[API_GIF_005]", Util::getInstance()->sprintfString("giftCode=%s", code.c_str())))
        return false;
    if (m_Token.empty())
        return false;
    // Cleared after both checks and before the post, so a true left by an earlier code is not
    // taken for the answer to this one. If the new answer is refused, it stays false. A call that
    // stops at the checks above leaves the old value.
    m_IsGetGift = false;
    const std::string body = makeJsonGiftOfCode(code);
    post("/giftcode/receive", &body, kTagGame, bind(&NetCom::onHttpReqGiftOfCode));
    return true;
}

void NetCom::onHttpReqGiftOfCode(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            // A receive of false is still a good answer: the lambda returns true, and m_IsGetGift
            // alone tells that the code brought nothing.
            const bool received = in.boolean(results, "receive");
            if (!in.ok())
                return false;
            m_IsGetGift = received;
            return true;
        });
}

// ---- Quests ----

bool NetCom::getQuestList()
{
    return sendGame(
        "[API_MIS_003]", {}, "/mission/quest/list", true, [this] { return makeJsonTokenOnly(); },
        &NetCom::onHttpReqQuestList);
}

void NetCom::onHttpReqQuestList(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [](const rapidjson::Value& results) {
            NetJsonRead in;
            const rapidjson::Value* list = in.array(results, "quests");
            if (list == nullptr)
                return false;
            // Only the number of cleared quests is kept, not which ones they are. Entries with
            // status 2, 2 and 1 and valid ids give 2.
            int cleared = 0;
            for (const auto& entry : list->GetArray()) {
                if (!in.isObject(entry))
                    return false;
                // questId is read only when the status is 2, so an unreadable id in an entry with
                // another status does not refuse the list.
                if (in.integer(entry, "status") == 2 && in.integer(entry, "questId") > 0)
                    ++cleared;
            }
            if (!in.ok())
                return false;
            NETLOG("stage clear num:%d\n", cleared);
            Playdata::getInstance()->setClearQuest(1, cleared);
            return true;
        });
}

std::string NetCom::makeJsonQuestDetail(int questId) const
{
    return NetJsonBody().text("token", m_Token).number("questId", questId).formBody();
}

bool NetCom::setQuestDetail(int questId)
{
    return sendGame(
        "[API_MIS_004]", Util::getInstance()->sprintfString("questId=%d", questId), "/mission/quest/detail", true,
        [=, this] { return makeJsonQuestDetail(questId); }, &NetCom::onHttpReqQuestDetail);
}

void NetCom::onHttpReqQuestDetail(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            SNetQuestDetail detail;
            detail.challengeCount = in.integer(results, "challengeCount");
            detail.clearCount = in.integer(results, "clearCount");
            detail.retireCount = in.integer(results, "retireCount");
            if (!in.ok())
                return false;
            m_QuestDetail = detail;
            return true;
        });
}

std::string NetCom::makeJsonAnalysisQuestStart(int questId) const
{
    return NetJsonBody().text("token", m_Token).number("questId", questId).formBody();
}

bool NetCom::setQuestStart(int questId, int stage)
{
    // The stage appears only in the log text; the body carries the token and questId alone.
    return sendGame(
        "[API_LOG_003]", Util::getInstance()->sprintfString("questId=%d stage=%d", questId, stage), "/log/start", true,
        [=, this] { return makeJsonAnalysisQuestStart(questId); }, &NetCom::onHttpReqQuestStart);
}

void NetCom::onHttpReqQuestStart(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            const std::string id = in.text(results, "questLogId");
            if (!in.ok())
                return false;
            // makeJsonQuestResult sends this id as questLogId. The answer to the start must
            // therefore be in before the result is built, or the result goes out with whatever id
            // was held until then.
            m_StartQuestID = id;
            return true;
        });
}

std::string NetCom::makeJsonQuestResult(const SPlaydataQuest& quest) const
{
    Playdata* playdata = Playdata::getInstance();
    NetJsonBody body;
    // The token has to be the first field, since keptBodyOf recognises a body by that beginning.
    // clear is sent as the text "true" or "false".
    body.text("token", m_Token).text("questLogId", m_StartQuestID).text("clear", quest.clear ? "true" : "false");

    auto writeUsedConsumes = [&] {
        std::vector<std::pair<int, int>> used;
        // useItemConsum holds what is left of each item, not what was used, so the used number is
        // the count in Playdata minus that. Held 5 and remaining 3 gives 2; held 5 and remaining 5
        // gives 0 and is left out. Playdata must still hold the counts from before the use when
        // the body is built: if it had already gone down to 3, the difference would be 0 and the
        // use would go unreported.
        for (const auto& [id, remaining] : quest.useItemConsum) {
            const int held = playdata->getValItemConsum(id);
            const int count = held - remaining;
            if (held > 0 && count > 0)
                used.emplace_back(id, count);
        }
        if (used.empty())
            return;
        body.beginArray("usedConsumes");
        for (const auto& [id, count] : used)
            body.beginObject().number("itemId", id).number("itemCount", count).endObject();
        body.endArray();
    };

    // A quest that was not cleared reports only gems and used items. Returning here keeps mileage,
    // heroes, materials and kills out of the body.
    if (!quest.clear) {
        body.unsignedNumber("getGem", quest.chargeGet).unsignedNumber("usedGem", quest.chargeUse);
        writeUsedConsumes();
        return body.formBody();
    }

    body.unsignedNumber("mileage", quest.gold)
        .unsignedNumber("getGem", quest.chargeGet)
        .unsignedNumber("usedGem", quest.chargeUse);
    // The helper's hero comes last when the record lists more than the three deck heroes.
    size_t heroCount = quest.heroes.size();
    // Four heroes become three, with the last left out; a list of three or fewer is sent from end
    // to end.
    if (heroCount > 3)
        --heroCount;
    body.beginArray("heros");
    for (size_t i = 0; i < heroCount; ++i) {
        const SPlaydataHero& hero = quest.heroes[i];
        // A hero without an entry in deadFlags counts as alive, so only one flagged true is
        // skipped. If all of them are dead, the heros list is still written, with nothing in it.
        const auto dead = quest.deadFlags.find(hero.trnHeroId);
        if (dead != quest.deadFlags.end() && dead->second)
            continue;
        body.beginObject()
            .text("trnHeroId", hero.trnHeroId)
            .number("lv", hero.lv)
            .unsignedNumber("exp", static_cast<uint32_t>(hero.exp))
            .unsignedNumber("restExp", static_cast<uint32_t>(hero.restExp))
            .endObject();
    }
    body.endArray();
    // Unlike heros, the lists of materials and monsters are left out altogether when they are
    // empty.
    if (!quest.itemMaterial.empty()) {
        body.beginArray("getMaterials");
        for (const auto& [id, count] : quest.itemMaterial)
            body.beginObject().number("itemId", id).number("itemCount", count).endObject();
        body.endArray();
    }
    writeUsedConsumes();
    if (!quest.enemyKillCnt.empty()) {
        body.beginArray("monsters");
        for (const auto& [id, count] : quest.enemyKillCnt)
            body.beginObject().number("monsterId", id).number("killCount", count).endObject();
        body.endArray();
    }
    return body.formBody();
}

bool NetCom::resultQuest(const SPlaydataQuest& quest)
{
    // The builder reads quest by reference, along with the item counts in Playdata and
    // m_StartQuestID, at the time it runs. All three must still be in their state from the end of
    // the quest by then.
    return sendGame(
        "[API_RES_001]", Util::getInstance()->sprintfString("result.questClear=%d", quest.clear ? 1 : 0),
        "/result/save", true, [&, this] { return makeJsonQuestResult(quest); }, &NetCom::onHttpReqQuestResult);
}

void NetCom::onHttpReqQuestResult(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value&) {
            // Cleared only from this lambda. If handle does not get as far as calling it, the id
            // stays, and another resultQuest can send it again.
            m_StartQuestID.clear();
            return true;
        });
}

std::string NetCom::makeJsonResultFriendPoint(const std::string& friendUserId, int point) const
{
    return NetJsonBody()
        .text("token", m_Token)
        .text("friendUserId", friendUserId)
        .number("punitivePoint", point)
        .formBody();
}

bool NetCom::setResultFriendPoint(const std::string& friendUserId, int point)
{
    return sendGame(
        "[API_RES_002]", Util::getInstance()->sprintfString("userID=%s point=%d", friendUserId.c_str(), point),
        "/result/point2friend", true, [&, this] { return makeJsonResultFriendPoint(friendUserId, point); },
        &NetCom::onHttpReqNonData);
}

std::string NetCom::makeJsonResultFriendDetailByUser(const std::string& userId, int point) const
{
    // The user goes under userId here and under friendUserId in makeJsonResultFriendPoint; each
    // body belongs to its own path.
    return NetJsonBody().text("token", m_Token).text("userId", userId).number("punitivePoint", point).formBody();
}

bool NetCom::setResultFriendPointByUser(const std::string& userId, int point)
{
    return sendGame(
        "[API_RES_003]", Util::getInstance()->sprintfString("userID=%s point=%d", userId.c_str(), point),
        "/result/point2user", true, [&, this] { return makeJsonResultFriendDetailByUser(userId, point); },
        &NetCom::onHttpReqNonData);
}

std::string NetCom::makeJsonChargeLog(const std::string& payment, const std::string& gem, int kind) const
{
    NETLOG("[START]\n");
    std::string body =
        NetJsonBody().text("token", m_Token).text("payment", payment).text("gem", gem).number("kind", kind).formBody();
    NETLOG("END\n");
    return body;
}

// Returns the body that was posted. An empty string means that nothing was sent, because
// beginRequest refused or there is no token.
std::string NetCom::setChargeLog(const std::string& payment, const std::string& gem, int kind)
{
    if (!beginRequest("[API_CHA_001]", Util::getInstance()->sprintfString("payment=%s charge=%s kind=%d",
                                                                          payment.c_str(), gem.c_str(), kind)))
        return {};
    if (m_Token.empty()) {
        NETLOG("ERR token size < 0\n");
        return {};
    }
    NETLOG("charge log send function.\n");
    std::string body = makeJsonChargeLog(payment, gem, kind);
    post("/charge_log/charge", &body, kTagGame, bind(&NetCom::onHttpReqNonData));
    return body;
}

namespace {

// "json_data={"token":"T"": how every game request's body begins.
std::string tokenPrefix(const std::string& token)
{
    std::string body = NetJsonBody().text("token", token).formBody();
    // This leaves the object open and without a comma, so the text put after it must bring its
    // own, as in ,"code":"X"}.
    body.pop_back(); // the closing brace
    return body;
}

} // namespace

std::string NetCom::keptBodyOf(const std::string& formBody) const
{
    // With token T, the body json_data={"token":"T","gem":"5"} is kept as ,"gem":"5"}. The match
    // needs the token the body was built with, so this must be called before m_Token changes. A
    // body that begins otherwise comes back whole, still with its json_data= at the front, and
    // sendKept tells the two kinds apart by that.
    const std::string prefix = tokenPrefix(m_Token);
    if (formBody.compare(0, prefix.size(), prefix) != 0)
        return formBody;
    return formBody.substr(prefix.size());
}

bool NetCom::sendKept(const std::string& path, const std::string& keptBody)
{
    if (!beginRequest("[API_KEPT]", path))
        return false;
    // The prefix is made with the token held now, which may differ from the one the body was first
    // built with, so without a token there is nothing to put in front of a kept rest.
    if (m_Token.empty())
        return false;
    // A body that does not follow a token goes as it was kept.
    const std::string body = keptBody.starts_with("json_data=") ? keptBody : tokenPrefix(m_Token) + keptBody;
    post(path, &body, kTagGame, bind(&NetCom::onHttpReqNonData));
    return true;
}
