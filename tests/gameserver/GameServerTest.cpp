/*
 * Plays through the game's requests over HTTP and checks that what one request changes is what
 * later answers report. The fixture starts a fresh server with a fixed clock for each test; a test
 * registers and logs in a device and sends the token with what follows. State that no request can
 * create is written straight into the server through withState, and failures are produced by
 * scripted answers. The last test runs a server of its own on the content seed. Registration has
 * to come before login, and login before any route that needs a token.
 */
#include "gameserver/GameServer.h"
#include "gameserver/ServerMaster.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using gameserver::GameServer;
using gameserver::WallClockAnswer;

namespace {

// Gold and gems are checked against a new player's 3000 and 50, which the tests use as known
// starting figures.
class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        GameServer::Options options{"", m_Packages.string(), 1700000000};
        // Set apart from the list above, which fills only the leading options. Without it the
        // server would have no hero prices and would refuse the sales tested below.
        options.masterDataDir = VELORIN_SOURCE_DIR "/content/masterdata"; // the prices it computes
        m_Server = std::make_unique<GameServer>(options);
        ASSERT_TRUE(m_Server->start());
        m_Client = std::make_unique<httplib::Client>("127.0.0.1", m_Server->port());
        // A server that hangs fails the test after five seconds and does not block the run.
        m_Client->set_read_timeout(5, 0);
    }

    // Posts "json_data=" and the JSON text, as the client does, and returns the parsed answer;
    // status is the HTTP status.
    rapidjson::Document post(const std::string& path, const std::string& json, int* status = nullptr)
    {
        // Without JSON the body is wholly empty, with no "json_data=" in it, as in the date and
        // mode requests.
        const std::string body = json.empty() ? std::string() : "json_data=" + json;
        auto result = m_Client->Post(path, body, "application/x-www-form-urlencoded");
        rapidjson::Document document;
        // -1 stands for "no HTTP answer at all", which no real status can equal.
        if (status != nullptr)
            *status = result ? result->status : -1;
        // Without an answer the document stays null, so only the status may then be looked at.
        if (result)
            document.Parse(result->body.c_str());
        return document;
    }

    // Reads the token without a check, so it must be used with an id the server accepts. The name
    // is percent-encoded on purpose, for the test of its decoding.
    std::string logIn(const std::string& uuid)
    {
        post("/user/save", R"({"uuid":")" + uuid + R"(","name":"Ann%20Lee%2541","os":"1"})");
        auto answer = post("/user/login", R"({"uuid":")" + uuid + R"("})");
        return answer["results"]["token"].GetString();
    }

    // Only the path is made here; the test that serves packages creates the folder and removes it.
    std::filesystem::path m_Packages =
        std::filesystem::temp_directory_path() / ("gs-packages-" + std::to_string(::getpid()));
    std::unique_ptr<GameServer> m_Server;
    std::unique_ptr<httplib::Client> m_Client;
};

TEST_F(GameServerTest, RegistersLogsInAndAnswersWithNumbersAsText)
{
    const std::string token = logIn("device-1");
    auto user = post("/user/get", R"({"token":")" + token + R"("})");
    ASSERT_STREQ(user["status"].GetString(), "OK");
    // The url-encoded name, decoded once with the form value: "%2541" is the text "%41".
    EXPECT_STREQ(user["results"]["user"]["name"].GetString(), "Ann Lee%41");
    // The client reads amounts as text, so a bare JSON number would be a change of format.
    EXPECT_TRUE(user["results"]["user"]["mileage"].IsString());

    // An unknown token or device is answered with a status in the JSON, which the client can read.
    EXPECT_STREQ(post("/user/get", R"({"token":"wrong"})")["status"].GetString(), "NG");
    EXPECT_STREQ(post("/user/login", R"({"uuid":"never-registered"})")["status"].GetString(), "NG");
    // The fixed clock, 1700000000, written in UTC.
    EXPECT_STREQ(post("/common/date", "")["results"]["date"].GetString(), "2023-11-14 22:13:20");
}

TEST_F(GameServerTest, QuestStartAndResultChangeWhatLaterAnswersSay)
{
    const std::string token = logIn("device-2");
    // The token as a piece of JSON without braces, so each body is "{" + t + further members +
    // "}".
    const std::string t = R"("token":")" + token + R"(")";
    // Starting a quest hands out the log id that the result must bring back.
    auto start = post("/log/start", "{" + t + R"(,"questId":"4"})");
    const std::string logId = start["results"]["questLogId"].GetString();
    auto heroes = post("/rental/possession", "{" + t + "}");
    const std::string hero = heroes["results"]["heros"][0]["trnHeroId"].GetString();

    // One request with a change for several parts of the player: gold, a hero's level, materials,
    // the quest and the monster book. Each is read back below through its own route.
    auto result = post(
        "/result/save",
        "{" + t + R"(,"questLogId":")" + logId +
            R"(","clear":"true","mileage":"250","getGem":"2","usedGem":"0","heros":[{"trnHeroId":")" + hero +
            R"(","lv":"3","exp":"40","restExp":"5"}],"getMaterials":[{"itemId":"7","itemCount":"2"}],"monsters":[{"monsterId":"1001","killCount":"3"}]})");
    ASSERT_STREQ(result["status"].GetString(), "OK");
    // The log id is good for one result only; otherwise a repeated request would credit the quest
    // again.
    EXPECT_STREQ(
        post("/result/save", "{" + t + R"(,"questLogId":")" + logId + R"(","clear":"true"})")["status"].GetString(),
        "NG"); // used up

    // 3000 at the start and 250 from the quest.
    EXPECT_STREQ(post("/user/get", "{" + t + "}")["results"]["user"]["mileage"].GetString(), "3250");
    EXPECT_STREQ(post("/rental/possession", "{" + t + "}")["results"]["heros"][0]["lv"].GetString(), "3");
    auto materials = post("/blacksmith/item/list", "{" + t + "}");
    EXPECT_STREQ(materials["results"]["materials"][0]["itemCount"].GetString(), "2");
    auto quests = post("/mission/quest/list", "{" + t + "}");
    EXPECT_STREQ(quests["results"]["quests"][0]["status"].GetString(), "2");
    auto detail = post("/mission/quest/detail", "{" + t + R"(,"questId":"4"})");
    // Still 1 after two requests, so the refused second result was not counted.
    EXPECT_STREQ(detail["results"]["clearCount"].GetString(), "1");
    EXPECT_STREQ(post("/library/monster", "{" + t + "}")["results"]["monsters"][0]["killCount"].GetString(), "3");
}

// The tutorial's list is sent whole at every save: the server keeps each step once, in the
// order it first heard of it, and a save without a list changes nothing.
TEST_F(GameServerTest, TheTutorialListIsKeptWholeWithEachStepOnce)
{
    const std::string t = R"("token":")" + logIn("device-tutorial") + R"(")";
    // Returns the ids in the order the server keeps them. The answer is held in a variable because
    // the loop reads from inside it.
    const auto steps = [&] {
        std::vector<std::string> ids;
        auto answer = post("/etc/tutorial/get", "{" + t + "}");
        for (const auto& entry : answer["results"]["progress"].GetArray())
            ids.push_back(entry["progressId"].GetString());
        return ids;
    };
    EXPECT_TRUE(steps().empty());
    // The prologue's quest on a device that has played nothing yet.
    auto start = post("/log/start", "{" + t + R"(,"questId":"1"})");
    ASSERT_STREQ(start["status"].GetString(), "OK");
    EXPECT_FALSE(std::string(start["results"]["questLogId"].GetString()).empty());

    // The text is copied into a std::string at once, since the parsed answer it belongs to is gone
    // at the end of the statement.
    const auto save = [&](const std::string& progress) {
        return std::string(post("/etc/tutorial/save", "{" + t + progress + "}")["status"].GetString());
    };
    EXPECT_EQ(save(R"(,"progress":[{"progressId":"1"}])"), "OK");
    EXPECT_EQ(save(R"(,"progress":[{"progressId":"1"},{"progressId":"2"}])"), "OK");
    // The same steps the other way round neither add entries nor change the order first saved.
    EXPECT_EQ(save(R"(,"progress":[{"progressId":"2"},{"progressId":"1"}])"), "OK");
    // A body without the list is refused, and the check below shows that it did not empty what was
    // kept.
    EXPECT_EQ(save(""), "NG");
    EXPECT_EQ(steps(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(GameServerTest, DeckPathsWithTwoSlashesAndSpendingGuards)
{
    const std::string t = R"("token":")" + logIn("device-3") + R"(")";
    auto heroes = post("/rental/possession", "{" + t + "}");
    // The second hero in the list, so the deck changes below are made with a hero the player owns.
    const std::string second = heroes["results"]["heros"][1]["trnHeroId"].GetString();
    // The doubled slash is part of the path under test, and the route must be found all the same.
    EXPECT_STREQ(post("//bar/member/del", "{" + t + R"(,"deckNo":"2","location":"1"})")["status"].GetString(), "OK");
    EXPECT_STREQ(
        post("//bar/member/add", "{" + t + R"(,"deckNo":"2","memberId":")" + second + R"(","location":"3"})")["status"]
            .GetString(),
        "OK");
    auto deck = post("/bar/member/list", "{" + t + R"(,"deckNo":"2"})");
    // Locations in requests count from 1 and the answer's array from 0: location 1 is entry 0, now
    // empty, and location 3 is entry 2.
    EXPECT_TRUE(deck["results"]["member"][0].IsNull());
    EXPECT_STREQ(deck["results"]["member"][2].GetString(), second.c_str());
    EXPECT_STREQ(post("/bar/member/list", "{" + t + R"(,"deckNo":"5"})")["status"].GetString(), "NG");

    // Far more gems than the 50 held; the balance read next shows that nothing was taken.
    EXPECT_STREQ(post("/shop/gem2mile", "{" + t + R"(,"gem":"999999","mileage":"5"})")["status"].GetString(), "NG");
    EXPECT_STREQ(post("/user/get", "{" + t + "}")["results"]["user"]["gem"].GetString(), "50"); // nothing taken
}

TEST_F(GameServerTest, RentedHeroKeepsTheOfferedIdAndIsNotOfferedAgain)
{
    // Replaces the list of offers with a single one at 30 gems, so the counts and the final
    // balance are known.
    m_Server->withState([](gameserver::Seed& seed, auto&) {
        gameserver::RentalOffer offer;
        offer.hero.heroId = 26;
        offer.hero.gem = 30;
        seed.rentals = {offer};
    });
    const std::string t = R"("token":")" + logIn("device-4") + R"(")";
    auto offered = post("/rental/list", "{" + t + "}");
    // Fatal, as the next line takes the first entry.
    ASSERT_EQ(offered["results"]["heros"].Size(), 1u);
    const std::string id = offered["results"]["heros"][0]["trnHeroId"].GetString();

    // Renting is free; the hero is held under the id the client adds to its own list.
    EXPECT_STREQ(post("/rental/start", "{" + t + R"(,"trnHeroId":")" + id + R"("})")["status"].GetString(), "OK");
    EXPECT_STREQ(post("/user/get", "{" + t + "}")["results"]["user"]["gem"].GetString(), "50");
    auto owned = post("/rental/possession", "{" + t + "}");
    // A newly rented hero is added at the end. This refers into the answer, so it must not be used
    // once owned is assigned again further down.
    const auto& last = owned["results"]["heros"][owned["results"]["heros"].Size() - 1];
    EXPECT_EQ(std::string(last["trnHeroId"].GetString()), id);
    // 3 marks a rented hero; after the contract the same hero shows 4.
    EXPECT_STREQ(last["status"].GetString(), "3");
    EXPECT_STREQ(post("/rental/end", "{" + t + R"(,"trnHeroId":")" + id + R"("})")["results"]["isRental"].GetString(),
                 "1");
    // A rented hero may be placed in a deck before any contract is made.
    EXPECT_STREQ(
        post("//bar/member/add", "{" + t + R"(,"deckNo":"1","memberId":")" + id + R"(","location":"1"})")["status"]
            .GetString(),
        "OK");

    // The offer is gone from the list, and asking for its id again is refused, so one hero cannot
    // be held twice.
    EXPECT_EQ(post("/rental/list", "{" + t + "}")["results"]["heros"].Size(), 0u);
    EXPECT_STREQ(post("/rental/start", "{" + t + R"(,"trnHeroId":")" + id + R"("})")["status"].GetString(), "NG");
    // Keeping it costs the gems the client names.
    EXPECT_STREQ(
        post("/rental/contract", "{" + t + R"(,"trnHeroId":")" + id + R"(","gem":"30"})")["status"].GetString(), "OK");
    // 50 - 30, the price set in the offer; the start of the rental took nothing.
    EXPECT_STREQ(post("/user/get", "{" + t + "}")["results"]["user"]["gem"].GetString(), "20");
    // and it reloads as an agree hero.
    owned = post("/rental/possession", "{" + t + "}");
    EXPECT_STREQ(owned["results"]["heros"][owned["results"]["heros"].Size() - 1]["status"].GetString(), "4");
}

TEST_F(GameServerTest, FriendsRequestsAndTheSearchByCodeAreKeptPerPlayer)
{
    const std::string t = R"("token":")" + logIn("device-7") + R"(")";
    // The players have to exist in the seed, as friends and requests name them only by their user
    // id.
    m_Server->withState([](gameserver::Seed& seed, std::map<std::string, gameserver::User>& users) {
        for (const char* id : {"p-1", "p-2", "p-3"}) {
            gameserver::Player player;
            player.userId = id;
            player.userCode = std::string("code-") + id;
            seed.players.push_back(player);
        }
        users.at("device-7").friends = {"p-1"};
        users.at("device-7").receivedRequests = {"p-2", "p-3"};
    });
    // The number picks the list: 0 for requests sent, 1 for requests received and 2 for friends.
    auto count = [&](int status) {
        return post("/friend/list", "{" + t + R"(,"status":")" + std::to_string(status) + R"("})")["results"]["friends"]
            .Size();
    };
    // One side is a std::string, so the texts are compared and not two pointers.
    EXPECT_EQ(post("/friend/search", "{" + t + R"(,"userCode":"code-p-3"})")["results"]["userId"].GetString(),
              std::string("p-3"));
    // No match still answers with a results object, only without a user id; an empty code counts
    // as no match.
    EXPECT_FALSE(post("/friend/search", "{" + t + R"(,"userCode":"code-p-9"})")["results"].HasMember("userId"));
    EXPECT_FALSE(post("/friend/search", "{" + t + R"(,"userCode":""})")["results"].HasMember("userId"));
    EXPECT_STREQ(post("/friend/request", "{" + t + R"(,"otherUserId":"p-3"})")["status"].GetString(), "OK");
    EXPECT_STREQ(post("/friend/request", "{" + t + R"(,"otherUserId":"p-1"})")["status"].GetString(), "NG")
        << "a friend already";
    // Only the request to p-3 was entered; the refused one to p-1 left no trace.
    EXPECT_EQ(count(0), 1u);
    // Accepted, refused, and an answer to no request.
    EXPECT_STREQ(post("/friend/answer", "{" + t + R"(,"userId":"p-2","status":"0"})")["status"].GetString(), "OK");
    EXPECT_STREQ(post("/friend/answer", "{" + t + R"(,"userId":"p-3","status":"1"})")["status"].GetString(), "OK");
    // The request was used up by the refusal just before, so it cannot be accepted afterwards.
    EXPECT_STREQ(post("/friend/answer", "{" + t + R"(,"userId":"p-3","status":"0"})")["status"].GetString(), "NG");
    EXPECT_EQ(count(1), 0u);
    // p-1 from the start and p-2 by the accepted request; p-3 was turned down.
    EXPECT_EQ(count(2), 2u);
    EXPECT_STREQ(post("/friend/release", "{" + t + R"(,"userId":"p-1"})")["status"].GetString(), "OK");
    EXPECT_STREQ(post("/friend/release", "{" + t + R"(,"userId":"p-1"})")["status"].GetString(), "NG");
    EXPECT_EQ(count(2), 1u);
}

TEST_F(GameServerTest, TheOwnHeroIsNeverSoldAndADeckForgetsASoldHero)
{
    const std::string t = R"("token":")" + logIn("device-8") + R"(")";
    auto heroes = post("/rental/possession", "{" + t + "}");
    // One hero is the player's own, so selling needs a second.
    ASSERT_GE(heroes["results"]["heros"].Size(), 2u);
    const std::string own = post("/user/get", "{" + t + "}")["results"]["user"]["trnHeroId"].GetString();
    std::string other;
    std::string price;
    std::string ownPrice;
    gameserver::ServerMaster figures(VELORIN_SOURCE_DIR "/content/masterdata");
    // Works out each hero's sale price from its master id and level with the same class and data
    // the server is given, and sorts the own hero from the others. With several others the last
    // one is used.
    for (const auto& hero : heroes["results"]["heros"].GetArray()) {
        // The answer carries numbers as text, hence the conversion before the lookup.
        const std::string sale = std::to_string(
            figures.heroSalePrice(std::atoi(hero["heroId"].GetString()), std::atoi(hero["lv"].GetString())));
        if (own != hero["trnHeroId"].GetString()) {
            other = hero["trnHeroId"].GetString();
            price = sale;
        } else {
            ownPrice = sale; // at its own price, still refused
        }
    }
    EXPECT_STREQ(
        post("/bar/member/sale", "{" + t + R"(,"trnHeroId":")" + own + R"(","mileage":")" + ownPrice + "\"}")["status"]
            .GetString(),
        "NG");
    // The hero is placed in a deck before the sale, so there is an entry for the sale to clear.
    post("//bar/member/add", "{" + t + R"(,"deckNo":"3","memberId":")" + other + R"(","location":"2"})");
    EXPECT_STREQ(
        post("/bar/member/sale", "{" + t + R"(,"trnHeroId":")" + other + R"(","mileage":")" + price + "\"}")["status"]
            .GetString(),
        "OK");
    // Location 2 is entry 1. A deck that kept the id would point to a hero the player no longer
    // has.
    EXPECT_TRUE(post("/bar/member/list", "{" + t + R"(,"deckNo":"3"})")["results"]["member"][1].IsNull());
    EXPECT_STREQ(post("/bar/deck/choice", "{" + t + R"(,"deckNo":"3"})")["status"].GetString(), "OK");
    // The chosen deck is stored with the player and shows in a later request.
    EXPECT_STREQ(post("/user/get", "{" + t + "}")["results"]["user"]["activeDeckNo"].GetString(), "3");
}

TEST_F(GameServerTest, AHeroOnceHeldStaysInTheHeroBookAfterItsSale)
{
    // With a single known offer the test can look for master id 26 in the book.
    m_Server->withState([](gameserver::Seed& seed, auto&) {
        gameserver::RentalOffer offer;
        offer.hero.heroId = 26;
        seed.rentals = {offer};
    });
    const std::string t = R"("token":")" + logIn("device-6") + R"(")";
    const std::string id = post("/rental/list", "{" + t + "}")["results"]["heros"][0]["trnHeroId"].GetString();
    ASSERT_STREQ(post("/rental/start", "{" + t + R"(,"trnHeroId":")" + id + R"("})")["status"].GetString(), "OK");
    // Searches by master id, not by the id of the held hero, which ends with the sale. The type is
    // tested first because GetString may not be called on a value that is no text.
    auto inBook = [&] {
        auto book = post("/library/brave", "{" + t + "}");
        for (const auto& hero : book["results"]["heros"].GetArray())
            if (std::string(hero["heroId"].IsString() ? hero["heroId"].GetString() : "") == "26")
                return true;
        return false;
    };
    EXPECT_TRUE(inBook());
    // A rented hero goes for 0 gold, so this sale needs no figure from the master data.
    ASSERT_STREQ(
        post("/bar/member/sale", "{" + t + R"(,"trnHeroId":")" + id + R"(","mileage":"0"})")["status"].GetString(),
        "OK");
    EXPECT_TRUE(inBook()) << "met once, known for good";
}

TEST_F(GameServerTest, HostileAmountsNeitherOverflowNorCreditTwice)
{
    const std::string t = R"("token":")" + logIn("device-5") + R"(")";
    // Adds one present of 5 gems after the login, when the device is known to the map.
    m_Server->withState([](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        gameserver::Present present;
        present.id = "P1";
        present.gem = 5;
        users.at("device-5").presents = {present};
    });
    // The id is named twice in one request; it must count once, so 50 becomes 55 and not 60.
    EXPECT_STREQ(post("/present/receive", "{" + t + R"(,"presentIds":["P1","P1"]})")["status"].GetString(), "OK");
    EXPECT_STREQ(post("/user/get", "{" + t + "}")["results"]["user"]["gem"].GetString(), "55");

    for (const char* gold : {"2147483647", "99999999999999999999", "1e300"}) {
        // 1e300 goes out as a bare number and the others as quoted text, so both ways of reading
        // an amount are tried.
        const std::string amount = std::string(gold) == "1e300" ? gold : std::string("\"") + gold + "\"";
        // The hero does not exist and the exchange below offers no gems, so neither request has
        // anything to give for its gold.
        post("/bar/member/sale", "{" + t + R"(,"trnHeroId":"none","mileage":)" + amount + "}");
        post("/shop/gem2mile", "{" + t + R"(,"gem":"0","mileage":)" + amount + "}");
    }
    // Neither is a figure the server computes: no gold at all.
    EXPECT_STREQ(post("/user/get", "{" + t + "}")["results"]["user"]["mileage"].GetString(), "3000");
    // Each count fits an int, but together they exceed it by 9. The purchase is refused whole: the
    // empty list below shows that the first line was not entered either.
    EXPECT_STREQ(
        post(
            "/shop/item/buy",
            "{" + t +
                R"(,"mileage":"0","gem":"0","items":{"consumes":[{"itemId":"23","itemCount":"2147483647"},{"itemId":"23","itemCount":"9"}]}})")
            ["status"]
                .GetString(),
        "NG");
    EXPECT_EQ(post("/consume/item/list", "{" + t + "}")["results"]["consumes"].Size(), 0u);

    // A quest only looked at does not join the quest list.
    post("/mission/quest/detail", "{" + t + R"(,"questId":"8"})");
    // Still empty, because asking for details only reads; just a started or played quest may enter
    // the list.
    EXPECT_EQ(post("/mission/quest/list", "{" + t + "}")["results"]["quests"].Size(), 0u);

    // A body nested past any stack stays a refused body.
    EXPECT_STREQ(post("/user/get", std::string(1000000, '['))["status"].GetString(), "NG");
}

TEST_F(GameServerTest, ScriptedAnswersPerPath)
{
    int status = 0;
    // The third value is the HTTP status to send and the last one the number of requests the
    // script answers. After that the path returns to its normal answer.
    m_Server->script("/common/mode", {WallClockAnswer::Kind::HttpError, 0, 503, "", 1});
    post("/common/mode", "", &status);
    EXPECT_EQ(status, 503);
    EXPECT_STREQ(post("/common/mode", "")["status"].GetString(), "OK"); // used once

    m_Server->script("/common/mode", {WallClockAnswer::Kind::StatusNotOk, 0, 0, "", 1});
    EXPECT_STREQ(post("/common/mode", "")["status"].GetString(), "NG");

    m_Server->script("/common/mode", {WallClockAnswer::Kind::NoResults, 0, 0, "", 1});
    EXPECT_FALSE(post("/common/mode", "").HasMember("results"));

    m_Server->script("/common/date", {WallClockAnswer::Kind::Malformed, 0, 0, "", 1});
    // The body is broken JSON, so the failure shows in the parser and not in a status.
    EXPECT_TRUE(post("/common/date", "").HasParseError());

    m_Server->script("/common/mode", {WallClockAnswer::Kind::Normal, 0, 0, "", 1});
    EXPECT_STREQ(post("/common/mode", "")["results"]["mode"].GetString(), "0");

    // The server holds its answer back for 300 milliseconds while the client now waits only 100,
    // so the client is sure to give up first. This comes last because the short time-out stays
    // set.
    m_Server->script("/common/date", {WallClockAnswer::Kind::NoAnswer, 300, 0, "", 1});
    m_Client->set_read_timeout(0, 100000);
    post("/common/date", "", &status);
    EXPECT_EQ(status, -1); // the client gave up first

    // The paths are listed in order of arrival, and the request the client gave up on is among
    // them.
    const auto paths = m_Server->paths();
    ASSERT_GE(paths.size(), 5u);
    EXPECT_EQ(paths.front(), "/common/mode");
    EXPECT_EQ(paths.back(), "/common/date");
}

TEST_F(GameServerTest, ServesPackagesButNothingOutsideTheirFolder)
{
    std::filesystem::create_directories(m_Packages);
    // The length is given explicitly: two letters, two control bytes and "zip" make 7.
    std::ofstream(m_Packages / "UI.zip", std::ios::binary) << std::string("PK\x03\x04zip", 7);
    // Lies directly above the package folder, so a path that climbed out would find a real file
    // and answer 200.
    std::ofstream(m_Packages.parent_path() / "secret.txt") << "no";

    auto ok = m_Client->Get("/public/package/UI.zip");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body.size(), 7u);
    m_Server->script("/public/package/UI.zip", {WallClockAnswer::Kind::Malformed, 0, 0, "", 1});
    auto cut = m_Client->Get("/public/package/UI.zip");
    ASSERT_TRUE(cut);
    // Only 3 of the 7 bytes arrive, yet the transfer itself succeeds, so a client has to notice
    // the damage from the content.
    EXPECT_EQ(cut->body.size(), 3u);
    m_Server->script("/public/package/UI.zip", {WallClockAnswer::Kind::NoAnswer, 100, 0, "", 1});
    auto silent = m_Client->Get("/public/package/UI.zip");
    ASSERT_TRUE(silent);
    // The script waits 100 milliseconds, well within the client's five seconds, so here the
    // outcome is a gateway time-out with no body.
    EXPECT_EQ(silent->status, 504);
    EXPECT_TRUE(silent->body.empty());
    // One path climbs with a plain "..", one hides the slash as %2F, and one names a file that
    // does not exist. All get the same 404, so the answer does not tell whether something lies
    // outside.
    for (const char* path :
         {"/public/package/../secret.txt", "/public/package/..%2Fsecret.txt", "/public/package/Missing.zip"}) {
        auto refused = m_Client->Get(path);
        ASSERT_TRUE(refused) << path;
        EXPECT_EQ(refused->status, 404) << path;
    }
    std::filesystem::remove_all(m_Packages);
}

} // namespace

namespace {

TEST(GameServerSeedTest, TheContentSeedGivesTheNewPlayerTheirWorld)
{
    // Runs on the seed file that belongs to the content, so the counts below must be changed
    // together with that file.
    GameServer server(GameServer::Options{VELORIN_SOURCE_DIR "/content/server/seed.json", "", 1700000000});
    ASSERT_TRUE(server.seedLoaded());
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    auto post = [&](const std::string& path, const std::string& json) {
        rapidjson::Document document;
        auto result = client.Post(path, "json_data=" + json, "application/x-www-form-urlencoded");
        if (result)
            document.Parse(result->body.c_str());
        return document;
    };
    post("/user/save", R"({"uuid":"seeded","name":"New","os":"1"})");
    // The token is joined into a new string within one statement, before the parsed answer it
    // comes from is destroyed.
    const std::string t = std::string(R"("token":")") +
                          post("/user/login", R"({"uuid":"seeded"})")["results"]["token"].GetString() + "\"";

    // Returns the length of a named list in the answer; the extra members must start with a comma,
    // as they follow the token.
    auto count = [&](const std::string& path, const std::string& extra, const char* list) {
        auto answer = post(path, "{" + t + extra + "}");
        return answer["results"][list].Size();
    };
    EXPECT_EQ(count("/friend/list", R"(,"status":"2")", "friends"), 2u);
    EXPECT_EQ(count("/friend/list", R"(,"status":"1")", "friends"), 1u);
    EXPECT_EQ(count("/friend/attendant", "", "friends"), 5u); // friends and helpers
    EXPECT_EQ(count("/rental/list", "", "heros"), 4u);
    EXPECT_EQ(count("/notice/list", "", "public"), 2u);
    EXPECT_EQ(count("/rental/possession", "", "heros"), 0u); // the prologue gives the first hero

    // Saving the profile with a master hero id gives a player without heroes their first one.
    post("/user/mod", "{" + t + R"(,"name":"New","mail":"","heroId":"2"})");
    auto heroes = post("/rental/possession", "{" + t + "}");
    ASSERT_EQ(heroes["results"]["heros"].Size(), 1u);
    EXPECT_STREQ(heroes["results"]["heros"][0]["heroId"].GetString(), "2");
    // Its master record's equipment, where the blacksmith's recipe line starts.
    EXPECT_STREQ(heroes["results"]["heros"][0]["weaponId"].GetString(), "4001");
    EXPECT_STREQ(heroes["results"]["heros"][0]["armorId"].GetString(), "1001");
    // The hero just given is also entered as the player's own, which is the one that cannot be
    // sold.
    EXPECT_STREQ(post("/user/get", "{" + t + "}")["results"]["user"]["trnHeroId"].GetString(),
                 heroes["results"]["heros"][0]["trnHeroId"].GetString());
    EXPECT_STREQ(post("/user/get", "{" + t + "}")["results"]["user"]["gem"].GetString(), "1000");
}

} // namespace
