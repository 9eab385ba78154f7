// The blacksmith's and the shop's routes compute every figure from the master data: a request
// whose figures are the master data's is applied, any other is refused with nothing changed.
#include "gameserver/GameServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <functional>
#include <memory>

using gameserver::GameServer;
using gameserver::User;

namespace {

// Runs a GameServer inside the test process and talks to it over HTTP on the loopback address.
// Requests go through status(), while change() and user() reach straight into the server's state
// to prepare and read the one user, "smith".
class BlacksmithShopRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameServer::Options options;
        // A fixed time keeps the results independent of the day the test runs.
        options.fixedNow = 1700000000;
        options.masterDataDir = std::string(VELORIN_SOURCE_DIR) + "/content/masterdata";
        m_Server = std::make_unique<GameServer>(options);
        ASSERT_TRUE(m_Server->start());
        m_Client = std::make_unique<httplib::Client>("127.0.0.1", m_Server->port());
        post("/user/save", R"({"uuid":"smith","name":"Ann","os":"1"})");
        // The user has to be saved before the login can give a token, and status() puts that token
        // into every request.
        m_Token = post("/user/login", R"({"uuid":"smith"})")["results"]["token"].GetString();
        change([](User& user) {
            // The last two numbers are the weapon and the armour. H1 can go from 1001 to 1002 and
            // from 2003 to 2004, while H2 already wears 2004, where the armour line ends.
            user.heroes = {{"H1", 0, 1, 3, 0, 0, 1001, 2003}, {"H2", 0, 1, 3, 0, 0, 1004, 2004}};
            user.mileage = 30000;
            user.gem = 500;
            // Exactly what the two power-ups of the second test use up: one of 8 and five of 1004
            // for the weapon, the other four for the armour.
            user.materials = {{8, 1}, {1004, 5}, {11, 3}, {12, 3}, {1005, 2}, {1006, 1}};
            user.consumes.clear();
            user.heroBoxCount = 0;
            user.materialBoxCount = 0;
        });
    }

    // Takes the JSON members without braces and puts them behind the token: "gem":"2" becomes
    // {"token":"...","gem":"2"}. A request that fails or answers without a status gives an empty
    // string, which matches neither "OK" nor "NG".
    std::string status(const std::string& path, const std::string& members)
    {
        auto answer = post(path, R"({"token":")" + m_Token + "\"" + (members.empty() ? "" : ",") + members + "}");
        return answer.IsObject() && answer.HasMember("status") ? answer["status"].GetString() : "";
    }

    // The reference handed to f is meant for use during the call only; user() copies what it
    // needs. A missing "smith" makes at() throw.
    void change(const std::function<void(User&)>& f)
    {
        m_Server->withState([&](gameserver::Seed&, std::map<std::string, User>& users) { f(users.at("smith")); });
    }

    // Returns a copy, so a snapshot taken before a request does not change with it.
    User user()
    {
        User copy;
        change([&copy](User& u) { copy = u; });
        return copy;
    }

    // The JSON goes into the form body without percent-encoding, so it must not contain &, + or %.
    // When no answer comes, the document stays null, which status() checks for.
    rapidjson::Document post(const std::string& path, const std::string& json)
    {
        auto result = m_Client->Post(path, "json_data=" + json, "application/x-www-form-urlencoded");
        rapidjson::Document document;
        if (result)
            document.Parse(result->body.c_str());
        return document;
    }

    // Members are destroyed in reverse order, so the client goes before the server it is connected
    // to.
    std::unique_ptr<GameServer> m_Server;
    std::unique_ptr<httplib::Client> m_Client;
    std::string m_Token;
};

// Compares the figures these routes deal with and ignores the user's other fields. The loop runs
// only when both hero lists have the same length, so the index is valid in both.
bool sameFigures(const User& a, const User& b)
{
    bool heroes = a.heroes.size() == b.heroes.size();
    for (size_t i = 0; heroes && i < a.heroes.size(); ++i)
        heroes = a.heroes[i].weaponId == b.heroes[i].weaponId && a.heroes[i].armorId == b.heroes[i].armorId;
    return heroes && a.mileage == b.mileage && a.gem == b.gem && a.materials == b.materials &&
           a.consumes == b.consumes && a.heroBoxCount == b.heroBoxCount && a.materialBoxCount == b.materialBoxCount;
}

// Builds one JSON member without a comma around it. An empty list gives an empty array, not a
// missing member.
std::string materials(const std::string& list)
{
    return R"("materials":[)" + list + "]";
}

// Figures other than the master data's: refused, nothing changed.
TEST_F(BlacksmithShopRoutesTest, FiguresOtherThanTheMasterDataAreRefusedWithNothingChanged)
{
    // Ends in a comma so that the gold and the materials can be appended. The accepted price of
    // this step is 1000 gold with one of 8 and five of 1004, as the next test shows.
    const std::string weapon = R"("trnHeroId":"H1","kind":"0","equipageId":"1002",)";
    const std::string tutorialMaterials =
        materials(R"({"itemId":"8","itemCount":"1"},{"itemId":"1004","itemCount":"5"})");
    // The rows stay close to acceptable requests, so that the named figure is what gets them
    // refused. Two pieces of item 8 for 180 make 90 each: 91 for one is one too many, and a sale
    // of two exceeds the single piece held. Likewise two of item 23 cost 600, not 599, and 2 gems
    // give 200 gold, not 201.
    const struct {
        const char* path;
        std::string members;
        const char* why;
    } refused[] = {
        {"/blacksmith/strengthening", weapon + R"("mileage":"999",)" + tutorialMaterials, "less gold"},
        {"/blacksmith/strengthening", weapon + R"("mileage":"1000",)" + materials(R"({"itemId":"8","itemCount":"1"})"),
         "a material left out"},
        {"/blacksmith/strengthening",
         R"("trnHeroId":"H1","kind":"0","equipageId":"1003","mileage":"5000",)" + tutorialMaterials, "a step skipped"},
        {"/blacksmith/strengthening",
         R"("trnHeroId":"H2","kind":"1","equipageId":"2005","mileage":"0",)" + materials(""),
         "past the end of the line"},
        {"/blacksmith/strengthening",
         R"("trnHeroId":"H1","kind":"-1","equipageId":"1002","mileage":"1000",)" + tutorialMaterials,
         "an unknown kind"},
        {"/blacksmith/item/sale", R"("mileage":"91",)" + materials(R"({"itemId":"8","itemCount":"1"})"), "more gold"},
        {"/blacksmith/item/sale", R"("mileage":"180",)" + materials(R"({"itemId":"8","itemCount":"2"})"),
         "more than held"},
        {"/shop/item/buy", R"("gem":"0","mileage":"599","items":{"consumes":[{"itemId":"23","itemCount":"2"}]})",
         "below the unit price"},
        {"/shop/item/buy", R"("gem":"0","mileage":"10","items":{"consumes":[{"itemId":"26","itemCount":"1"}]})",
         "gold for a gem item"},
        {"/shop/bar/buy", R"("gem":"49","addHeroCount":"5")", "below exStockHero"},
        {"/shop/bar/buy", R"("gem":"50","addHeroCount":"50")", "more places"},
        {"/shop/itembox/buy", R"("gem":"30","materialBox":"11")", "another step"},
        {"/shop/life/recovery", R"("mileage":"0","gem":"9")", "below recoverStamina"},
        {"/shop/gem2mile", R"("gem":"2","mileage":"201")", "above exchangeOneCharge"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.why);
        // Taken anew for each row, so a change is reported under the request that caused it.
        const User before = user();
        // Compared with "NG" itself, because a lost connection gives an empty status and must not
        // pass for a refusal.
        EXPECT_EQ(status(c.path, c.members), "NG");
        EXPECT_TRUE(sameFigures(before, user()));
    }
}

// The master data's figures are applied: the tutorial's fixed power-up among them, because the
// sample recipes cost what it sends.
TEST_F(BlacksmithShopRoutesTest, TheMasterDataFiguresAreApplied)
{
    // The requests below all act on the same user, so each one starts from what the previous one
    // left and the sums at the end add them up.
    EXPECT_EQ(status("/blacksmith/strengthening",
                     R"("trnHeroId":"H1","kind":"0","equipageId":"1002","mileage":"1000",)" +
                         materials(R"({"itemId":"8","itemCount":"1"},{"itemId":"1004","itemCount":"5"})")),
              "OK");
    // The last armour step takes all four materials of its record, not its first two.
    EXPECT_EQ(status("/blacksmith/strengthening",
                     R"("trnHeroId":"H1","kind":"1","equipageId":"2004","mileage":"20000",)" +
                         materials(R"({"itemId":"11","itemCount":"3"},{"itemId":"12","itemCount":"3"},)"
                                   R"({"itemId":"1005","itemCount":"2"},{"itemId":"1006","itemCount":"1"})")),
              "OK");
    User after = user();
    EXPECT_EQ(after.heroes[0].weaponId, 1002);
    EXPECT_EQ(after.heroes[0].armorId, 2004);
    EXPECT_EQ(after.mileage, 30000 - 1000 - 20000);
    // Materials that are used up stay in the map with a count of 0, which the later at(8) also
    // relies on.
    for (const auto& [id, count] : after.materials)
        EXPECT_EQ(count, 0) << id;

    // The power-ups have used everything, so the sale needs a new stock.
    change([](User& u) { u.materials = {{8, 2}, {1004, 1}}; });
    EXPECT_EQ(status("/blacksmith/item/sale",
                     R"("mileage":"220",)" +
                         materials(R"({"itemId":"8","itemCount":"2"},{"itemId":"1004","itemCount":"1"})")),
              "OK");
    // One purchase in both currencies: 600 gold for two of item 23 and 20 gems for two of item 26.
    EXPECT_EQ(
        status(
            "/shop/item/buy",
            R"("gem":"20","mileage":"600","items":{"consumes":[{"itemId":"23","itemCount":"2"},{"itemId":"26","itemCount":"2"}]})"),
        "OK");
    EXPECT_EQ(status("/shop/bar/buy", R"("gem":"50","addHeroCount":"5")"), "OK");
    EXPECT_EQ(status("/shop/itembox/buy", R"("gem":"30","materialBox":"10")"), "OK");
    // A recovery can be paid with 10 gems or with 1000 gold, and both ways are tried.
    EXPECT_EQ(status("/shop/life/recovery", R"("mileage":"0","gem":"10")"), "OK");
    EXPECT_EQ(status("/shop/life/recovery", R"("mileage":"1000","gem":"0")"), "OK");
    EXPECT_EQ(status("/shop/gem2mile", R"("gem":"2","mileage":"200")"), "OK");
    after = user();
    // Starts from the 9000 gold left after the power-ups and ends at 7820.
    EXPECT_EQ(after.mileage, 9000 + 220 - 600 - 1000 + 200);
    EXPECT_EQ(after.gem, 500 - 20 - 50 - 30 - 10 - 2);
    EXPECT_EQ(after.materials.at(8), 0);
    EXPECT_EQ(after.consumes, (std::map<int, int>{{23, 2}, {26, 2}}));
    EXPECT_EQ(after.heroBoxCount, 5);
    EXPECT_EQ(after.materialBoxCount, 10);
}

// The counts hold the places added so far. At 175 the hero box refuses five more, while the
// material box may still go from 90 to 100 and is refused after that.
TEST_F(BlacksmithShopRoutesTest, TheBoxesStopAtTwoHundredPlaces)
{
    change([](User& u) {
        u.heroBoxCount = 175;
        u.materialBoxCount = 90;
    });
    EXPECT_EQ(status("/shop/bar/buy", R"("gem":"50","addHeroCount":"5")"), "NG");
    EXPECT_EQ(status("/shop/itembox/buy", R"("gem":"30","materialBox":"10")"), "OK");
    EXPECT_EQ(status("/shop/itembox/buy", R"("gem":"30","materialBox":"10")"), "NG");
    // Only the accepted purchase is paid for: 500 less 30 is 470, so the two refusals took no
    // gems.
    EXPECT_EQ(user().gem, 470);
}

} // namespace
