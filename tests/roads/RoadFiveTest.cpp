// Road 5 whole, as the runner plays it after road 2 on the same device: every leg in turn from
// home and back, the requests that do something in their order, and at the end the player's
// figures the same on the client and on the server.

#include "roads/RoadFixture.h"

#include "driver/RoadBlacksmithShop.h"
#include "driver/RoadHome.h"
#include "driver/RoadOther.h"
#include "driver/RoadTavern.h"

#include <algorithm>
#include <set>

// Plays road 2 first, then drives the legs of road 5 over one shared screen driver, and checks the
// result twice: by the order of the requests the server received, and by comparing the client's
// Playdata with the server's record. The baselines are read between the two roads, so the final
// checks measure road 5 alone. Each leg starts from the home screen the one before it came back
// to, so the order of the legs is part of what is tested.
class RoadFiveTest : public RoadFiveFixture {};

TEST_F(RoadFiveTest, EveryLegInTurnComesHomeAndLeavesThePlayerAsTheServerHasIt)
{
    ASSERT_TRUE(m_Quest.playRoadTwo(driver::roadTwoScript()));
    // Drops the requests of road 2; its calls would otherwise be mixed into the list compared
    // below.
    m_Server->clearRequests();
    const unsigned gems = pd()->getValCharge();
    const int places = pd()->getValStockMaterial();
    driver::RoadTavern tavern(m_Driver);
    driver::RoadBlacksmithShop blacksmithShop(m_Driver);
    driver::RoadOther other(m_Driver);
    driver::RoadHome home(m_Driver);

    // ASSERT rather than EXPECT, because a leg that fails leaves the game on some other screen and
    // the legs after it could not start.
    ASSERT_TRUE(tavern.playDeckEditLeg());
    ASSERT_TRUE(blacksmithShop.playFromHome() && m_Quest.toIdleHome());
    ASSERT_TRUE(other.playOtherMenu() && m_Quest.toIdleHome());
    ASSERT_TRUE(home.playGiftsAndRentals() && m_Quest.toIdleHome());
    ASSERT_TRUE(blacksmithShop.playShopGemsFromHome(&m_Activity->store()) && m_Quest.toIdleHome());
    ASSERT_TRUE(tavern.playContractAndSaleLeg());
    ASSERT_TRUE(tavern.playFriendsLeg("200001"));

    EXPECT_EQ(m_Driver.screenName(), "SceneHome");
    // Only these sixteen paths are compared. Requests to other paths are ignored, so a leg may
    // reload a list more or less often without failing the test.
    const std::set<std::string> acting = {"/bar/deck/choice",      "/blacksmith/strengthening",
                                          "/blacksmith/item/sale", "/shop/item/buy",
                                          "/giftcode/receive",     "/present/receive",
                                          "/rental/start",         "/shop/itembox/buy",
                                          "/shop/life/recovery",   "/shop/gem2mile",
                                          "/charge_log/charge",    "/rental/contract",
                                          "/bar/member/sale",      "/friend/answer",
                                          "/friend/search",        "/friend/request"};
    std::vector<std::string> acted;
    for (const std::string& path : m_Server->paths())
        if (acting.count(path) != 0)
            acted.push_back(path);
    // Order and repeats both count: eighteen entries from sixteen paths, since /shop/item/buy and
    // /bar/deck/choice are each expected twice.
    EXPECT_EQ(acted,
              (std::vector<std::string>{"/bar/deck/choice", "/blacksmith/strengthening", "/blacksmith/item/sale",
                                        "/shop/item/buy", "/giftcode/receive", "/present/receive", "/rental/start",
                                        "/shop/itembox/buy", "/shop/life/recovery", "/shop/gem2mile", "/shop/item/buy",
                                        "/charge_log/charge", "/rental/contract", "/bar/member/sale",
                                        "/bar/deck/choice", "/friend/answer", "/friend/search", "/friend/request"}));

    // Fetched after the last leg, so it holds the outcome of all of them.
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.mileage, static_cast<int>(pd()->getValGold()));
    EXPECT_EQ(user.gem, static_cast<int>(pd()->getValCharge()));
    // Equality with the server would also hold if no gem had moved on either side; this demands
    // that the balance differs from the one after road 2.
    EXPECT_NE(pd()->getValCharge(), gems);
    EXPECT_EQ(user.materialBoxCount, pd()->getValStockMaterialEx());
    // Exactly ten more than after road 2: a start of 50 has to end at 60.
    EXPECT_EQ(pd()->getValStockMaterial(), places + 10);
    EXPECT_EQ(pd()->getValStamina(), pd()->getValStaminaMax());
    EXPECT_EQ(static_cast<int>(user.heroes.size()), pd()->getHeroNum());
    // Compares the first deck slot by slot. An empty slot is a null member on the client and an
    // empty id on the server, so the two count as equal.
    for (int slot = 0; slot < Playdata::kDeckSlots; ++slot) {
        const SPlaydataHero* member = pd()->getDataPartyHero(0, slot);
        EXPECT_EQ(user.decks[0][static_cast<size_t>(slot)], member != nullptr ? member->trnHeroId : "");
    }
    // Runs over the server's items only; one that just the client holds would not show up here.
    for (const auto& [item, count] : user.consumes)
        EXPECT_EQ(pd()->getValItemConsum(item), count) << "item " << item;
    EXPECT_EQ(user.friends.size(), NetCom::getInstance()->getMyFriend().size());
    EXPECT_TRUE(user.receivedRequests.empty());
    EXPECT_EQ(user.sentRequests.count("seed-helper-1"), 1u);
    // A charge log still waiting here would mean the server had not taken a purchase made on the
    // way.
    EXPECT_TRUE(pd()->getPendingChargeLogs().empty());
}
