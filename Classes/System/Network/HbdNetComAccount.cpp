// The account, common, progress and picture-book requests.

#include "System/Network/HbdNetCom.h"

#include "System/HbdPlaydata.h"
#include "System/Network/NetJsonBody.h"
#include "System/Network/NetJsonRead.h"

#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Util.h"

#include "engine/HttpResponse.h"

#include <algorithm>
#include <optional>

namespace {

// Asks the server for the player's record, server-wide information, progress, stored data and
// picture books, and takes in the answers. A sender hands sendGame or sendCommon a tag, a path and
// a callback; the callback gives handle a lambda that works on the results. The parsing lambdas
// read through NetJsonRead into locals and write to Playdata or to members only once ok() holds,
// so a refused answer leaves the earlier state alone. Game requests carry m_Token in their body,
// the common ones do not. Requests that only store something share onHttpReqNonData.
std::string tokenOnly(const std::string& token)
{
    return NetJsonBody().text("token", token).formBody();
}

} // namespace

std::string NetCom::makeJsonTokenOnly() const
{
    return tokenOnly(m_Token);
}

// ---- Account ----

std::string NetCom::makeJsonUserModify() const
{
    // The values come from Playdata at the moment the body is built, so a changed name, mail or
    // hero must already be set there when tryUserModify is called.
    Playdata* playdata = Playdata::getInstance();
    return NetJsonBody()
        .text("token", m_Token)
        .urlText("name", playdata->getUserName())
        .text("mail", playdata->getUserInfo().mail)
        .number("heroId", playdata->getUserHeroNo())
        .formBody();
}

bool NetCom::tryUserModify()
{
    return sendGame(
        "[API_USR_003]", {}, "/user/mod", true, [this] { return makeJsonUserModify(); }, &NetCom::onHttpReqNonData);
}

std::string NetCom::makeJsonUserGet() const
{
    return makeJsonTokenOnly();
}

bool NetCom::getUserGet()
{
    return sendGame(
        "[API_USR_004]", {}, "/user/get", true, [this] { return makeJsonUserGet(); }, &NetCom::onHttpReqUserGet);
}

void NetCom::onHttpReqUserGet(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [](const rapidjson::Value& results) {
            // One reader serves all the fields, and the single ok() after the last read relies on
            // it remembering any failed read before that.
            NetJsonRead in;
            const rapidjson::Value* user = in.optionalObject(results, "user");
            // The null test is needed beside ok(), since user is dereferenced for every field
            // below.
            if (user == nullptr || !in.ok())
                return false;
            const std::string userId = in.text(*user, "userId");
            const std::string userCode = in.text(*user, "userCode");
            const std::string name = in.text(*user, "name");
            // The answer's deck number is one higher than the index given to Playdata: 1 becomes 0
            // and 3 becomes 2.
            const int activeDeck = in.integer(*user, "activeDeckNo") - 1;
            // The hero id may be absent. The optional keeps that case apart from an empty text,
            // and Playdata then keeps the hero id it has.
            std::optional<std::string> myHero;
            if (NetJsonRead::has(*user, "trnHeroId"))
                myHero = in.text(*user, "trnHeroId");
            const std::string inviteCode = in.text(*user, "inviteCode");
            const int rank = in.integer(*user, "rank");
            const int totalExp = in.integer(*user, "punitivePoint");
            const int nextExp = in.integer(*user, "restPunitivePoint");
            const int gold = in.integer(*user, "mileage");
            const int gem = in.integer(*user, "gem");
            const int heroBox = in.integer(*user, "heroBoxCount");
            const int materialBox = in.integer(*user, "materialBoxCount");
            if (!in.ok())
                return false;

            // Nothing below can refuse the answer any more, so Playdata never ends up with half of
            // a user record.
            Playdata* playdata = Playdata::getInstance();
            playdata->setUserID(userId);
            playdata->setUserCode(userCode);
            playdata->setUserName(name);
            playdata->setDataUseParty(activeDeck);
            if (myHero)
                playdata->setMyHeroID(*myHero);
            playdata->setInviteCode(inviteCode);
            playdata->setValLevel(rank);
            // Negative counts from the server are taken as none.
            playdata->setValTotalExp(static_cast<unsigned>(std::max(totalExp, 0)));
            // A restPunitivePoint of -5 is stored as 0; cast without the clamp it would turn into
            // 4294967291.
            playdata->setValNextExp(static_cast<unsigned>(std::max(nextExp, 0)));
            playdata->setValGold(static_cast<unsigned>(std::max(gold, 0)));
            playdata->setValCharge(static_cast<unsigned>(std::max(gem, 0)));
            playdata->setValStockHeroEx(heroBox);
            playdata->setValStockMaterialEx(materialBox);
            return true;
        });
}

bool NetCom::getUserPunitive()
{
    return sendGame(
        "[API_USR_005]", {}, "/user/punitive/get", true, [this] { return makeJsonTokenOnly(); },
        &NetCom::onHttpReqUserPunitiveGet);
}

void NetCom::onHttpReqUserPunitiveGet(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            const int self = in.integer(results, "selfPoint");
            const int friends = in.integer(results, "friendsPoint");
            // Both points must have been read before either member is set, so the pair always
            // comes from one and the same answer.
            if (!in.ok())
                return false;
            m_StockUserExp = self;
            m_FriendUserExp = friends;
            return true;
        });
}

std::string NetCom::makeJsonUserPunitiveSet(int point, int restPoint, int rank) const
{
    // The keys are the ones onHttpReqUserGet reads back as total experience, experience to the
    // next level and rank.
    return NetJsonBody()
        .text("token", m_Token)
        .number("punitivePoint", point)
        .number("restPunitivePoint", restPoint)
        .number("rank", rank)
        .formBody();
}

bool NetCom::setUserPunitive(int point, int restPoint, int rank)
{
    // The three numbers are captured by value, so the builder does not depend on the parameters of
    // this call staying alive.
    return sendGame(
        "[API_USR_006]", Util::getInstance()->sprintfString("point=%d restPoint=%d rank=%d", point, restPoint, rank),
        "/user/punitive/save", true, [=, this] { return makeJsonUserPunitiveSet(point, restPoint, rank); },
        &NetCom::onHttpReqNonData);
}

// ---- Common requests (no token) ----

std::string NetCom::makeJsonVersion() const
{
    return NetJsonBody().number("os", getOsCode()).formBody();
}

bool NetCom::getCmVersion()
{
    // sendCommon takes the address of a finished body instead of a builder, hence the named local.
    // The two other common requests have nothing to send and pass nullptr.
    const std::string body = makeJsonVersion();
    return sendCommon("[API_CMN_001]", "/common/version", &body, &NetCom::onHttpReqCmVersion);
}

void NetCom::onHttpReqCmVersion(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            // Each of the three versions may be absent, and its member then keeps its value: an
            // answer with only app_version changes m_AppNewVersion alone. A version that is
            // present but cannot be read refuses the whole answer, including the versions that
            // were fine.
            NetJsonRead in;
            std::optional<std::string> api;
            std::optional<std::string> app;
            std::optional<int> package;
            if (NetJsonRead::has(results, "api_version"))
                api = in.text(results, "api_version");
            if (NetJsonRead::has(results, "app_version"))
                app = in.text(results, "app_version");
            if (NetJsonRead::has(results, "pkg_version"))
                package = in.integer(results, "pkg_version");
            if (!in.ok())
                return false;
            if (api) {
                m_SvrApiVersion = *api;
                NETLOG("api_version = %s\n", api->c_str());
            }
            if (app) {
                m_AppNewVersion = *app;
                NETLOG("app_version = %s\n", app->c_str());
            }
            if (package) {
                m_PackageVersion = *package;
                NETLOG("pkg_version = %d\n", *package);
            }
            return true;
        });
}

bool NetCom::getCmServerStatus()
{
    return sendCommon("[API_CMN_002]", "/common/mode", nullptr, &NetCom::onHttpReqCmServerStatus);
}

void NetCom::onHttpReqCmServerStatus(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            // This test has to come before results["mode"], because RapidJSON asserts on a missing
            // member instead of handing back a null value.
            if (!NetJsonRead::has(results, "mode"))
                return false;
            const rapidjson::Value& value = results["mode"];
            const int mode = in.integer(value);
            if (!in.ok())
                return false;
            // mode may arrive as text or as a number, and the log shows text as it came. The
            // temporary made by to_string lives until the end of the full expression, so its
            // c_str() stays valid for the call.
            NETLOG("mode = %s\n", value.IsString() ? value.GetString() : std::to_string(mode).c_str());
            // Anything but 0 counts as maintenance: 1 and 2 both set the flag, and only 0 takes it
            // away.
            m_IsServerMainte = mode != 0;
            return true;
        });
}

bool NetCom::getCmDateTime()
{
    return sendCommon("[API_CMN_004]", "/common/date", nullptr, &NetCom::onHttpReqCmDateTime);
}

void NetCom::onHttpReqCmDateTime(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this](const rapidjson::Value& results) {
            NetJsonRead in;
            if (!NetJsonRead::has(results, "date"))
                return false;
            const std::string date = in.text(results, "date");
            if (!in.ok())
                return false;
            NETLOG("date = %s\n", date.c_str());
            // The date is kept as the server's text; nothing here parses it or checks its format.
            m_ServerDate = date;
            return true;
        });
}

// ---- Tutorial progress, stored data, picture books ----

bool NetCom::getTutorial()
{
    return sendGame(
        "[API_ETC_002]", {}, "/etc/tutorial/get", true, [this] { return makeJsonTokenOnly(); },
        &NetCom::onHttpReqGetTutorial);
}

namespace {

// The ids of a list of records under the key, each read from `idKey`; false on a bad answer.
bool readIds(const rapidjson::Value& results, const char* listKey, const char* idKey, std::vector<int>& ids)
{
    // The ids are appended while the list is read, so after a false return the vector may hold
    // those from before the bad entry. Callers must use it only when the result is true. An empty
    // list is a good answer and adds nothing.
    NetJsonRead in;
    const rapidjson::Value* list = in.array(results, listKey);
    if (list == nullptr)
        return false;
    for (const auto& entry : list->GetArray()) {
        if (!in.isObject(entry))
            return false;
        ids.push_back(in.integer(entry, idKey));
    }
    // An id that cannot be read does not stop the loop; its value is pushed like the others, and
    // this last check refuses the list as a whole.
    return in.ok();
}

} // namespace

void NetCom::onHttpReqGetTutorial(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [](const rapidjson::Value& results) {
            std::vector<int> ids;
            if (!readIds(results, "progress", "progressId", ids))
                return false;
            Playdata* playdata = Playdata::getInstance();
            // Steps are only ever marked as done here: one that Playdata already has but the
            // answer lacks is not taken back. Ids of 0 or below are skipped.
            for (const int id : ids)
                if (id > 0)
                    playdata->compTutorial(id);
            return true;
        });
}

std::string NetCom::makeJsonTutorial(const std::vector<ETutorial>& list) const
{
    // Steps 3 and 5 become two objects in the list, one with progressId 3 and one with progressId
    // 5. This is the same shape that readIds takes apart in onHttpReqGetTutorial.
    NetJsonBody body;
    body.text("token", m_Token).beginArray("progress");
    for (const ETutorial id : list)
        body.beginObject().number("progressId", id).endObject();
    body.endArray();
    return body.formBody();
}

bool NetCom::setTutorial(const std::vector<ETutorial>& list)
{
    // The builder refers to the caller's vector and not to a copy, so it has to run while that
    // vector still exists.
    return sendGame(
        "[API_ETC_001]", Util::getInstance()->sprintfString("list.size=%d", static_cast<int>(list.size())),
        "/etc/tutorial/save", true, [&, this] { return makeJsonTutorial(list); }, &NetCom::onHttpReqNonData);
}

bool NetCom::getSaveData()
{
    return sendGame(
        "[API_ETC_004]", {}, "/etc/data/get", true, [this] { return makeJsonTokenOnly(); },
        &NetCom::onHttpReqSaveDataGet);
}

void NetCom::onHttpReqSaveDataGet(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [this, response](const rapidjson::Value&) {
            // The parsed results are ignored here. What is kept is the raw text of the whole
            // response body, so whoever reads m_SupportData has to parse it again. The lambda uses
            // the response pointer and must run while the response is alive.
            NETLOG("size=%d\n", static_cast<int>(response->getBody().size()));
            m_SupportData = response->getBody();
            return true;
        });
}

std::string NetCom::makeJsonDataSave(const std::string& data) const
{
    return NetJsonBody().text("token", m_Token).text("data", data).formBody();
}

bool NetCom::setSaveData(const std::string& data)
{
    return sendGame(
        "[API_ETC_003]", Util::getInstance()->sprintfString("data=%s", data.c_str()), "/etc/data/save", true,
        [&, this] { return makeJsonDataSave(data); }, &NetCom::onHttpReqNonData);
}

bool NetCom::getBookHero()
{
    return sendGame(
        "[API_LIB_001]", {}, "/library/brave", true, [this] { return makeJsonTokenOnly(); },
        &NetCom::onHttpReqBookHero);
}

void NetCom::onHttpReqBookHero(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [](const rapidjson::Value& results) {
            std::vector<int> ids;
            if (!readIds(results, "heros", "heroId", ids))
                return false;
            // getHero is called for its effect on Playdata; nothing uses a result from it.
            Playdata* playdata = Playdata::getInstance();
            for (const int id : ids)
                if (id > 0)
                    playdata->getHero(id);
            return true;
        });
}

bool NetCom::getBookEnemy()
{
    return sendGame(
        "[API_LIB_002]", {}, "/library/monster", true, [this] { return makeJsonTokenOnly(); },
        &NetCom::onHttpReqBookEnemy);
}

void NetCom::onHttpReqBookEnemy(engine::HttpClient*, engine::HttpResponse* response)
{
    handle(
        response,
        [](const rapidjson::Value& results) {
            NetJsonRead in;
            const rapidjson::Value* list = in.array(results, "monsters");
            if (list == nullptr)
                return false;
            // The ids are gathered first because a later entry can still refuse the answer;
            // calling getEnemy inside the loop would leave part of the list applied.
            std::vector<int> seen;
            for (const auto& entry : list->GetArray()) {
                if (!in.isObject(entry))
                    return false;
                const int id = in.integer(entry, "monsterId");
                const int kills = in.integer(entry, "killCount");
                // An enemy needs at least one kill to enter the book: monsterId 12 with killCount
                // 0 is passed over, with killCount 1 it is taken.
                if (id > 0 && kills > 0)
                    seen.push_back(id);
            }
            if (!in.ok())
                return false;
            Playdata* playdata = Playdata::getInstance();
            for (const int id : seen)
                playdata->getEnemy(id);
            return true;
        });
}
