// Road 5's tavern legs after the home's, end to end on the real screens against the local game
// server, on the device road 1 brings home as a player who finished the tutorial: the rental hero
// the home's leg rented kept for its gems and a hero sold; the waiting friend request accepted and
// a helper's code searched; and the legs failing loudly where the player's state does not allow
// them.

#include "roads/RoadFixture.h"

#include "driver/RoadHome.h"
#include "driver/RoadTavern.h"

#include <algorithm>

namespace {

// Home's start requests on every visit.
const std::vector<std::string> kHomeVisit = {"/user/punitive/get", "/notice/list", "/present/list", "/rental/new"};

} // namespace

class RoadTavernLegsTest : public RoadFiveFixture {
protected:
    // The leg's own requests: those before home's start requests on the way back.
    std::vector<std::string> legPaths() const
    {
        std::vector<std::string> paths = m_Server->paths();
        const auto home = std::search(paths.begin(), paths.end(), kHomeVisit.begin(), kHomeVisit.end());
        EXPECT_EQ(home + static_cast<std::ptrdiff_t>(kHomeVisit.size()), paths.end()) << "home's visit ends the leg";
        paths.erase(home, paths.end());
        return paths;
    }

    driver::RoadHome m_Home{m_Driver};
    driver::RoadTavern m_Tavern{m_Driver};
};

TEST_F(RoadTavernLegsTest, TheHeroesLegKeepsTheRentedHeroForItsGemsThenSellsTheHeroTheTavernLetsGo)
{
    ASSERT_TRUE(m_Home.playGiftsAndRentals());
    ASSERT_TRUE(m_Quest.toIdleHome());
    // The home rented a hero of a kind the party has none of.
    const auto& heroes = pd()->getDataHero();
    const auto rented = std::find_if(heroes.begin(), heroes.end(),
                                     [](const SPlaydataHero& h) { return h.position == HeroPositionRental; });
    ASSERT_NE(rented, heroes.end());
    const SPlaydataHero rental = *rented;
    EXPECT_EQ(std::count_if(heroes.begin(), heroes.end(),
                            [&rental](const SPlaydataHero& h) { return h.heroId == rental.heroId; }),
              1);
    const unsigned gems = pd()->getValCharge();
    const unsigned gold = pd()->getValGold();
    const int count = pd()->getHeroNum();
    m_Server->clearRequests();

    ASSERT_TRUE(m_Tavern.playContractAndSaleLeg());

    EXPECT_EQ(m_Driver.screenName(), "SceneHome");
    // The contract and the sale; a sale takes the hero out of every deck, so the decks are saved
    // on the way out.
    std::vector<std::string> paths = legPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 2),
              (std::vector<std::string>{"/rental/contract", "/bar/member/sale"}));
    paths.erase(paths.begin(), paths.begin() + 2);
    EXPECT_TRUE(paths.empty() || paths.back() == "/bar/deck/choice") << paths.back();
    // Kept, it was the one hero of its kind: the third kept hero, and the one the tavern lets go.
    EXPECT_EQ(pd()->getDataHero(rental.trnHeroId), nullptr);
    EXPECT_EQ(pd()->getHeroNum(), count - 1);
    EXPECT_EQ(pd()->getValCharge(), gems - static_cast<unsigned>(rental.gem));
    EXPECT_GT(pd()->getValGold(), gold);
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.gem, static_cast<int>(pd()->getValCharge()));
    EXPECT_EQ(user.mileage, static_cast<int>(pd()->getValGold()));
    EXPECT_EQ(static_cast<int>(user.heroes.size()), pd()->getHeroNum());
    for (int slot = 0; slot < Playdata::kDeckSlots; ++slot) {
        const SPlaydataHero* member = pd()->getDataPartyHero(0, slot);
        EXPECT_EQ(user.decks[0][static_cast<size_t>(slot)], member != nullptr ? member->trnHeroId : "");
    }
}

TEST_F(RoadTavernLegsTest, TheFriendsLegAcceptsTheWaitingRequestAndAsksThePlayerOfTheCode)
{
    const gameserver::User before = serverUser();
    ASSERT_EQ(before.receivedRequests.size(), 1u);
    const std::string asking = *before.receivedRequests.begin();

    ASSERT_TRUE(m_Tavern.playFriendsLeg("200001")); // a helper of the seed

    EXPECT_EQ(m_Driver.screenName(), "SceneHome");
    const std::vector<std::string> paths = legPaths();
    for (const char* path : {"/friend/answer", "/friend/search", "/friend/request"})
        EXPECT_EQ(std::count(paths.begin(), paths.end(), path), 1) << path;
    const auto answer = std::find(paths.begin(), paths.end(), "/friend/answer");
    const auto search = std::find(paths.begin(), paths.end(), "/friend/search");
    EXPECT_LT(answer, search);
    EXPECT_EQ(search + 1, std::find(paths.begin(), paths.end(), "/friend/request"));
    const gameserver::User user = serverUser();
    EXPECT_TRUE(user.receivedRequests.empty());
    EXPECT_EQ(user.friends.count(asking), 1u);
    EXPECT_EQ(user.friends.size(), before.friends.size() + 1);
    EXPECT_EQ(user.sentRequests.count("seed-helper-1"), 1u);
    EXPECT_EQ(NetCom::getInstance()->getMyFriend().size(), user.friends.size());
}

// Where the player's state leaves a step nothing to do, the step stops there and says why,
// sending nothing.
TEST_F(RoadTavernLegsTest, AStepWithNothingToDoFailsLoudlyAndSendsNothing)
{
    std::vector<std::string> failures;
    driver::ScreenDriver quiet([&failures](const std::string& message) { failures.push_back(message); });
    driver::RoadTavern tavern(quiet);
    m_Server->withState([](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        for (auto& [uuid, user] : users)
            user.receivedRequests.clear();
    });
    const struct {
        const char* what;
        std::function<bool()> step;
        const char* says;
    } cases[] = {
        {"no rental hero", [&tavern] { return tavern.keepFirstRental(); }, "no rental hero to keep"},
        // Two kept heroes only, each of a kind in the deck.
        {"nothing to sell", [&tavern] { return tavern.sellFirstAllowed(); }, "no hero the tavern lets go"},
        {"no request", [&tavern] { return tavern.acceptFirstRequest(); }, "no friend request waits"},
    };
    ASSERT_TRUE(m_Driver.tapTab(2) && m_Driver.waitForScreen("SceneEdit", 900));
    m_Server->clearRequests();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        failures.clear();
        EXPECT_FALSE(c.step());
        ASSERT_FALSE(failures.empty());
        EXPECT_NE(failures.back().find(c.says), std::string::npos) << failures.back();
    }
    const std::vector<std::string> paths = m_Server->paths();
    EXPECT_TRUE(std::none_of(paths.begin(), paths.end(), [](const std::string& path) {
        return path == "/rental/contract" || path == "/bar/member/sale" || path == "/friend/answer";
    }));
}
