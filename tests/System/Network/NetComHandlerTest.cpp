// What each answer writes into the player state and the client's stored results, and the
// failure table: every kind of broken answer leaves both flags false and everything as it was.

#include "System/Network/NetComFixture.h"
#include "System/PlaydataFixture.h"

#include "Utility/kputil/Util.h"

#include <functional>

namespace {

using Kind = gameserver::WallClockAnswer::Kind;

// Every test starts logged in and follows one pattern: script an answer for a path, send the
// matching request, drain until it ends, then read the result flag, the player state and the
// client's stored results. State carries over between the answers within a test, and many checks
// rely on that to tell a value that was kept from one that was replaced.
class NetComHandlerTest : public NetComFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it creates the server, the client and the player state that
        // logIn() works with. The master is in place before the first request, so that it is there
        // for every answer.
        NetComFixture::SetUp();
        MasterLookup::install(&master);
        logIn();
    }
    void TearDown() override
    {
        // The lookup holds the address of a member of this fixture, so it is cleared before the
        // fixture goes away and the next test starts.
        MasterLookup::install(nullptr);
        NetComFixture::TearDown();
    }

    // Sends with the server answering `results` (a JSON object text) and returns the result flag.
    bool answer(const std::string& path, const std::function<bool()>& call, const std::string& results)
    {
        // The text is spliced in without quotes, so "{}" gives an empty object and "null" gives a
        // JSON null, two cases that the tests tell apart.
        return answerWith(path, call, R"({"status":"OK","results":)" + results + "}");
    }
    // The same with the whole answer given.
    bool answerWith(const std::string& path, const std::function<bool()>& call, const std::string& body)
    {
        // The script must be in place before the call sends its request, and it serves that one
        // request. The checks here are EXPECT and not ASSERT because ASSERT macros need a function
        // returning void. A call that is refused is therefore recorded as a failure, and the
        // function still returns a flag.
        gameserver::WallClockAnswer scripted;
        scripted.kind = Kind::Body;
        scripted.body = body;
        scripted.times = 1;
        m_Server->script(path, scripted);
        EXPECT_TRUE(call()) << path;
        EXPECT_TRUE(pump());
        return net->getIsNetResult();
    }

    static int32_t secondsOf(const char* date)
    {
        // Expected dates go through the game's own converter instead of being written as numbers,
        // so the checks hold in whatever time zone it works. The cast to 32 bits fits dates up to
        // January 2038.
        return static_cast<int32_t>(Util::getInstance()->getLocalTimeSec(date));
    }

    // Installed by address, so a test may add heroes and level tables after SetUp() and the lookup
    // sees them at once.
    FakeMaster master;
};

TEST_F(NetComHandlerTest, UserGetWritesTheUserRecord)
{
    // Numbers travel as JSON texts here, "rank":"4" for one, and are expected as numbers in the
    // player state.
    ASSERT_TRUE(answer(
        "/user/get", [&] { return net->getUserGet(); },
        R"({"user":{"userId":"U1","userCode":"C1","name":"Ann","activeDeckNo":"2","trnHeroId":"H9","inviteCode":"I1","rank":"4",)"
        R"("punitivePoint":"120","restPunitivePoint":"7","mileage":"5000","gem":"33","heroBoxCount":"5","materialBoxCount":"10"}})"));
    EXPECT_EQ(pd->getUserID(), "U1");
    EXPECT_EQ(pd->getUserCode(), "C1");
    EXPECT_EQ(pd->getUserName(), "Ann");
    // The server counts decks from 1 and the player state from 0, so "2" is stored as 1, and "1"
    // further down as 0.
    EXPECT_EQ(pd->getDataUseParty(), 1);
    EXPECT_EQ(pd->getMyHeroID(), "H9");
    EXPECT_EQ(pd->getInviteCode(), "I1");
    // The two sides use different words: "rank" is the level, "punitivePoint" the total
    // experience, "restPunitivePoint" the experience to the next level, "mileage" the gold and
    // "gem" the charge.
    EXPECT_EQ(pd->getValLevel(), 4);
    EXPECT_EQ(pd->getValTotalExp(), 120u);
    EXPECT_EQ(pd->getValNextExp(), 7u);
    EXPECT_EQ(pd->getValGold(), 5000u);
    EXPECT_EQ(pd->getValCharge(), 33u);
    EXPECT_EQ(pd->getValStockHeroEx(), 5);
    EXPECT_EQ(pd->getValStockMaterialEx(), 10);

    // Without "trnHeroId" the own hero stays.
    ASSERT_TRUE(answer(
        "/user/get", [&] { return net->getUserGet(); }, R"({"user":{"userId":"U1","activeDeckNo":"1"}})"));
    // "H9" is left from the first answer. The deck number, which the second answer does carry, is
    // updated beside it, so a missing key does not stop the rest of the record from being read.
    EXPECT_EQ(pd->getMyHeroID(), "H9");
    EXPECT_EQ(pd->getDataUseParty(), 0);
}

TEST_F(NetComHandlerTest, CommonAnswersNeedTheirKeys)
{
    ASSERT_TRUE(answer(
        "/common/version", [&] { return net->getCmVersion(); },
        R"({"api_version":"2","app_version":"1.0.0","pkg_version":"7"})"));
    EXPECT_EQ(net->getSvrApiVersion(), "2");
    EXPECT_EQ(net->getAppNewVersion(), "1.0.0");
    EXPECT_EQ(net->getPackageVersion(), 7);
    ASSERT_TRUE(answer(
        "/common/version", [&] { return net->getCmVersion(); }, "{}")); // each only when present
    // The 7 comes from the answer before. An answer without any of the version keys succeeds and
    // overwrites nothing, unlike the mode and date answers below, which fail without their key.
    EXPECT_EQ(net->getPackageVersion(), 7);

    // A client that has had no mode answer yet reports maintenance, so the game counts as closed
    // until the server says "0".
    EXPECT_TRUE(net->getIsServerMainte());
    EXPECT_FALSE(answer(
        "/common/mode", [&] { return net->getCmServerStatus(); }, "{}"));
    // This alone could be the starting value. The failure above is what shows that the missing key
    // was noticed, and the "0" and "1" that follow show the flag moving both ways.
    EXPECT_TRUE(net->getIsServerMainte());
    ASSERT_TRUE(answer(
        "/common/mode", [&] { return net->getCmServerStatus(); }, R"({"mode":"0"})"));
    EXPECT_FALSE(net->getIsServerMainte());
    ASSERT_TRUE(answer(
        "/common/mode", [&] { return net->getCmServerStatus(); }, R"({"mode":"1"})"));
    EXPECT_TRUE(net->getIsServerMainte());

    EXPECT_FALSE(answer(
        "/common/date", [&] { return net->getCmDateTime(); }, "{}"));
    ASSERT_TRUE(answer(
        "/common/date", [&] { return net->getCmDateTime(); }, R"({"date":"2014-08-15 00:05:31"})"));
    EXPECT_EQ(net->getServerDate(), "2014-08-15 00:05:31");

    // A log-in without a usable token fails and keeps the old one, which still works.
    for (const char* results : {"{}", R"({"token":""})"}) {
        // The scripted log-in is used up by this call. The getUserGet() after it has no script,
        // and the client refuses to send it without a token, so its success shows that the earlier
        // token survived.
        EXPECT_FALSE(answer(
            "/user/login", [&] { return net->tryUserLogin(); }, results));
        ASSERT_TRUE(net->getUserGet());
        ASSERT_TRUE(pump());
        EXPECT_TRUE(net->getIsNetResult()) << results;
    }
}

TEST_F(NetComHandlerTest, OwnedHeroesAreRebuiltWithPositionsAndSorted)
{
    // The own hero's id has to be known before the list arrives, because each position is worked
    // out from it. H2 matches and becomes the user's hero despite status "4", which makes H3 an
    // agreed one, while status "3" makes H1 a rental.
    pd->setMyHeroID("H2");
    ASSERT_TRUE(answer(
        "/rental/possession", [&] { return net->getHeroList(); },
        R"({"heros":[{"trnHeroId":"H1","status":"3","heroId":"5","lv":"2","rentalEndDate":"2014-08-16 00:00:00"},)"
        R"({"trnHeroId":"H2","status":"4","heroId":"6","lv":"9"},{"trnHeroId":"H3","status":"4","heroId":"7","lv":"5","gem":"3"}]})"));
    // The answer lists levels 2, 9 and 5 for H1, H2 and H3. After sorting the order is H2, H3, H1,
    // so the indices below differ from the order sent.
    ASSERT_EQ(pd->getHeroNum(), 3);
    // Sorted by level, highest first.
    EXPECT_EQ(pd->getDataHero(0)->trnHeroId, "H2");
    EXPECT_EQ(pd->getDataHero(0)->position, HeroPositionUser); // own hero, though the server says agree
    EXPECT_EQ(pd->getDataHero(1)->position, HeroPositionAgree);
    EXPECT_EQ(pd->getDataHero(1)->gem, 3);
    EXPECT_EQ(pd->getDataHero(2)->position, HeroPositionRental);
    EXPECT_EQ(pd->getDataHero(2)->rentalEndDate, secondsOf("2014-08-16 00:00:00"));
}

TEST_F(NetComHandlerTest, DeckMembersMapIdsToOwnedIndices)
{
    // The owned heroes are loaded first, because a deck stores indices into that list and not the
    // ids themselves.
    ASSERT_TRUE(answer(
        "/rental/possession", [&] { return net->getHeroList(); },
        R"({"heros":[{"trnHeroId":"H1","heroId":"5","lv":"2"}]})"));
    ASSERT_TRUE(answer(
        "/bar/member/list", [&] { return net->getUnitHeroList(2); }, R"({"member":["NOPE","H1",null]})"));
    // The request for deck 2 fills deck index 1. "NOPE" is not owned and null is an empty slot, so
    // both become -1, while "H1" is found at index 0. An unknown id does not fail the answer.
    EXPECT_EQ(pd->getHeroIndex(1, 0), -1);
    EXPECT_EQ(pd->getHeroIndex(1, 1), 0);
    EXPECT_EQ(pd->getHeroIndex(1, 2), -1);
}

TEST_F(NetComHandlerTest, RentalOfferDropsEndedHeroesAndComputesExperienceByPattern)
{
    // The last argument, 4, is the key of the level table filled on the next line. It links hero
    // 26 to the values that the experience check adds up.
    master.addHero(26, 1, 1, 4);
    master.levelUps[4].values = {0, 10, 20, 40};
    const std::string offer =
        R"({"heros":[{"trnHeroId":"R1","heroId":"26","lv":"3","exp":"99","restExp":"9","changePattern":"2","rentalEndDate":"2014-08-15 01:00:00"},)"
        R"({"trnHeroId":"R2","heroId":"26","lv":"2","exp":"50","restExp":"5","changePattern":"0","rentalEndDate":"2014-08-15 00:00:00"}]})";
    // Clock stopped: every hero kept.
    setNetTimeSource([] { return -1LL; });
    ASSERT_TRUE(answer(
        "/rental/list", [&] { return net->getRentalList(); }, offer));
    auto list = net->getRentalHeroList();
    ASSERT_EQ(list.size(), 2u);
    // R1 has changePattern "2", so its experience is added up from the master's table for level 3,
    // and the "99" and "9" in the answer are ignored. R2 has pattern "0" and keeps the 50 and 5 it
    // was sent with.
    EXPECT_EQ(list[0].exp, 30); // 0 + 10 + 20
    EXPECT_EQ(list[0].restExp, 0);
    EXPECT_EQ(list[0].position, HeroPositionRental);
    EXPECT_EQ(list[1].exp, 50);
    EXPECT_EQ(list[1].restExp, 5);
    // Running clock at exactly R2's end: R2 is dropped.
    const long long now = secondsOf("2014-08-15 00:00:00");
    // The end itself counts as over: R2 ends exactly at this moment and is dropped, while R1 ends
    // an hour later and stays.
    setNetTimeSource([now] { return now; });
    // The call first checks that both heroes are still stored. Moving the clock alone removes
    // nothing, and the shorter list comes from the new answer.
    ASSERT_TRUE(answer(
        "/rental/list", [&] { return net->getRentalHeroList().size() == 2 && net->getRentalList(); }, offer));
    list = net->getRentalHeroList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].trnHeroId, "R1");
    // A hero without its end date is a broken answer.
    EXPECT_FALSE(answer(
        "/rental/list", [&] { return net->getRentalList(); }, R"({"heros":[{"trnHeroId":"R3"}]})"));
    // The broken answer leaves the list of one from before, neither emptied nor extended by R3.
    EXPECT_EQ(net->getRentalHeroList().size(), 1u);
}

TEST_F(NetComHandlerTest, ListsCountsAndMarks)
{
    ASSERT_TRUE(answer(
        "/mission/quest/list", [&] { return net->getQuestList(); },
        R"({"quests":[{"questId":"1","status":"1"},{"questId":"2","status":"2"},{"questId":"3","status":"2"},{"questId":"0","status":"2"}]})"));
    // Quests 2 and 3 count as cleared with status "2". Quest 1 has status "1", and the entry with
    // id "0" is passed over although its status is "2".
    EXPECT_EQ(pd->getQuestClearNum(1), 2);

    ASSERT_TRUE(answer(
        "/present/list", [&] { return net->getGiftList(); },
        R"({"presents":[{"presentId":"P0","status":"0","gem":"5","mileage":"100"},{"presentId":"P1","status":"1","gem":"5","items":{"materials":{"itemId":"4","itemCount":"2"}}},)"
        R"({"presentId":"P2","status":"2"},{"presentId":"P7","status":"7"}]})"));
    const auto gifts = net->getGiftData();
    // P0 and P1, with status "0" and "1", are kept. P2 is left out silently, and P7 is left out
    // with a log line because its status is unknown; neither fails the answer.
    ASSERT_EQ(gifts.size(), 2u);
    // A present holding several things gets one kind. P0 has both gems and mileage and is shown as
    // gold; P1 has gems and a material and is shown as the material.
    EXPECT_EQ(gifts[0].kind, GiftKindGold);
    EXPECT_EQ(gifts[1].kind, GiftKindMaterial);
    EXPECT_EQ(gifts[1].materialId, 4);
    EXPECT_EQ(gifts[1].materialCount, 2);
    EXPECT_TRUE(pd->getNewInfoGift());
    EXPECT_TRUE(engine::Log::contains("ERR : Gift Item status not found.[7]"));

    // Notice 1 is marked as read before the list arrives, so a list that holds nothing else must
    // not raise the mark for new notices, which is checked last.
    pd->readNotice(1);
    ASSERT_TRUE(answer(
        "/notice/list", [&] { return net->getNoticeList(); },
        R"({"public":[{"noticeId":"1","title":"t","body":"b","fromDate":"2014-08-15 09:05:31"}]})"));
    ASSERT_EQ(net->getGameNotice().size(), 1u);
    // The text "2014-08-15 09:05:31" is stored in two parts, split at the space.
    EXPECT_EQ(net->getGameNotice()[0].date, "2014-08-15");
    EXPECT_EQ(net->getGameNotice()[0].time, "09:05:31");
    EXPECT_FALSE(pd->getNewInfoNotice());

    pd->setValItemMaterial(9, 4);
    pd->setValItemMaterial(8, 1);
    ASSERT_TRUE(answer(
        "/blacksmith/item/list", [&] { return net->getMaterialList(); },
        R"({"materials":[{"itemId":"9","itemCount":"2"}]})"));
    // Being left out does not always mean zero. Item 8, held at 1, keeps its count while 9 is
    // listed, but 9, held at 2, drops to 0 when the list comes back empty.
    EXPECT_EQ(pd->getValItemMaterial(9), 2);
    EXPECT_EQ(pd->getValItemMaterial(8), 1);
    ASSERT_TRUE(answer(
        "/blacksmith/item/list", [&] { return net->getMaterialList(); }, R"({"materials":[]})"));
    EXPECT_EQ(pd->getValItemMaterial(9), 0);

    ASSERT_TRUE(answer(
        "/blacksmith/item/sale",
        [&] {
            return net->doMaterialSale(10, {{1, 1}});
        },
        R"({"mileage":"70","items":[{"itemId":"3","itemCount":"1"},{"itemId":"3","itemCount":"5"},{"itemId":"2","itemCount":"2"}]})"));
    EXPECT_EQ(net->getResultSellMaterial().mileage, 70);
    // Item 3 comes twice, with 1 and then 5, and the first count stays. The strengthening answer
    // does the opposite and keeps the last, so the two must not share one reading rule.
    EXPECT_EQ(net->getResultSellMaterial().materials, (std::map<int32_t, int32_t>{{2, 2}, {3, 1}}));

    ASSERT_TRUE(answer(
        "/etc/tutorial/get", [&] { return net->getTutorial(); },
        R"({"progress":[{"progressId":"1"},{"progressId":"0"},{"progressId":"3"}]})"));
    EXPECT_TRUE(pd->isCompTutorial(1));
    EXPECT_TRUE(pd->isCompTutorial(3));
    EXPECT_FALSE(pd->isCompTutorial(2));
}

TEST_F(NetComHandlerTest, FriendsHelpersAndDetails)
{
    const std::string friends =
        R"({"friends":[{"userId":"U1","name":"A","trnHeroId":"F1","heroId":"5","lv":"3","weaponId":"0"},{"userId":"U2","name":"B","heroId":"0"}]})";
    ASSERT_TRUE(answer(
        "/friend/list", [&] { return net->getFriendList(1); }, friends));
    // The argument of the request decides where the answer goes: 1 fills the received list and 2
    // the list of friends, while 3 succeeds without filling either. The same body is used each
    // time, so only the argument can make the difference.
    ASSERT_EQ(net->getReceiveFriend().size(), 2u);
    EXPECT_EQ(net->getReceiveFriend()[0].hero.position, HeroPositionFriend);
    EXPECT_TRUE(net->getMyFriend().empty());
    ASSERT_TRUE(answer(
        "/friend/list", [&] { return net->getFriendList(3); }, friends)); // fills no list
    EXPECT_TRUE(net->getMyFriend().empty());
    EXPECT_EQ(net->getReceiveFriend().size(), 2u);
    ASSERT_TRUE(answer(
        "/friend/list", [&] { return net->getFriendList(2); }, friends));
    EXPECT_EQ(pd->getFriendNum(), 2); // the player state reads this client's friend list

    ASSERT_TRUE(answer(
        "/friend/attendant", [&] { return net->getQuestUseFriendList(); }, friends));
    const auto helpers = net->getQuestUseFriend();
    // U1 is used because it has hero 5. A skipped entry costs only a log line, and the answer as a
    // whole still succeeds.
    ASSERT_EQ(helpers.size(), 1u); // heroId 0 is skipped
    // A helper's hero loses its id although the answer names "F1", so it cannot be taken for an
    // owned hero by that id.
    EXPECT_TRUE(helpers[0].hero.trnHeroId.empty());
    // Weapon and armor never read as 0 here: the "0" sent for the weapon and the missing armor key
    // both become 1.
    EXPECT_EQ(helpers[0].hero.weaponId, 1);
    EXPECT_EQ(helpers[0].hero.armorId, 1);
    EXPECT_TRUE(engine::Log::contains("heroId error!!"));

    ASSERT_TRUE(answer(
        "/friend/detail", [&] { return net->getFriendDetail("U1"); },
        R"({"friends":[{"userId":"U1","name":"A","trnHeroId":"F1","logined":"x","rank":"8","mileage":"40"}]})"));
    // The detail comes wrapped in a "friends" list like the others, and is stored apart from the
    // three lists.
    EXPECT_EQ(net->getFriendDetail().rank, 8);
    EXPECT_EQ(net->getFriendDetail().mileage, 40);
    EXPECT_EQ(net->getQuestUseFriend().size(), 1u); // the helper list is left alone

    ASSERT_TRUE(answer(
        "/friend/search", [&] { return net->getFriendDetailByCode("1"); }, R"({"userId":"U5"})"));
    EXPECT_EQ(net->getIsHitFriend(), "U5");
    ASSERT_TRUE(answer(
        "/friend/search", [&] { return net->getFriendDetailByCode("1"); }, "{}"));
    // A search without a match is a success with an empty id, so callers have to look at the text
    // and not at the result flag. The empty text also replaces "U5" from the search before.
    EXPECT_EQ(net->getIsHitFriend(), "");
}

// Rented whenever "isRental" is a text, whatever it says; any other value, or none, is not.
TEST_F(NetComHandlerTest, RentalStatusIsRentedWhenTheKeyHoldsAText)
{
    // Each member text brings its own trailing comma, and the last row is empty, so that joining
    // it with the end date gives valid JSON in every row. The true and 1 without quotes are JSON
    // values and not texts, which is the difference under test.
    const std::pair<const char*, bool> table[] = {{R"("isRental":"1",)", true},     {R"("isRental":"0",)", true},
                                                  {R"("isRental":"false",)", true}, {R"("isRental":"",)", true},
                                                  {R"("isRental":true,)", false},   {R"("isRental":1,)", false},
                                                  {R"("isRental":null,)", false},   {"", false}};
    for (const auto& [member, rented] : table) {
        ASSERT_TRUE(answer(
            "/rental/end", [&] { return net->getRentalStatus("H1"); },
            std::string("{") + member + R"("rentalEndDate":"2015-08-15 00:05:31"})"));
        EXPECT_EQ(net->getRentalStatus().isRental, rented) << member;
        EXPECT_EQ(net->getRentalStatus().rentalEndDate, "2015-08-15 00:05:31");
    }
}

TEST_F(NetComHandlerTest, QuestLogIdSetByStartAndClearedByResult)
{
    ASSERT_TRUE(answer(
        "/log/start", [&] { return net->setQuestStart(1, 1); }, R"({"questLogId":"L7"})"));
    EXPECT_EQ(net->getStartQuestID(), "L7");
    // answer() can script only a body, so this failure is set up by hand. It serves one request,
    // which leaves the path free for the good answer that follows.
    gameserver::WallClockAnswer fail;
    fail.kind = Kind::StatusNotOk;
    fail.times = 1;
    m_Server->script("/result/save", fail);
    ASSERT_TRUE(net->resultQuest(SPlaydataQuest{}));
    ASSERT_TRUE(pump());
    EXPECT_EQ(net->getStartQuestID(), "L7"); // a retried result carries the same id
    ASSERT_TRUE(answer(
        "/result/save", [&] { return net->resultQuest(SPlaydataQuest{}); }, "{}"));
    // The id is dropped only when the result has been accepted, so a result that was taken once
    // cannot be sent again under it.
    EXPECT_TRUE(net->getStartQuestID().empty());
}

TEST_F(NetComHandlerTest, BooksEventsPresentsQuestsAndRentalDetails)
{
    ASSERT_TRUE(answer(
        "/library/brave", [&] { return net->getBookHero(); }, R"({"heros":[{"heroId":"4"},{"heroId":"0"}]})"));
    EXPECT_TRUE(pd->isGetHero(4));
    ASSERT_TRUE(answer(
        "/library/monster", [&] { return net->getBookEnemy(); },
        R"({"monsters":[{"monsterId":"7","killCount":"2"},{"monsterId":"8","killCount":"0"}]})"));
    EXPECT_TRUE(pd->isGetEnemy(7));
    EXPECT_FALSE(pd->isGetEnemy(8)); // never killed: not in the book

    ASSERT_TRUE(answer(
        "/event/list", [&] { return net->getEventList(); },
        R"({"events":[{"eventId":"9","eventName":"Fest","endDate":"2014-08-20 00:00:00"},{"eventId":"3"}]})"));
    auto events = net->getQuestEventList();
    ASSERT_EQ(events.size(), 2u);
    // Events keep the order of the answer, 9 before 3, and are not sorted. The second has only an
    // id, and its missing name and date do not make the answer fail.
    EXPECT_EQ(events[0].eventId, 9);
    EXPECT_EQ(events[0].eventName, "Fest");
    EXPECT_EQ(events[0].endDate, secondsOf("2014-08-20 00:00:00"));
    EXPECT_TRUE(events[1].eventName.empty());
    ASSERT_TRUE(answer(
        "/event/list", [&] { return net->getEventList(); }, "null")); // no events running
    EXPECT_TRUE(net->getQuestEventList().empty());

    ASSERT_TRUE(answer(
        "/present/detail", [&] { return net->getGiftInfo("3"); },
        R"({"id":"3","itemId":"23","itemCount":"2","status":"1","created":"2014-08-15 00:00:00"})"));
    // The id is sent as a text in both directions but stored as a number.
    EXPECT_EQ(net->getGiftDetail().id, 3);
    EXPECT_EQ(net->getGiftDetail().itemCount, 2);
    EXPECT_EQ(net->getGiftDetail().created, "2014-08-15 00:00:00");

    ASSERT_TRUE(answer(
        "/giftcode/receive", [&] { return net->getGiftOfCode("C"); }, R"({"receive":true})"));
    // This flag comes as a real JSON true, whereas "isRental" in the rental status counts only as
    // a text.
    EXPECT_TRUE(net->getIsGetGift());
    ASSERT_TRUE(answer(
        "/giftcode/receive", [&] { return net->getGiftOfCode("C"); }, "{}"));
    EXPECT_FALSE(net->getIsGetGift()); // absent reads as not given

    ASSERT_TRUE(answer(
        "/mission/quest/detail", [&] { return net->setQuestDetail(4); },
        R"({"challengeCount":"5","clearCount":"3","retireCount":"2"})"));
    EXPECT_EQ(net->getQuestDetail().challengeCount, 5);
    EXPECT_EQ(net->getQuestDetail().clearCount, 3);
    EXPECT_EQ(net->getQuestDetail().retireCount, 2);

    ASSERT_TRUE(answer(
        "/user/punitive/get", [&] { return net->getUserPunitive(); }, R"({"selfPoint":"12","friendsPoint":"30"})"));
    EXPECT_EQ(net->getStockUserExp(), 12);
    EXPECT_EQ(net->getFriendUserExp(), 30);

    ASSERT_TRUE(answer(
        "/rental/new", [&] { return net->getRentalNew(); }, R"({"new":true})"));
    EXPECT_TRUE(pd->getNewInfoRentalHero());
    ASSERT_TRUE(answer(
        "/rental/get", [&] { return net->getRentalInfo("R1"); },
        R"({"heroId":"26","exp":"40","restExp":"4","weponId":"5002","armorId":"1002","rentalEndDate":"1408060800"})"));
    const SPlaydataHero detail = net->getRentalDetail();
    EXPECT_EQ(detail.heroId, 26);
    EXPECT_EQ(detail.weaponId, 5002); // from the key spelled "weponId"
    EXPECT_EQ(detail.armorId, 1002);
    // This answer gives the end as seconds in a text, where the rental lists give a date, so the
    // number is stored as sent: "1408060800" becomes 1408060800.
    EXPECT_EQ(detail.rentalEndDate, 1408060800);

    // The stored data is the whole raw answer.
    const std::string stored = R"({"status":"OK","results":{"data":"abc"}})";
    gameserver::WallClockAnswer raw;
    raw.kind = Kind::Body;
    raw.body = stored;
    raw.times = 1;
    m_Server->script("/etc/data/get", raw);
    ASSERT_TRUE(net->getSaveData());
    ASSERT_TRUE(pump());
    ASSERT_TRUE(net->getIsNetResult());
    EXPECT_EQ(net->getSupportData(), std::vector<uint8_t>(stored.begin(), stored.end()));
}

TEST_F(NetComHandlerTest, BlacksmithAndShopResults)
{
    ASSERT_TRUE(answer(
        "/blacksmith/strengthening",
        [&] {
            return net->doMaterialSynthesis("H1", 100, 1, 2002, {{1, 2}});
        },
        R"({"trnHeroId":"H1","weponId":"2002","armorId":"1","materials":[{"itemId":"1","itemCount":"4"},{"itemId":"1","itemCount":"1"},{"itemId":"3","itemCount":"0"}]})"));
    SNetSynthesisResult synthesis = net->getResultSynthesis();
    EXPECT_EQ(synthesis.trnHeroId, "H1");
    EXPECT_EQ(synthesis.weaponId, 2002);
    EXPECT_EQ(synthesis.armorId, 1);
    EXPECT_EQ(synthesis.materials, (std::map<int32_t, int32_t>{{1, 1}, {3, 0}})); // a repeated id keeps its last count
    ASSERT_TRUE(answer(
        "/blacksmith/strengthening", [&] { return net->doMaterialSynthesis("H1", 100, 1, 2002, {}); }, "null"));
    // synthesis is a copy of the stored result, so it has to be fetched again after the second
    // answer.
    synthesis = net->getResultSynthesis();
    EXPECT_TRUE(synthesis.trnHeroId.empty()); // emptied; the rest kept
    EXPECT_EQ(synthesis.weaponId, 2002);

    ASSERT_TRUE(answer(
        "/shop/life/recovery", [&] { return net->setItemStamina(0, 10); }, R"({"gem":"40"})"));
    // The amount stored is the "gem" of the answer, 40, and not the 10 passed in the request.
    EXPECT_EQ(net->getResultStamina(), 40);

    pd->setValItemConsum(23, 1);
    pd->setValItemConsum(24, 6);
    ASSERT_TRUE(answer(
        "/consume/item/list", [&] { return net->getItemMyItemList(); },
        R"({"consumes":[{"itemId":"23","itemCount":"5"}]})"));
    EXPECT_EQ(pd->getValItemConsum(23), 5);
    EXPECT_EQ(pd->getValItemConsum(24), 6); // not listed: kept
}

// ---- Answers without "results" or without members ----

// An answer whose "results" is missing, null or an object without the members reads them as the
// defaults: lists empty, numbers 0, texts empty. The keyed answers and a /user/get without "user"
// fail and change nothing; a request that only reports success (a purchase) succeeds, so a
// purchase the server took is not shown as a failure.
TEST_F(NetComHandlerTest, MissingResultsAndMembersReadAsTheDefaults)
{
    // One row of the table. The loop below runs arrange, takes a snapshot, sends call with a bare
    // answer and then runs expect, once for each form of the answer.
    struct Case {
        const char* path;
        std::function<void()> arrange; // state that the answer must clear, or must leave alone
        std::function<bool()> call;
        // The expected result flag after the answer. The call itself must be sent in every row,
        // also where this is false.
        bool succeeds;
        std::function<void()> expect; // besides: the player state is unchanged unless it says so
        // Set for rows whose answer is meant to change the player state. It switches off the
        // snapshot comparison, so such a row must check the change in its own expect.
        bool changesPlaydata = false;
    };
    // Wraps a good answer as an arrange step that runs later. Path, call and results are copied
    // into the returned function because the arguments are temporaries, gone by the time the loop
    // runs it.
    auto ok = [&](const char* path, const std::function<bool()>& call, const std::string& results) {
        return [=, this] { ASSERT_TRUE(answer(path, call, results)) << path; };
    };
    // Named because their rows use them twice: for the good answer that arranges the state and for
    // the bare one under test.
    const auto userGet = [&] { return net->getUserGet(); };
    const auto heroList = [&] { return net->getHeroList(); };
    // Each arrange step stores something that differs from the default, where the row has a value
    // to watch. The check can then tell a cleared value from one that was never set, or a kept
    // value from one overwritten.
    const Case cases[] = {
        // Keyed answers and the user record fail.
        {"/common/mode", [] {}, [&] { return net->getCmServerStatus(); }, false,
         [&] { EXPECT_TRUE(net->getIsServerMainte()); }},
        {"/common/date",
         ok(
             "/common/date", [&] { return net->getCmDateTime(); }, R"({"date":"2014-08-15 00:05:31"})"),
         [&] { return net->getCmDateTime(); }, false, [&] { EXPECT_EQ(net->getServerDate(), "2014-08-15 00:05:31"); }},
        {"/user/login", [] {}, [&] { return net->tryUserLogin(); }, false, [&] { EXPECT_TRUE(net->hasToken()); }},
        {"/user/get", ok("/user/get", userGet, R"({"user":{"name":"Ann","mileage":"10","rank":"3"}})"), userGet, false,
         [&] { EXPECT_EQ(pd->getValGold(), 10u); }},
        // Result flag only: the purchases and the version check succeed.
        {"/common/version",
         ok(
             "/common/version", [&] { return net->getCmVersion(); }, R"({"app_version":"1.0.0"})"),
         [&] { return net->getCmVersion(); }, true, [&] { EXPECT_EQ(net->getAppNewVersion(), "1.0.0"); }},
        {"/shop/item/buy", [] {},
         [&] {
             // A purchase has no stored result to look at, so this row and its neighbours rest on
             // the result flag and on the snapshot, which shows that the client does not add the
             // goods or take the price by itself.
             return net->setItemItemBuy(5, 0, {{23, 1}});
         },
         true, [] {}},
        {"/shop/gem2mile", [] {}, [&] { return net->buyMile(1, 100); }, true, [] {}},
        {"/shop/bar/buy", [] {}, [&] { return net->setItemAddStockEdit(10, 5); }, true, [] {}},
        {"/shop/itembox/buy", [] {}, [&] { return net->setItemAddStockMaterial(10, 5); }, true, [] {}},
        {"/rental/contract", [] {}, [&] { return net->getRentalHero("R1", 30); }, true, [] {}},
        // Lists replaced whole come out empty, with their marks.
        {"/notice/list",
         ok(
             "/notice/list", [&] { return net->getNoticeList(); }, R"({"public":[{"noticeId":"9"}]})"),
         [&] { return net->getNoticeList(); }, true,
         [&] {
             // The arrange step stored notice 9, so an empty list here means that it was replaced.
             // The mark for new notices has to fall with it, or the game would announce a notice
             // it cannot show.
             EXPECT_TRUE(net->getGameNotice().empty());
             EXPECT_FALSE(pd->getNewInfoNotice());
         },
         true},
        {"/present/list",
         ok(
             "/present/list", [&] { return net->getGiftList(); }, R"({"presents":[{"presentId":"P","status":"0"}]})"),
         [&] { return net->getGiftList(); }, true,
         [&] {
             // Present P was stored just before with status "0". Both the list and its mark follow
             // the bare answer.
             EXPECT_TRUE(net->getGiftData().empty());
             EXPECT_FALSE(pd->getNewInfoGift());
         },
         true},
        {"/event/list",
         ok(
             "/event/list", [&] { return net->getEventList(); }, R"({"events":[{"eventId":"1"}]})"),
         [&] { return net->getEventList(); }, true, [&] { EXPECT_TRUE(net->getQuestEventList().empty()); }},
        {"/friend/list",
         ok(
             "/friend/list", [&] { return net->getFriendList(2); }, R"({"friends":[{"userId":"U"}]})"),
         [&] { return net->getFriendList(2); }, true, [&] { EXPECT_TRUE(net->getMyFriend().empty()); }},
        {"/friend/attendant",
         ok(
             "/friend/attendant", [&] { return net->getQuestUseFriendList(); },
             R"({"friends":[{"userId":"U","heroId":"5"}]})"),
         [&] { return net->getQuestUseFriendList(); }, true, [&] { EXPECT_TRUE(net->getQuestUseFriend().empty()); }},
        {"/blacksmith/item/list", [&] { pd->setValItemMaterial(9, 4); }, [&] { return net->getMaterialList(); }, true,
         [&] { EXPECT_EQ(pd->getValItemMaterial(9), 0); }, true},
        {"/rental/possession", ok("/rental/possession", heroList, R"({"heros":[{"trnHeroId":"H1","heroId":"5"}]})"),
         heroList, true, [&] { EXPECT_EQ(pd->getHeroNum(), 0); }, true},
        {"/mission/quest/list", [&] { pd->setClearQuest(1, 3); }, [&] { return net->getQuestList(); }, true,
         [&] { EXPECT_EQ(pd->getQuestClearNum(1), 0); }, true},
        // Lists that add to what is held change nothing.
        {"/consume/item/list", [&] { pd->setValItemConsum(23, 5); }, [&] { return net->getItemMyItemList(); }, true,
         [] {}},
        {"/etc/tutorial/get", [] {}, [&] { return net->getTutorial(); }, true, [] {}},
        {"/library/monster", [] {}, [&] { return net->getBookEnemy(); }, true, [] {}},
        {"/bar/member/list",
         [&] {
             // ok() only returns a function, and the () at the end runs it on the spot. The heroes
             // go first, so that the deck answer finds H1 at index 0. The bare answer must then
             // leave that slot as it is.
             ok("/rental/possession", heroList, R"({"heros":[{"trnHeroId":"H1","heroId":"5"}]})")();
             ok(
                 "/bar/member/list", [&] { return net->getUnitHeroList(1); }, R"({"member":["H1"]})")();
         },
         [&] { return net->getUnitHeroList(1); }, true, [&] { EXPECT_EQ(pd->getHeroIndex(0, 0), 0); }},
        // Values read as 0, false or the empty text.
        {"/user/punitive/get",
         ok(
             "/user/punitive/get", [&] { return net->getUserPunitive(); }, R"({"selfPoint":"12","friendsPoint":"3"})"),
         [&] { return net->getUserPunitive(); }, true,
         [&] {
             // The arrange step stored 12 and 3. Unlike a version answer, which keeps what it does
             // not mention, this one sets both numbers back to 0.
             EXPECT_EQ(net->getStockUserExp(), 0);
             EXPECT_EQ(net->getFriendUserExp(), 0);
         }},
        {"/rental/new", [&] { pd->setNewInfoRentalHero(true); }, [&] { return net->getRentalNew(); }, true,
         [&] { EXPECT_FALSE(pd->getNewInfoRentalHero()); }, true},
        {"/giftcode/receive",
         ok(
             "/giftcode/receive", [&] { return net->getGiftOfCode("C"); }, R"({"receive":true})"),
         [&] { return net->getGiftOfCode("C"); }, true, [&] { EXPECT_FALSE(net->getIsGetGift()); }},
        {"/log/start",
         ok(
             "/log/start", [&] { return net->setQuestStart(1, 1); }, R"({"questLogId":"L7"})"),
         [&] { return net->setQuestStart(1, 1); }, true, [&] { EXPECT_EQ(net->getStartQuestID(), ""); }},
        {"/shop/life/recovery",
         ok(
             "/shop/life/recovery", [&] { return net->setItemStamina(0, 10); }, R"({"gem":"40"})"),
         [&] { return net->setItemStamina(0, 10); }, true, [&] { EXPECT_EQ(net->getResultStamina(), 0); }},
        {"/rental/end",
         ok(
             "/rental/end", [&] { return net->getRentalStatus("H1"); }, R"({"isRental":"1","rentalEndDate":"x"})"),
         [&] { return net->getRentalStatus("H1"); }, true,
         [&] {
             // The status was rented with the end "x" before. A bare answer replaces both values,
             // so nothing of an earlier rental remains.
             EXPECT_FALSE(net->getRentalStatus().isRental);
             EXPECT_EQ(net->getRentalStatus().rentalEndDate, "");
         }},
        // Answers read only "when results is not null" do what comes before that test.
        {"/friend/search",
         ok(
             "/friend/search", [&] { return net->getFriendDetailByCode("1"); }, R"({"userId":"U5"})"),
         [&] { return net->getFriendDetailByCode("1"); }, true, [&] { EXPECT_EQ(net->getIsHitFriend(), ""); }},
        {"/blacksmith/strengthening",
         ok(
             "/blacksmith/strengthening", [&] { return net->doMaterialSynthesis("H1", 0, 1, 2, {}); },
             R"({"trnHeroId":"H1","weponId":"2"})"),
         [&] { return net->doMaterialSynthesis("H1", 0, 1, 2, {}); }, true,
         [&] { EXPECT_EQ(net->getResultSynthesis().trnHeroId, ""); }},
        {"/friend/detail",
         ok(
             "/friend/detail", [&] { return net->getFriendDetail("U1"); }, R"({"friends":[{"rank":"8"}]})"),
         [&] { return net->getFriendDetail("U1"); }, true, [&] { EXPECT_EQ(net->getFriendDetail().rank, 8); }},
    };
    // Three ways of saying nothing: no "results" at all, a null one, and an object without
    // members. Every row must behave the same for all three.
    const char* const answers[] = {R"({"status":"OK"})", R"({"status":"OK","results":null})",
                                   R"({"status":"OK","results":{}})"};
    for (const Case& c : cases) {
        for (const char* body : answers) {
            SCOPED_TRACE(std::string(c.path) + " " + body);
            // Runs again for each form, since the answer before may have cleared what the row
            // needs. The snapshot has to follow it, or the arranged state itself would count as a
            // change.
            c.arrange();
            const std::string before = playdataSnapshot();
            // The call has to be made even where failure is expected: answerWith() records a
            // refused call as an error of its own, so false here means that the answer was
            // rejected.
            EXPECT_EQ(answerWith(c.path, c.call, body), c.succeeds);
            EXPECT_FALSE(net->getIsNetProcess());
            c.expect();
            if (!c.changesPlaydata) {
                EXPECT_EQ(playdataSnapshot(), before);
            }
        }
    }
}

// ---- Failures ----

struct FailureCase {
    // The name appears in the trace of a failed check. The body is filled only for rows of kind
    // Body, since the other kinds let the server decide what goes out.
    const char* name;
    Kind kind;
    std::string body;
};

TEST_F(NetComHandlerTest, BrokenAnswersLeaveFlagsFalseAndEverythingAsBefore)
{
    // State to lose: a user, heroes, decks, lists.
    ASSERT_TRUE(answer(
        "/user/get", [&] { return net->getUserGet(); },
        R"({"user":{"userId":"U1","name":"Ann","rank":"3","mileage":"10","activeDeckNo":"1"}})"));
    // This list has to come before the deck answer that follows, which looks up H1 in it.
    ASSERT_TRUE(answer(
        "/rental/possession", [&] { return net->getHeroList(); },
        R"({"heros":[{"trnHeroId":"H1","heroId":"5","lv":"2"}]})"));
    ASSERT_TRUE(answer(
        "/bar/member/list", [&] { return net->getUnitHeroList(1); }, R"({"member":["H1"]})"));
    ASSERT_TRUE(answer(
        "/notice/list", [&] { return net->getNoticeList(); },
        R"({"public":[{"noticeId":"4","fromDate":"2014-08-15 09:05:31"}]})"));
    ASSERT_TRUE(answer(
        "/present/list", [&] { return net->getGiftList(); }, R"({"presents":[{"presentId":"P1","status":"0"}]})"));
    ASSERT_TRUE(answer(
        "/friend/list", [&] { return net->getFriendList(2); }, R"({"friends":[{"userId":"U1"}]})"));
    // Taken once for the whole table. No failure may change anything, so each pair is compared
    // with the same state, and a change made by one pair would also show in those after it.
    const std::string before = playdataSnapshot();

    // The rows go from failed transfers through bad envelopes to bad members. The body without a
    // status carries empty but valid lists, so accepting it would wipe the data. The body with
    // wrong types has a fault for every path below, and so serves them all. In the one with a bad
    // later element, a good hero "Z" comes before the bad one, so a handler that wrote while still
    // reading would leave "Z" in the player state. An answer must therefore be read whole before
    // any of it is stored.
    const FailureCase failures[] = {
        {"http error", Kind::HttpError, ""},
        {"empty body", Kind::Body, ""},
        {"not json", Kind::Body, "<html>busy</html>"},
        {"status not ok", Kind::StatusNotOk, ""},
        {"status missing", Kind::Body,
         R"({"results":{"heros":[],"user":{},"public":[],"presents":[],"friends":[],"member":[],"materials":[]}})"},
        {"status not text", Kind::Body, R"({"status":1,"results":{}})"},
        {"not an object", Kind::Body, R"(["OK"])"},
        {"results not an object", Kind::Body, R"({"status":"OK","results":["heros","user"]})"},
        {"wrong types", Kind::Body,
         R"({"status":"OK","results":{"heros":"x","user":[],"public":{},"presents":[1],"friends":[{"userId":5}],"member":"H1","materials":[{"itemId":{}}],"progress":[{"progressId":[]}],"consumes":3}})"},
        {"later element wrong", Kind::Body,
         R"({"status":"OK","results":{"heros":[{"trnHeroId":"Z"},{"trnHeroId":7}],"user":{"userId":"Z","rank":true},"public":[{"noticeId":"9"},{"title":1}],"presents":[{"presentId":"Z"},{"items":"x"}],"friends":[{"userId":"Z"},7],"member":7,"materials":[{"itemId":"1"},{"itemCount":[]}],"consumes":[{"itemId":"1","itemCount":"2"},{"itemId":null,"itemCount":{}}]}})"},
        {"cut short", Kind::Malformed, ""},
        // A recursive parse of this would run out of stack.
        {"nested too deep", Kind::Body, R"({"status":"OK","results":{"heros":)" + std::string(1000000, '[')},
    };
    struct Op {
        const char* path;
        std::function<bool()> call;
    };
    // Each of these writes into the player state or a stored list, so each has something to lose.
    const Op ops[] = {
        {"/user/get", [&] { return net->getUserGet(); }},
        {"/rental/possession", [&] { return net->getHeroList(); }},
        {"/bar/member/list", [&] { return net->getUnitHeroList(1); }},
        {"/notice/list", [&] { return net->getNoticeList(); }},
        {"/present/list", [&] { return net->getGiftList(); }},
        {"/friend/list", [&] { return net->getFriendList(2); }},
        {"/blacksmith/item/list", [&] { return net->getMaterialList(); }},
        {"/consume/item/list", [&] { return net->getItemMyItemList(); }},
    };
    // Every failure meets every request: 12 by 8 gives 96 pairs. The trace names the pair, as the
    // checks are the same for all of them.
    for (const auto& failure : failures) {
        for (const auto& op : ops) {
            SCOPED_TRACE(std::string(failure.name) + " " + op.path);
            // Built by hand because the kind changes from row to row, while answerWith() always
            // sends a body.
            gameserver::WallClockAnswer scripted;
            scripted.kind = failure.kind;
            scripted.body = failure.body;
            scripted.times = 1;
            m_Server->script(op.path, scripted);
            // Cleared for each pair, so that the message found below belongs to this request.
            // Failed transfers end with the same message as unreadable answers.
            engine::Log::clearCaptured();
            ASSERT_TRUE(op.call());
            // The request has to be over before the next pair starts, or that one would be dropped
            // as a double transmission.
            ASSERT_TRUE(pump());
            EXPECT_FALSE(net->getIsNetResult());
            EXPECT_FALSE(net->getIsNetProcess());
            EXPECT_TRUE(engine::Log::contains("Failed to parse the response data."));
            EXPECT_EQ(playdataSnapshot(), before);
            // Notices, presents and friends are held by the client and are not part of the
            // snapshot, so they are counted separately. Each list was given one entry at the
            // start.
            EXPECT_EQ(net->getGameNotice().size(), 1u);
            EXPECT_EQ(net->getGiftData().size(), 1u);
            EXPECT_EQ(net->getMyFriend().size(), 1u);
        }
    }
}

TEST_F(NetComHandlerTest, RefusedConnectionIsAFailure)
{
    // Changed only after SetUp() has logged in through the real server, since getUserGet() needs a
    // token to be sent at all. Port 1 normally has no listener, so the connection is refused at
    // once and the test does not wait for a time-out.
    net->setServerUrl("http://127.0.0.1:1");
    const std::string before = playdataSnapshot();
    ASSERT_TRUE(net->getUserGet());
    ASSERT_TRUE(pump());
    // A refusal below the HTTP level ends like any other failure: the request was sent, both flags
    // are false, and the player state is unchanged.
    EXPECT_FALSE(net->getIsNetResult());
    EXPECT_FALSE(net->getIsNetProcess());
    EXPECT_EQ(playdataSnapshot(), before);
}

} // namespace
