// Road 5's second shop leg end to end on the real screens against the local game server, on the
// device road 1 brings home as a player who finished the tutorial, its stamina spent as a quest
// spends it: the material box extended, the stamina refilled, a purchase dearer than the gold
// held made after the exchange of what it lacked, and a bag of gems bought through the store with
// its charge log; each figure the same on both sides.

#include "roads/RoadFixture.h"

#include "driver/RoadBlacksmithShop.h"

#include "System/HbdCommnUtility.h"

#include <algorithm>

class RoadShopTest : public RoadFiveFixture {
protected:
    void SetUp() override
    {
        RoadFiveFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        pd()->setValStamina(pd()->getValStamina() / 2);
    }
};

TEST_F(RoadShopTest, TheGemsLegExtendsRefillsExchangesAndBuysGemsThroughTheStore)
{
    const int places = pd()->getValStockMaterial();
    const unsigned gold = pd()->getValGold();
    int consumables = 0;
    for (const auto& [item, count] : serverUser().consumes)
        consumables += count;

    ASSERT_TRUE(driver::RoadBlacksmithShop(m_Driver).playShopGemsFromHome(&m_Activity->store()));

    EXPECT_EQ(m_Driver.screenName(), "SceneHome");
    std::vector<std::string> paid;
    for (const std::string& path : m_Server->paths())
        if (path.rfind("/shop/", 0) == 0 || path == "/charge_log/charge")
            paid.push_back(path);
    EXPECT_EQ(paid, (std::vector<std::string>{"/shop/itembox/buy", "/shop/life/recovery", "/shop/gem2mile",
                                              "/shop/item/buy", "/charge_log/charge"}));
    EXPECT_EQ(pd()->getValStockMaterial(), places + 10);
    EXPECT_EQ(pd()->getValStamina(), pd()->getValStaminaMax());
    // The purchase cost more than the gold held: what is left is the exchange's rounding.
    EXPECT_LT(pd()->getValGold(), gold);
    EXPECT_TRUE(pd()->getPendingChargeLogs().empty());
    const std::string firstBag = CmUtil::getPurchaseItemName().front();
    EXPECT_EQ(m_Activity->store().purchases(), std::vector<std::string>{firstBag});
    EXPECT_EQ(m_Activity->store().consumptions(), std::vector<std::string>{firstBag});
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.gem, static_cast<int>(pd()->getValCharge()));
    EXPECT_EQ(user.mileage, static_cast<int>(pd()->getValGold()));
    EXPECT_EQ(user.materialBoxCount, pd()->getValStockMaterialEx());
    int held = 0;
    for (const auto& [item, count] : user.consumes)
        held += count;
    EXPECT_GT(held, consumables);
}

// A purse deeper than any purchase the shop allows (99 units held at most) leaves nothing to
// exchange: the leg says so and plays on.
TEST_F(RoadShopTest, APurseDeeperThanAnyPurchaseExchangesNothing)
{
    constexpr unsigned kRich = 1000000;
    pd()->setValGold(kRich);
    m_Server->withState([](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        for (auto& [uuid, user] : users)
            user.mileage = static_cast<int>(kRich);
    });
    std::vector<std::string> said;
    ASSERT_TRUE(driver::RoadBlacksmithShop(m_Driver, [&said](const std::string& line) {
                    said.push_back(line);
                }).playShopGemsFromHome(&m_Activity->store()));
    const std::vector<std::string> paths = m_Server->paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/shop/gem2mile"), 0);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/shop/item/buy"), 0);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/charge_log/charge"), 1);
    EXPECT_EQ(pd()->getValGold(), kRich);
    EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                            [](const std::string& line) { return line.find("no exchange") != std::string::npos; }));
}
