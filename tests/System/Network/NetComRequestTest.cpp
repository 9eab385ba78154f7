// Every request's path, tag and body as the server receives them: "json_data=" and the JSON text
// itself, which the server decodes once as a form value.

#include "System/Network/NetComFixture.h"
#include "System/Network/NetJsonBody.h"

#include "Utility/kputil/Localization.h"

#include <rapidjson/document.h>

#include <functional>

namespace {

// A token with a quote in it: the body must stay one JSON object whatever it holds.
constexpr const char* kToken = "tok\"1";
// The opening of a token-bearing body, left without its closing brace so that a case can add "}"
// or more members first. The quote in the token shows up JSON-escaped as \" and not
// percent-encoded.
const std::string T = R"({"token":"tok\"1")";

// One row of the request table: how to trigger the call, and what must then be seen on the wire.
// The members are filled by position, so their order here has to match the rows in cases(). The
// last two have defaults and can be left out.
struct RequestCase {
    const char* name;
    // Gets the fixture's NetCom and Playdata, prepares whatever player data the request reads, and
    // returns true when the call was accepted.
    std::function<bool(NetCom*, Playdata*)> call;
    const char* method;
    std::string path;
    std::string json; // the body after "json_data=", byte for byte; empty: no body
    // Take this from the NetCom constants, not from a new literal: the main test also compares it
    // with kTagGame as a pointer, that is by address.
    const char* tag;
    // A text member that must reach the server as the caller gave it, after one form decoding.
    const char* intactKey = nullptr;
    std::string intactValue = {};
};

// Builds a quest record that exercises the filtering in resultQuest: one hero flagged dead, one
// without a flag, materials out of order and an item that was not held. The same record serves the
// cleared and the retired case, which differ just in the clear flag.
SPlaydataQuest questRecord(bool clear)
{
    SPlaydataQuest quest;
    quest.clear = clear;
    quest.gold = 100;
    quest.chargeGet = 2;
    quest.chargeUse = 1;
    // The four heroes get the same figures, so the expected body tells them apart by id alone.
    for (const char* id : {"H1", "H2", "H3", "F1"}) {
        SPlaydataHero hero;
        hero.trnHeroId = id;
        hero.lv = 3;
        hero.exp = 40;
        hero.restExp = 5;
        quest.heroes.push_back(hero);
    }
    // H2 is flagged dead and F1 has no flag at all. The expected hero list holds neither of them,
    // just H1 and H3.
    quest.deadFlags = {{"H1", false}, {"H2", true}, {"H3", false}};
    // Given as 3 then 1, while the expected body lists item 1 before item 3.
    quest.itemMaterial = {{3, 2}, {1, 1}};
    // The number is what remains, and the body reports what was used: for item 23 that is 3 - 1 =
    // 2. Item 24 has more left than was held, and the expected bodies have no entry for it.
    quest.useItemConsum = {{23, 1}, {24, 2}}; // 23: three held, one left; 24: none held
    quest.enemyKillCnt = {{1001, 4}};
    return quest;
}

// The "heros" entries expected for questRecord(true), in the order the heroes were added. Numbers
// travel as quoted text.
const std::string kHeroBody =
    R"({"trnHeroId":"H1","lv":"3","exp":"40","restExp":"5"},{"trnHeroId":"H3","lv":"3","exp":"40","restExp":"5"})";

// Builds the table when the test runs, not at start-up, because the tryUserModify row reads the
// player's hero number from Playdata. That number is read before the first request goes out, so
// the tryUserLogin row ahead of it must leave it unchanged. Expected bodies are compared byte for
// byte, so member order and spacing count.
std::vector<RequestCase> cases()
{
    const char* G = NetCom::kTagGame;
    const char* C = NetCom::kTagCommon;
    using P = Playdata;
    return {
        {"tryUserLogin",
         [](NetCom* n, P* p) {
             // The quote must come out JSON-escaped, so that it cannot end the uuid text early.
             p->setUserUUID("dev\"id");
             return n->tryUserLogin();
         },
         "POST", "/user/login", R"({"uuid":"dev\"id"})", G},
        {"tryUserModify",
         [](NetCom* n, P* p) {
             // Covers a space, a two-byte UTF-8 letter and an ampersand, which go out as %20,
             // %c3%a9 and %26. A bare ampersand would end the form value in the middle of the
             // JSON.
             p->setUserName("Ann \xc3\xa9&");
             return n->tryUserModify();
         },
         "POST", "/user/mod",
         T + R"(,"name":"Ann%20%c3%a9%26","mail":"","heroId":")" + std::to_string(P::getInstance()->getUserHeroNo()) +
             R"("})",
         G, "name", "Ann \xc3\xa9&"},
        {"getUserGet", [](NetCom* n, P*) { return n->getUserGet(); }, "POST", "/user/get", T + "}", G},
        {"getUserPunitive", [](NetCom* n, P*) { return n->getUserPunitive(); }, "POST", "/user/punitive/get", T + "}",
         G},
        {"setUserPunitive", [](NetCom* n, P*) { return n->setUserPunitive(10, -2, 3); }, "POST", "/user/punitive/save",
         T + R"(,"punitivePoint":"10","restPunitivePoint":"-2","rank":"3"})", G},
        {"getCmVersion", [](NetCom* n, P*) { return n->getCmVersion(); }, "POST", "/common/version", R"({"os":"1"})",
         C},
        {"getCmServerStatus", [](NetCom* n, P*) { return n->getCmServerStatus(); }, "POST", "/common/mode", "", C},
        {"getCmDateTime", [](NetCom* n, P*) { return n->getCmDateTime(); }, "POST", "/common/date", "", C},
        {"getTutorial", [](NetCom* n, P*) { return n->getTutorial(); }, "POST", "/etc/tutorial/get", T + "}", G},
        {"setTutorial",
         [](NetCom* n, P*) {
             // Each step becomes an object of its own in "progress", with its number as text. The
             // next case shows that an empty list still sends "progress":[].
             return n->setTutorial({ETutorial(1), ETutorial(3)});
         },
         "POST", "/etc/tutorial/save", T + R"(,"progress":[{"progressId":"1"},{"progressId":"3"}]})", G},
        {"setTutorialEmpty", [](NetCom* n, P*) { return n->setTutorial({}); }, "POST", "/etc/tutorial/save",
         T + R"(,"progress":[]})", G},
        {"getSaveData", [](NetCom* n, P*) { return n->getSaveData(); }, "POST", "/etc/data/get", T + "}", G},
        {"setSaveData", [](NetCom* n, P*) { return n->setSaveData("a\"b\\c\n&=+%"); }, "POST", "/etc/data/save",
         T + R"(,"data":"a\"b\\c\n%26%3d%2b%25"})", G, "data", "a\"b\\c\n&=+%"},
        {"getBookHero", [](NetCom* n, P*) { return n->getBookHero(); }, "POST", "/library/brave", T + "}", G},
        {"getBookEnemy", [](NetCom* n, P*) { return n->getBookEnemy(); }, "POST", "/library/monster", T + "}", G},
        {"getEventList", [](NetCom* n, P*) { return n->getEventList(); }, "POST", "/event/list", T + "}", G},
        {"getNoticeList", [](NetCom* n, P*) { return n->getNoticeList(); }, "POST", "/notice/list", T + "}", G},
        {"getGiftList", [](NetCom* n, P*) { return n->getGiftList(); }, "POST", "/present/list", T + "}", G},
        {"getGiftInfoBare", [](NetCom* n, P*) { return n->getGiftInfo("42"); }, "POST", "/present/detail",
         T + R"(,"presentId":42})", G},
        {"getGiftInfoNotANumber", [](NetCom* n, P*) { return n->getGiftInfo("P\",\"x\":\"1"); }, "POST",
         "/present/detail", T + R"(,"presentId":"P\",\"x\":\"1"})", G},
        {"getGift",
         [](NetCom* n, P*) {
             // Three kinds of id: one that already carries its quotes is sent as "P1" without a
             // second pair, a number goes out bare as 7, and text that is not a JSON value, such
             // as ]}, is quoted so that it cannot close the array.
             return n->getGift({"\"P1\"", "7", "]}"});
         },
         "POST", "/present/receive", T + R"(,"presentIds":["P1",7,"]}"]})", G},
        {"getGiftOfCode", [](NetCom* n, P*) { return n->getGiftOfCode("A&B\""); }, "POST", "/giftcode/receive",
         T + R"(,"code":"A%26B\""})", G, "code", "A&B\""},
        {"getQuestList", [](NetCom* n, P*) { return n->getQuestList(); }, "POST", "/mission/quest/list", T + "}", G},
        {"setQuestDetail", [](NetCom* n, P*) { return n->setQuestDetail(5); }, "POST", "/mission/quest/detail",
         T + R"(,"questId":"5"})", G},
        {"setQuestStart", [](NetCom* n, P*) { return n->setQuestStart(5, 2); }, "POST", "/log/start",
         T + R"(,"questId":"5"})", G},
        {"resultQuestCleared",
         [](NetCom* n, P* p) {
             // Must come before resultQuest, which works out the used count from the amount held:
             // 3 held and 1 left gives "itemCount":"2".
             p->setValItemConsum(23, 3);
             return n->resultQuest(questRecord(true));
         },
         "POST", "/result/save",
         T + R"(,"questLogId":"","clear":"true","mileage":"100","getGem":"2","usedGem":"1","heros":[)" + kHeroBody +
             R"(],"getMaterials":[{"itemId":"1","itemCount":"1"},{"itemId":"3","itemCount":"2"}],"usedConsumes":[{"itemId":"23","itemCount":"2"}],"monsters":[{"monsterId":"1001","killCount":"4"}]})",
         G},
        {"resultQuestRetired",
         [](NetCom* n, P* p) {
             // Set again here so that the result does not depend on what the cleared case left in
             // the player data.
             p->setValItemConsum(23, 3);
             // With clear false the body leaves out mileage, heroes, materials and monsters, but
             // still reports the gems and the used items, as those are spent either way.
             return n->resultQuest(questRecord(false));
         },
         "POST", "/result/save",
         T + R"(,"questLogId":"","clear":"false","getGem":"2","usedGem":"1","usedConsumes":[{"itemId":"23","itemCount":"2"}]})",
         G},
        {"setResultFriendPoint", [](NetCom* n, P*) { return n->setResultFriendPoint("U9", 15); }, "POST",
         "/result/point2friend", T + R"(,"friendUserId":"U9","punitivePoint":"15"})", G},
        {"setResultFriendPointByUser", [](NetCom* n, P*) { return n->setResultFriendPointByUser("U8", 5); }, "POST",
         "/result/point2user", T + R"(,"userId":"U8","punitivePoint":"5"})", G},
        {"setChargeLog", [](NetCom* n, P*) { return !n->setChargeLog("120", "6", 5).empty(); }, "POST",
         "/charge_log/charge", T + R"(,"payment":"120","gem":"6","kind":"5"})", G},
        {"getHeroList", [](NetCom* n, P*) { return n->getHeroList(); }, "POST", "/rental/possession", T + "}", G},
        {"getRentalList", [](NetCom* n, P*) { return n->getRentalList(); }, "POST", "/rental/list", T + "}", G},
        {"getRentalInfo", [](NetCom* n, P*) { return n->getRentalInfo("H1"); }, "POST", "/rental/get",
         T + R"(,"trnHeroId":"H1"})", G},
        {"getRentalNew", [](NetCom* n, P*) { return n->getRentalNew(); }, "POST", "/rental/new", T + "}", G},
        {"getRentalStart", [](NetCom* n, P*) { return n->getRentalStart("H1"); }, "POST", "/rental/start",
         T + R"(,"trnHeroId":"H1"})", G},
        {"getRentalStatus", [](NetCom* n, P*) { return n->getRentalStatus("H1"); }, "POST", "/rental/end",
         T + R"(,"trnHeroId":"H1"})", G},
        {"getRentalHero", [](NetCom* n, P*) { return n->getRentalHero("H1", 30); }, "POST", "/rental/contract",
         T + R"(,"trnHeroId":"H1","gem":"30"})", G},
        {"getUnitHeroList", [](NetCom* n, P*) { return n->getUnitHeroList(2); }, "POST", "/bar/member/list",
         T + R"(,"deckNo":"2"})", G},
        {"addUnitHero", [](NetCom* n, P*) { return n->addUnitHero(1, "H2", 3); }, "POST", "//bar/member/add",
         T + R"(,"deckNo":"1","memberId":"H2","location":"3"})", G},
        {"delUnitHero", [](NetCom* n, P*) { return n->delUnitHero(1, 2); }, "POST", "//bar/member/del",
         T + R"(,"deckNo":"1","location":"2"})", G},
        {"sellHero", [](NetCom* n, P*) { return n->sellHero("H2", 300); }, "POST", "/bar/member/sale",
         T + R"(,"trnHeroId":"H2","mileage":"300"})", G},
        {"setUnitHeroCurrentUnit", [](NetCom* n, P*) { return n->setUnitHeroCurrentUnit(3); }, "POST",
         "/bar/deck/choice", T + R"(,"deckNo":"3"})", G},
        {"getFriendList", [](NetCom* n, P*) { return n->getFriendList(4); }, "POST", "/friend/list",
         T + R"(,"status":"4"})", G},
        {"getFriendDetail", [](NetCom* n, P*) { return n->getFriendDetail("U1"); }, "POST", "/friend/detail",
         T + R"(,"userId":"U1"})", G},
        {"setFriendReq", [](NetCom* n, P*) { return n->setFriendReq("U2"); }, "POST", "/friend/request",
         T + R"(,"otherUserId":"U2"})", G},
        {"setFriendReqAns", [](NetCom* n, P*) { return n->setFriendReqAns("U3", 1); }, "POST", "/friend/answer",
         T + R"(,"userId":"U3","status":"1"})", G},
        {"setFriendRelease", [](NetCom* n, P*) { return n->setFriendRelease("U4"); }, "POST", "/friend/release",
         T + R"(,"userId":"U4"})", G},
        {"getQuestUseFriendList", [](NetCom* n, P*) { return n->getQuestUseFriendList(); }, "POST", "/friend/attendant",
         T + "}", G},
        {"getFriendDetailByCode", [](NetCom* n, P*) { return n->getFriendDetailByCode("900001"); }, "POST",
         "/friend/search", T + R"(,"userCode":"900001"})", G},
        {"doMaterialSynthesis",
         [](NetCom* n, P*) {
             // The kind is translated on its way out: 2 is sent as "1", and the next case shows 9
             // being sent as "-1". The materials are given as 4 then 2 and expected in ascending
             // order of item id.
             return n->doMaterialSynthesis("H1", 500, 2, 7, {{4, 1}, {2, 3}});
         },
         "POST", "/blacksmith/strengthening",
         T + R"(,"trnHeroId":"H1","mileage":"500","kind":"1","equipageId":"7","materials":[{"itemId":"2","itemCount":"3"},{"itemId":"4","itemCount":"1"}]})",
         G},
        {"doMaterialSynthesisOtherKind", [](NetCom* n, P*) { return n->doMaterialSynthesis("H1", 0, 9, 7, {}); },
         "POST", "/blacksmith/strengthening",
         T + R"(,"trnHeroId":"H1","mileage":"0","kind":"-1","equipageId":"7","materials":[]})", G},
        {"getMaterialList", [](NetCom* n, P*) { return n->getMaterialList(); }, "POST", "/blacksmith/item/list",
         T + "}", G},
        {"doMaterialSale",
         [](NetCom* n, P*) {
             return n->doMaterialSale(90, {{5, 2}});
         },
         "POST", "/blacksmith/item/sale", T + R"(,"mileage":"90","materials":[{"itemId":"5","itemCount":"2"}]})", G},
        {"setItemStamina", [](NetCom* n, P*) { return n->setItemStamina(1000, 10); }, "POST", "/shop/life/recovery",
         T + R"(,"mileage":"1000","gem":"10"})", G},
        {"setItemItemBuy",
         [](NetCom* n, P*) {
             // The gem price comes first in the call but second in the body: 5 is gem and 200 is
             // mileage. The items sit inside a "consumes" object, and the next case shows that
             // with no items the whole "items" member is dropped, not sent empty.
             return n->setItemItemBuy(5, 200, {{23, 2}});
         },
         "POST", "/shop/item/buy",
         T + R"(,"mileage":"200","gem":"5","items":{"consumes":[{"itemId":"23","itemCount":"2"}]}})", G},
        {"setItemItemBuyNoItems", [](NetCom* n, P*) { return n->setItemItemBuy(5, 200, {}); }, "POST", "/shop/item/buy",
         T + R"(,"mileage":"200","gem":"5"})", G},
        {"setItemAddStockEdit", [](NetCom* n, P*) { return n->setItemAddStockEdit(10, 5); }, "POST", "/shop/bar/buy",
         T + R"(,"gem":"10","addHeroCount":"5"})", G},
        {"setItemAddStockMaterial", [](NetCom* n, P*) { return n->setItemAddStockMaterial(10, 5); }, "POST",
         "/shop/itembox/buy", T + R"(,"gem":"10","materialBox":"5"})", G},
        {"getItemMyItemList", [](NetCom* n, P*) { return n->getItemMyItemList(); }, "POST", "/consume/item/list",
         T + "}", G},
        {"buyMile", [](NetCom* n, P*) { return n->buyMile(3, 300); }, "POST", "/shop/gem2mile",
         T + R"(,"gem":"3","mileage":"300"})", G},
    };
}

class NetComRequestTest : public NetComFixture {};

// Runs the table through one NetCom and one server, checking the request on both sides: as the
// client sent it and as the server received it. The cases share player data, so their order can
// matter. A failed ASSERT ends the loop and the later cases do not run.
TEST_F(NetComRequestTest, EveryRequestHasItsPathTagAndBody)
{
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        // Put back in each round, so that a reply to an earlier case cannot change the token the
        // body is expected to carry.
        net->setTokenForTest(kToken);
        // Both records are emptied before the call, the server's here and the client's below, so
        // that index 0 is this case's first request.
        m_Server->clearRequests();
        engine::HttpClient::getInstance()->clearSentRequests();
        ASSERT_TRUE(c.call(net, pd));
        EXPECT_TRUE(net->getLastRequestSent());
        // The server's record is read after this step, since the call itself just starts the
        // request.
        ASSERT_TRUE(pump());
        const auto seen = m_Server->requests();
        // Asks for at least one request, not exactly one, because a reply may set off another, as
        // registration does with its log-in.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].method, c.method);
        EXPECT_EQ(seen[0].path, c.path);
        EXPECT_EQ(seen[0].body, c.json.empty() ? "" : "json_data=" + c.json);
        const auto& sent = engine::HttpClient::getInstance()->getSentRequests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].tag, c.tag);
        // The bytes as the client handed them over, compared separately so that a mistake in the
        // server's own reading of the body cannot hide one here.
        const std::string raw(sent[0].body.begin(), sent[0].body.end());
        // The server status and date requests carry no body, so there is no JSON to parse.
        if (c.json.empty()) {
            EXPECT_TRUE(raw.empty());
            continue;
        }
        EXPECT_EQ(raw, "json_data=" + c.json);
        // One form decoding gives valid JSON with every text intact.
        rapidjson::Document decoded;
        decoded.Parse(seen[0].jsonData.c_str());
        ASSERT_FALSE(decoded.HasParseError()) << seen[0].jsonData;
        ASSERT_TRUE(decoded.IsObject());
        // The common requests and the log-in are skipped, as their bodies have no token member to
        // read.
        if (c.tag == NetCom::kTagGame && c.path != "/user/login") {
            EXPECT_STREQ(decoded["token"].GetString(), kToken);
        }
        // Compares the decoded text with what the caller passed in, which also proves that the
        // expected bytes in the table are themselves a correct encoding.
        if (c.intactKey != nullptr) {
            EXPECT_EQ(decoded[c.intactKey].GetString(), c.intactValue);
        }
    }
}

TEST_F(NetComRequestTest, RegistrationSendsTheEncodedDeviceIdNameAndOs)
{
    // A single call leads to two requests: the save, then a log-in once the save has been
    // answered, both carried through by the pump below.
    ASSERT_TRUE(net->tryUserSave());
    ASSERT_TRUE(pump());
    const auto seen = m_Server->requests();
    ASSERT_GE(seen.size(), 2u);
    // Read from the string table, so the test keeps working when the default name is translated or
    // changed.
    const std::string name = Localization::getInstance()->getString("inapp_user_name_default");
    EXPECT_EQ(seen[0].path, "/user/save");
    // The expected text is built with urlEncode itself, so this checks that the encoding is
    // applied. What it produces is pinned by the table in the last test.
    EXPECT_EQ(seen[0].body, R"(json_data={"uuid":")" + NetCom::urlEncode(m_Activity->deviceId()) + R"(","name":")" +
                                NetCom::urlEncode(name) + R"(","os":"1"})");
    // The log-in that follows sends the id as it is.
    EXPECT_EQ(seen[1].path, "/user/login");
    EXPECT_EQ(seen[1].body, R"(json_data={"uuid":")" + m_Activity->deviceId() + R"("})");
}

// Follows two texts all the way into the server's stored user, where the table test stops at the
// request.
TEST_F(NetComRequestTest, TextsReachTheServerIntactAfterOneDecoding)
{
    logIn();
    // The %41 has to stay three characters: its percent sign goes out as %25, so one decoding
    // gives %41 back, while a second would turn it into A. An unescaped plus would be decoded as a
    // space.
    const std::string name = "Zo\xc3\xab \"K\" 1+1 & \xe5\x8b\x87\xe8\x80\x85=%41\\";
    pd->setUserName(name);
    ASSERT_TRUE(net->tryUserModify());
    ASSERT_TRUE(pump());
    ASSERT_TRUE(net->getIsNetResult());
    // Adds a literal %2b and the control byte 0x01, which JSON does not allow unescaped inside a
    // text.
    const std::string data = "q\"+&=%2b\\\x01\n\xc3\xa9";
    ASSERT_TRUE(net->setSaveData(data));
    ASSERT_TRUE(pump());
    ASSERT_TRUE(net->getIsNetResult());
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        // Guards begin() against an empty map. A failed ASSERT inside the lambda leaves just the
        // lambda, not the test.
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users.begin()->second.name, name);
        EXPECT_EQ(users.begin()->second.savedData, data);
    });
}

TEST_F(NetComRequestTest, ATypedUserCodeReachesTheSearchAsTyped)
{
    logIn();
    const std::string code = "7\"1\\2&3%41+4=5\xc3\xa9";
    // The player is planted after the log-in and before the search, so the lookup can succeed just
    // when the server decodes exactly this code.
    m_Server->withState([&](gameserver::Seed& seed, std::map<std::string, gameserver::User>&) {
        gameserver::Player player;
        player.userId = "odd-code-player";
        player.userCode = code;
        seed.players.push_back(player);
    });
    ASSERT_TRUE(net->getFriendDetailByCode(code));
    ASSERT_TRUE(pump());
    ASSERT_TRUE(net->getIsNetResult());
    EXPECT_EQ(net->getIsHitFriend(), "odd-code-player") << "the server matched the code it read";
    // The log-in requests are in this record too, so the search is taken from the back.
    const std::vector<gameserver::SeenRequest> seen = m_Server->requests();
    ASSERT_FALSE(seen.empty());
    rapidjson::Document decoded;
    decoded.Parse(seen.back().jsonData.c_str());
    // The object test must come first, because HasMember may be asked of objects alone. The member
    // test in turn protects the lookup below.
    ASSERT_TRUE(decoded.IsObject() && decoded.HasMember("userCode")) << seen.back().jsonData;
    EXPECT_EQ(std::string(decoded["userCode"].GetString()), code);
}

TEST_F(NetComRequestTest, LargeBodyReachesTheServerWhole)
{
    logIn();
    const std::string data(40000, '&'); // 40 000 ampersands: 120 000 bytes once form-escaped
    ASSERT_TRUE(net->setSaveData(data));
    ASSERT_TRUE(pump());
    EXPECT_TRUE(net->getIsNetResult());
    std::string stored;
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        // Copied out so that the comparison can be made outside the lambda. It relies on logIn
        // having created the user.
        stored = users.begin()->second.savedData;
    });
    // Compared with == inside EXPECT_TRUE so that a failure prints the stored size and not two
    // texts of 40 000 characters.
    EXPECT_TRUE(stored == data) << stored.size() << " bytes stored";
}

// Runs without logging in, so the download is the sole request and the counts can be checked
// exactly.
TEST_F(NetComRequestTest, DownloadIsAPlainGetWithTheZipHeader)
{
    ASSERT_TRUE(net->getDownloadFile(m_Server->baseUrl() + "/public/package/UI.zip"));
    ASSERT_TRUE(pump());
    const auto seen = m_Server->requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/public/package/UI.zip");
    // Matched exactly, with the trailing semicolon.
    EXPECT_EQ(seen[0].contentType, "application/zip;");
    const auto& sent = engine::HttpClient::getInstance()->getSentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].tag, NetCom::kTagCommon);
    EXPECT_TRUE(sent[0].body.empty());
}

// Needs no fixture, because urlEncode is static and touches neither the server nor the player
// data.
TEST(NetComUrlEncode, EncodesEveryByteButUnreservedOnesInLowerCaseHex)
{
    // The pairs cover the unreserved marks that stay as they are, the percent sign itself, and a
    // multi-byte letter encoded byte by byte. The zero byte is built with a count because a "\0"
    // literal would turn into an empty string, and the case would then test nothing.
    const std::pair<std::string, std::string> table[] = {
        {"a b~", "a%20b~"},       {"%", "%25"},
        {"\xc3\xa9", "%c3%a9"},   {"Az09-._~", "Az09-._~"},
        {"+&=/", "%2b%26%3d%2f"}, {std::string(1, '\0'), "%00"},
    };
    for (const auto& [text, encoded] : table)
        EXPECT_EQ(NetCom::urlEncode(text), encoded) << text;
}

} // namespace
