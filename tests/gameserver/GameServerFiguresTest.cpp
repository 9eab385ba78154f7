// The local server's own figures, computed from the sample master data and settings, and the
// routes of the tavern, the blacksmith, the shop and the other menu, against a player whose
// state each test sets.

#include "gameserver/GameServer.h"
#include "gameserver/ServerMaster.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <string>

using gameserver::GameServer;

namespace {

// The macro must expand to a string literal, because the path is joined to it by the compiler as
// adjacent literals.
const std::string kContent = VELORIN_SOURCE_DIR "/content";

// Each test gets its own server with one registered player, "dev". Requests travel over HTTP,
// while the starting state is written, and the outcome read, directly inside the server through
// withState.
class GameServerFiguresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The zone is fixed before the server starts, so no date it formats depends on the
        // machine; tzset makes the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        // The clock is held at 1700000000, which is 2023-11-14 22:13:20 UTC, so answers do not
        // vary with the day of the run.
        m_Server = std::make_unique<GameServer>(GameServer::Options{kContent + "/server/seed.json", "", 1700000000});
        ASSERT_TRUE(m_Server->seedLoaded());
        ASSERT_TRUE(m_Server->start());
        // The port is known only once start() has succeeded, hence the fatal check before it.
        m_Client = std::make_unique<httplib::Client>("127.0.0.1", m_Server->port());
        m_Client->set_read_timeout(5, 0);
        m_Client->Post("/user/save", R"(json_data={"uuid":"dev","name":"Ann","os":"1"})",
                       "application/x-www-form-urlencoded");
        // Login needs the registration just sent, and its token goes into the body of the later
        // requests.
        m_Token = post("/user/login", R"({"uuid":"dev"})")["results"]["token"].GetString();
        m_Server->withState([](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            // What the seed gave the player is overwritten here, so the tests can count from round
            // figures. at() throws if the registration did not take place, where operator[] would
            // quietly create an empty player.
            gameserver::User& user = users.at("dev");
            // own hero H1; H2 an owned hero of rarity 3 at level 10; H3 a rental hero
            user.heroes = {
                {"H1", 0, 1, 1, 0, 0, 1001, 2001}, {"H2", 0, 1, 10}, {"H3", 3, 81, 10, 0, 0, 0, 0, 30, 1700100000}};
            user.myHeroId = "H1";
            // The gold travels under the name mileage, here and in the request bodies.
            user.mileage = 5000;
            user.gem = 100;
            // Material id to count held: three of 8 and five of 1004.
            user.materials = {{8, 3}, {1004, 5}};
        });
    }

    // Sends the JSON unescaped inside a form value, so it must not hold '&', '+' or '%' meant
    // literally. If the connection fails the document stays null, and indexing it would trip
    // RapidJSON's assertion.
    rapidjson::Document post(const std::string& path, const std::string& json)
    {
        rapidjson::Document document;
        if (auto result = m_Client->Post(path, "json_data=" + json, "application/x-www-form-urlencoded"))
            document.Parse(result->body.c_str());
        return document;
    }

    // The answer's status ("OK" or not) for a body that follows the token.
    std::string status(const std::string& path, const std::string& rest = "")
    {
        // The rest has to start with a comma, since it continues the object after the token:
        // ,"gem":"1" gives {"token":"T...","gem":"1"}.
        rapidjson::Document answer = post(path, R"({"token":")" + m_Token + "\"" + rest + "}");
        // No answer or no status gives an empty text, which equals neither "OK" nor "NG", so a
        // silent server cannot pass for a refusal.
        return answer.IsObject() && answer.HasMember("status") ? answer["status"].GetString() : "";
    }

    // Returns a snapshot: a copy taken before a request keeps the old figures for comparison
    // afterwards.
    gameserver::User user()
    {
        gameserver::User copy;
        m_Server->withState(
            [&copy](gameserver::Seed&, std::map<std::string, gameserver::User>& users) { copy = users.at("dev"); });
        return copy;
    }

    // The pointer leads into the given user, so that user must outlive it. Tests that read through
    // it keep the snapshot in a local; a temporary is passed only where the result is just
    // compared with null.
    static const gameserver::Hero* hero(const gameserver::User& user, const std::string& id)
    {
        for (const auto& h : user.heroes)
            if (h.trnHeroId == id)
                return &h;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the client goes before the server it is connected
    // to.
    std::unique_ptr<GameServer> m_Server;
    std::unique_ptr<httplib::Client> m_Client;
    std::string m_Token;
};

} // namespace

// The fixed figures the client sends (the result's gold refill of 1000) are the sample settings'.
TEST(ServerMasterTest, TheSampleSettingsAgreeWithTheFiguresTheClientSendsFixed)
{
    gameserver::ServerMaster figures(kContent + "/masterdata");
    EXPECT_EQ(figures.settings().recoverStaminaGold, 1000);
    EXPECT_GT(figures.settings().recoverStaminaGems, 0);
    // rarity 3, base 2000: trunc(6000 x 1.01)
    EXPECT_EQ(figures.heroSalePrice(1, 10), 6060);
    EXPECT_EQ(figures.heroSalePrice(99999, 10), 0) << "no record, no price";
    // A folder that does not exist gives figures of zero, not an exception; zero therefore stands
    // for "no price known".
    gameserver::ServerMaster missing("/nonexistent");
    EXPECT_EQ(missing.heroSalePrice(1, 10), 0);
    EXPECT_EQ(missing.settings().recoverStaminaGold, 0);
    EXPECT_FALSE(gameserver::ServerMaster().loaded());
}

TEST_F(GameServerFiguresTest, AContractCostsTheListedGemsAndMakesAnAgreeHero)
{
    // The wrong price comes first, so the unchanged 100 gems show that a refusal takes nothing.
    // The right price is the 30 stored with H3 itself, leaving 70.
    EXPECT_EQ(status("/rental/contract", R"(,"trnHeroId":"H3","gem":"1")"), "NG") << "a price the client made up";
    EXPECT_EQ(user().gem, 100);
    EXPECT_EQ(status("/rental/contract", R"(,"trnHeroId":"H3","gem":"30")"), "OK");
    const gameserver::User after = user();
    EXPECT_EQ(after.gem, 70);
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(hero(after, "H3"), nullptr);
    EXPECT_EQ(hero(after, "H3")->status, 4) << "the status the client reads as a contracted hero";
    rapidjson::Document owned = post("/rental/possession", R"({"token":")" + m_Token + "\"}");
    // Index 2 is still H3: the contract changes the hero in its place and the list follows the
    // player's order. The number comes back as text.
    EXPECT_STREQ(owned["results"]["heros"][2]["status"].GetString(), "4");
}

TEST_F(GameServerFiguresTest, AHeroSellsOnlyForItsOwnPriceAndARentalHeroIsReleasedForNothing)
{
    // The last column is the gold held after the case, not the price. Cases build on each other,
    // so their order counts: H2 is refused twice at 5000, then sells for 6060, giving 11060, and
    // nothing later changes that sum.
    const struct {
        const char* id;
        const char* mileage;
        const char* status;
        int gold;
    } cases[] = {
        {"H2", "9999", "NG", 5000}, {"H2", "0", "NG", 5000},    {"H2", "6060", "OK", 11060},
        {"H1", "0", "NG", 11060},   {"H3", "100", "NG", 11060}, {"H3", "0", "OK", 11060},
    };
    for (const auto& c : cases) {
        // Names the case in any failure reported inside this round of the loop.
        SCOPED_TRACE(std::string(c.id) + " for " + c.mileage);
        EXPECT_EQ(
            status("/bar/member/sale", std::string(R"(,"trnHeroId":")") + c.id + R"(","mileage":")" + c.mileage + "\""),
            c.status);
        // Checked after refusals as well, so a sale that answers NG but still pays would show.
        EXPECT_EQ(user().mileage, c.gold);
    }
    EXPECT_EQ(hero(user(), "H2"), nullptr);
    EXPECT_EQ(hero(user(), "H3"), nullptr);
}

TEST_F(GameServerFiguresTest, AStaminaRefillIsPaidAtTheSettingsPriceOneWay)
{
    gameserver::ServerMaster figures(kContent + "/masterdata");
    // Read from the settings so that a changed price does not break the test. It must stay within
    // the 100 gems held, and differ from 1, which the table uses as a wrong price.
    const int gemPrice = figures.settings().recoverStaminaGems;
    ASSERT_GT(gemPrice, 0);
    const std::string gems = std::to_string(gemPrice);
    // Refused are a wrong gold price, both prices at once and a wrong gem price; then each right
    // price is accepted alone. One gold payment and one gem payment remain: 5000 - 1000 = 4000
    // gold, and 100 less the gem price.
    const struct {
        std::string gold, gem, status;
    } cases[] = {
        {"1", "0", "NG"}, {"1000", gems, "NG"}, {"0", "1", "NG"}, {"1000", "0", "OK"}, {"0", gems, "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gold + " gold, " + c.gem + " gems");
        EXPECT_EQ(status("/shop/life/recovery", R"(,"mileage":")" + c.gold + R"(","gem":")" + c.gem + "\""), c.status);
    }
    EXPECT_EQ(user().mileage, 4000);
    EXPECT_EQ(user().gem, 100 - gemPrice);
}

// Without master data the server cannot price a sale or a refill, so it refuses them.
TEST(GameServerNoFiguresTest, PricedRoutesAreRefusedWithoutMasterData)
{
    // This server is not started: handle() takes method, path and body directly, without a socket.
    GameServer server(GameServer::Options{"", "", 1700000000});
    server.handle("POST", "/user/save", R"(json_data={"uuid":"d","name":"A","os":"1"})");
    rapidjson::Document login;
    login.Parse(server.handle("POST", "/user/login", R"(json_data={"uuid":"d"})").body.c_str());
    const std::string token = login["results"]["token"].GetString();
    for (const std::string path : {"/shop/life/recovery", "/bar/member/sale"}) {
        rapidjson::Document answer;
        answer.Parse(server.handle("POST", path, R"(json_data={"token":")" + token + R"(","mileage":"1000","gem":"0"})")
                         .body.c_str());
        EXPECT_STREQ(answer["status"].GetString(), "NG") << path;
    }
}

TEST_F(GameServerFiguresTest, ThePowerUpTakesItsMaterialsAndGoldAndRefusesWhatIsNotHeld)
{
    // Ends in a comma, because each use appends its own materials list to complete the object.
    const std::string weapon = R"(,"trnHeroId":"H1","mileage":"1000","kind":"0","equipageId":"1002",)";
    // Four of material 8 are asked for and three are held.
    EXPECT_EQ(status("/blacksmith/strengthening", weapon + R"("materials":[{"itemId":"8","itemCount":"4"}])"), "NG");
    EXPECT_EQ(status("/blacksmith/strengthening", R"(,"trnHeroId":"none","mileage":"0","kind":"0","equipageId":"2")"),
              "NG");
    EXPECT_EQ(user().materials.at(8), 3) << "a refused power-up takes nothing";
    rapidjson::Document answer =
        post("/blacksmith/strengthening",
             R"({"token":")" + m_Token + "\"" + weapon +
                 R"("materials":[{"itemId":"8","itemCount":"1"},{"itemId":"1004","itemCount":"5"}]})");
    ASSERT_STREQ(answer["status"].GetString(), "OK");
    EXPECT_STREQ(answer["results"]["weponId"].GetString(), "1002");
    const gameserver::User after = user();
    // 5000 - 1000 gold, and below 3 - 1 of material 8.
    EXPECT_EQ(after.mileage, 4000);
    EXPECT_EQ(after.materials.at(8), 2);
    // A material used up stays in the map with count 0; at() would throw if the entry were erased.
    EXPECT_EQ(after.materials.at(1004), 0);
    EXPECT_EQ(hero(after, "H1")->weaponId, 1002);
}

TEST_F(GameServerFiguresTest, MaterialsSellOnlyWhenHeldAndBoxPlacesCostGems)
{
    // Nine are offered and three are held.
    EXPECT_EQ(status("/blacksmith/item/sale", R"(,"mileage":"30","materials":[{"itemId":"8","itemCount":"9"}])"), "NG");
    EXPECT_EQ(status("/blacksmith/item/sale", R"(,"mileage":"30")"), "NG") << "nothing to sell";
    // Material 8 sells for 90 gold a piece.
    EXPECT_EQ(status("/blacksmith/item/sale", R"(,"mileage":"180","materials":[{"itemId":"8","itemCount":"2"}])"),
              "OK");
    EXPECT_EQ(user().materials.at(8), 1);

    // The box sizes come from the new player's defaults, so the test compares growth and not
    // totals.
    const gameserver::User before = user();
    EXPECT_EQ(status("/shop/bar/buy", R"(,"addHeroCount":"0","gem":"10")"), "NG");
    EXPECT_EQ(status("/shop/bar/buy", R"(,"addHeroCount":"5","gem":"500")"), "NG") << "more gems than held";
    EXPECT_EQ(status("/shop/bar/buy", R"(,"addHeroCount":"5","gem":"50")"), "OK");
    EXPECT_EQ(status("/shop/itembox/buy", R"(,"materialBox":"-1","gem":"0")"), "NG");
    EXPECT_EQ(status("/shop/itembox/buy", R"(,"materialBox":"10","gem":"30")"), "OK");
    const gameserver::User after = user();
    EXPECT_EQ(after.heroBoxCount, before.heroBoxCount + 5);
    EXPECT_EQ(after.materialBoxCount, before.materialBoxCount + 10);
    // 100 - 50 - 30: only the two accepted purchases were paid for.
    EXPECT_EQ(after.gem, 20);
}

TEST_F(GameServerFiguresTest, AGiftCodeGivesOnceAndFriendsAreReleasedAndFoundByCode)
{
    // Filled inside the callback and used after it, so it is a copy and not a reference into the
    // seed.
    gameserver::Player other;
    m_Server->withState([&other](gameserver::Seed& seed, std::map<std::string, gameserver::User>& users) {
        gameserver::Present code;
        code.id = "HELLO";
        code.gem = 7;
        seed.giftCodes["HELLO"] = code;
        // A fatal check returns from this lambda only, not from the test, and needs a void
        // function; it keeps front() from being called on an empty list.
        ASSERT_FALSE(seed.players.empty());
        other = seed.players.front();
        users.at("dev").friends = {other.userId};
    });
    // Reads the JSON boolean that tells whether the code gave anything.
    auto received = [this](const std::string& code) -> bool {
        rapidjson::Document answer =
            post("/giftcode/receive", R"({"token":")" + m_Token + R"(","code":")" + code + "\"}");
        return answer["results"]["receive"].IsTrue();
    };
    EXPECT_TRUE(received("HELLO"));
    EXPECT_FALSE(received("HELLO")) << "a code is used once";
    EXPECT_FALSE(received("NOPE"));
    // The code's present waits in the gift box, once.
    const gameserver::User holder = user();
    // The present is recognised by its 7 gems, because the gift box may hold others from the seed.
    EXPECT_EQ(std::count_if(holder.presents.begin(), holder.presents.end(),
                            [](const gameserver::Present& p) { return p.gem == 7 && p.status == 0; }),
              1);

    rapidjson::Document found =
        post("/friend/search", R"({"token":")" + m_Token + R"(","userCode":")" + other.userCode + "\"}");
    EXPECT_EQ(std::string(found["results"]["userId"].GetString()), other.userId);
    rapidjson::Document none = post("/friend/search", R"({"token":")" + m_Token + R"(","userCode":""})");
    // An empty code must find nobody. The object test comes first, as HasMember may not be called
    // on a value that is no object.
    EXPECT_FALSE(none["results"].IsObject() && none["results"].HasMember("userId"));

    EXPECT_EQ(status("/friend/release", R"(,"userId":")" + other.userId + "\""), "OK");
    EXPECT_TRUE(user().friends.empty());
    EXPECT_EQ(status("/friend/release", R"(,"userId":")" + other.userId + "\""), "NG") << "no longer a friend";
}
