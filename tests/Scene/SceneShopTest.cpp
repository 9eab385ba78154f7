// The shop against the local game server: consumables for gold and for gems, the exchange, the
// stamina refill, the box extensions and the gem shop, each with the request it sends, what the
// server then holds and the player's state, and each request failing once.

#include "Scene/BlacksmithShopFixture.h"

#include "Layer/HbdLayerBuyItem.h"
#include "Layer/HbdLayerShopItem.h"
#include "Scene/HbdSceneShop.h"
#include "System/GemProducts.h"

namespace {

using velorin::LayerShopItem;
using velorin::SceneShop;
constexpr int kScreen = velorin::SceneBase::kScreenLayerTag;
// The settings of the sample content: gems per refill, hero places, material places; gold per gem.
constexpr int kRefillGems = 10;
constexpr int kHeroPlacesGems = 50;
constexpr int kMaterialPlacesGems = 30;

// A purchase runs as tapMenu, confirm, tapShopMessage and then idle, after which the menu is
// tapped again. The bool helpers return false as soon as a node does not show up in time, so a
// test wraps them in ASSERT_TRUE and stops at the step that went missing.
class SceneShopTest : public BlacksmithShopFixture {
protected:
    SceneShop* start() { return startScreen<SceneShop>(NextSceneShop); }

    // Turns a shop sequence into the tag of its menu button. Up to SeqItem the tag is the sequence
    // less one, beyond it less two, because the value right after SeqItem has no button: SeqItem +
    // 2 gives the tag next to that of SeqItem, while SeqItem + 1 would land on the item button
    // again.
    bool tapMenu(int sequence)
    {
        // The five buttons in order: gems, stamina, items, hero box, material box.
        const int button = SceneShop::kMenuButton + (sequence <= SceneShop::SeqItem ? sequence - 1 : sequence - 2);
        // The tag stands twice in the path because the button's outer node and the node inside it
        // that takes the tap share it.
        return m_Driver.tap({kScreen, SceneShop::kWindow, button, button});
    }

    // The yes of the purchase confirmation once it stands open.
    bool confirm()
    {
        if (!m_Driver.runUntil([this] { return hasYesNoLayer(velorin::LayerBuyItem::kYesNoTag); }, 120, "confirm"))
            return false;
        // The layer can be found as soon as it exists, so these steps give it time to open before
        // it is answered.
        m_Driver.step(40);
        return answerYesNoLayer(velorin::LayerBuyItem::kYesNoTag, true);
    }

    bool tapShopMessage()
    {
        if (!m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 200, "a message"))
            return false;
        m_Driver.step(40);
        return tapMessageButton();
    }

    // The item shop open, the first block's number window, decide.
    bool decideFirstItem()
    {
        if (!tapMenu(SceneShop::SeqItem) || !m_Driver.runUntil(
                                                [this] {
                                                    return m_Driver.find({kScreen, SceneShop::kPopup}) != nullptr;
                                                },
                                                120, "the item shop"))
            return false;
        m_Driver.step(40);
        // The cast gives null both when the node is missing and when it is no scroll view, and the
        // next check covers both before the view is used.
        auto* view = dynamic_cast<engine::ScrollView*>(
            m_Driver.find({kScreen, SceneShop::kPopup, LayerShopItem::kMainWindowTag, LayerShopItem::kScrollViewTag}));
        if (view == nullptr || !m_Driver.tapNode(view->getChildByTag(LayerShopItem::kBlockButtonTag), "item 23"))
            return false;
        m_Driver.step(40);
        // The number window is decided without touching its amount, so the purchase is for the
        // quantity it opens with; the tests count on that being one.
        return m_Driver.tap({kScreen, SceneShop::kPopup, LayerShopItem::kMainWindowTag, LayerShopItem::kNumberWindowTag,
                             LayerShopItem::kDecideTag});
    }

    bool idle() { return m_Driver.waitFor<SceneShop>(SceneShop::SeqInit, -1, 600); }
};

// Builds one member as it stands in a request body, with the number in quotes: member("gem", 10)
// gives "gem":"10". The closing quote keeps 10 from matching 100. Two members joined by a comma
// also check that they are neighbours in that order.
std::string member(const std::string& key, int value)
{
    return "\"" + key + "\":\"" + std::to_string(value) + "\"";
}

TEST_F(SceneShopTest, AnItemBoughtForGoldAndOneForGemsAreSentAtTheirPricesAndHeldOnBothSides)
{
    ASSERT_NE(start(), nullptr);
    const unsigned gold = pd->getValGold();
    const unsigned gems = pd->getValCharge();
    const int held23 = pd->getValItemConsum(23);
    ASSERT_TRUE(m_Leg.buyOneItem()); // item 23, 300 gold
    EXPECT_EQ(pd->getValGold(), gold - 300);
    // The server keeps the player's gold under the name mileage, and the requests use that name
    // too.
    EXPECT_EQ(serverUser().mileage, static_cast<int>(gold) - 300);
    // The gold is emptied on the client and on the server alike, so that both still agree when the
    // next purchase has to fall back on gems.
    pd->setValGold(0);
    m_Server->withState([this](gameserver::Seed&, auto& users) { users.at(pd->getUserUUID()).mileage = 0; });
    ASSERT_TRUE(m_Leg.buyOneItem()); // nothing for gold now: item 26, 10 gems
    const std::vector<std::string> sent = bodiesOf("/shop/item/buy");
    ASSERT_EQ(sent.size(), 2u);
    // Both prices travel in each request, and the currency that is not used is sent as 0.
    EXPECT_NE(sent[0].find(member("mileage", 300) + "," + member("gem", 0)), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find(member("mileage", 0) + "," + member("gem", 10)), std::string::npos) << sent[1];
    EXPECT_EQ(pd->getValItemConsum(23), held23 + 1);
    // An exact 1 rather than a difference: the test counts on a player who starts without item 26.
    EXPECT_EQ(pd->getValItemConsum(26), 1);
    EXPECT_EQ(pd->getValCharge(), gems - 10);
    const gameserver::User server = serverUser();
    EXPECT_EQ(server.consumes.at(23), held23 + 1);
    EXPECT_EQ(server.consumes.at(26), 1);
    EXPECT_EQ(server.gem, static_cast<int>(pd->getValCharge()));
}

// Applied at the confirmation, before the answer; the failed request leads to the title, whose
// reload gives back the server's counts.
TEST_F(SceneShopTest, AFailedItemPurchaseLeadsToTheTitleWhoseReloadRestoresTheCounts)
{
    ASSERT_NE(start(), nullptr);
    const unsigned gold = pd->getValGold();
    const int held = pd->getValItemConsum(23);
    // Set before the purchase, so that the very first buy request is the one that fails.
    failOnce("/shop/item/buy");
    ASSERT_TRUE(decideFirstItem());
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 400, "the error"));
    EXPECT_EQ(bodiesOf("/shop/item/buy").size(), 1u);
    // At this point the client is one item ahead of the server. It has to be checked before the
    // reload, which replaces the count.
    EXPECT_EQ(pd->getValItemConsum(23), held + 1); // applied before the answer
    expectErrorToTitle();
    reload();
    EXPECT_EQ(pd->getValItemConsum(23), held);
    EXPECT_EQ(pd->getValGold(), gold);
    EXPECT_EQ(static_cast<int>(pd->getValGold()), serverUser().mileage);
}

TEST_F(SceneShopTest, TooLittleGoldIsExchangedAtTheSettingsRateOnceTheServerTookIt)
{
    // Item 23 costs 300 gold, so 100 leaves 200 missing, and at 100 gold per gem that makes 2
    // gems. The server gets the same 100, so that its balance after the exchange can be compared
    // as well.
    pd->setValGold(100);
    m_Server->withState([this](gameserver::Seed&, auto& users) { users.at(pd->getUserUUID()).mileage = 100; });
    ASSERT_NE(start(), nullptr);
    const unsigned gems = pd->getValCharge();
    ASSERT_TRUE(decideFirstItem());
    ASSERT_TRUE(confirm());
    // "Not enough gold", then the exchange of the 200 gold missing: 2 gems.
    ASSERT_TRUE(m_Driver.runUntil(
        [this] {
            return findTag(m_Driver.find({kScreen, SceneShop::kPopup}), NodeTagDialog);
        },
        200, "not enough gold"));
    m_Driver.step(40);
    // The message hangs below the item shop's popup. The menu and the button inside it carry the
    // same tag, so the search finds the menu first and the button is then taken as its child.
    engine::Node* menu = findTag(findTag(m_Driver.find({kScreen, SceneShop::kPopup}), NodeTagDialog), NodeTagDialogButton);
    ASSERT_TRUE(m_Driver.tapNode(menu != nullptr ? menu->getChildByTag(NodeTagDialogButton) : nullptr, "not enough gold"));
    // The second confirmation is for the exchange; the one before the message was for the item.
    // Both use the same layer tag.
    ASSERT_TRUE(confirm());
    // 100 + 200 = 300: the exchange only fills up the gold, and the item itself is not bought, or
    // the balance would drop again.
    ASSERT_TRUE(m_Driver.runUntil([this] { return pd->getValGold() == 300; }, 300, "the exchange"));
    const std::vector<std::string> sent = bodiesOf("/shop/gem2mile");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(member("gem", 2) + "," + member("mileage", 200)), std::string::npos) << sent[0];
    EXPECT_EQ(pd->getValCharge(), gems - 2);
    EXPECT_EQ(serverUser().mileage, 300);
    EXPECT_EQ(serverUser().gem, static_cast<int>(gems) - 2);
}

// Paid: the stamina is full at once, whatever the message does; only the bar rises.
TEST_F(SceneShopTest, APaidRefillFillsTheStaminaAtPaymentAndOnlyTheBarRises)
{
    pd->setValStamina(0);
    ASSERT_NE(start(), nullptr);
    const unsigned gems = pd->getValCharge();
    ASSERT_TRUE(tapMenu(SceneShop::SeqStamina));
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 200, "the refill"));
    // Checked while the message is still open, to show that the value does not wait for the
    // message to be closed.
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax());
    m_Driver.step(40);
    ASSERT_TRUE(tapMessageButton()); // closed before the bar is full
    ASSERT_TRUE(idle());
    // Checked again because the message was closed early, which must not leave the stamina at a
    // partly risen value.
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax());
    EXPECT_EQ(pd->getValCharge(), gems - kRefillGems);
    const std::vector<std::string> sent = bodiesOf("/shop/life/recovery");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(member("gem", kRefillGems)), std::string::npos) << sent[0];
    EXPECT_EQ(serverUser().gem, static_cast<int>(pd->getValCharge()));

    // Full now: the refill never reaches the server.
    m_Server->clearRequests();
    ASSERT_TRUE(tapMenu(SceneShop::SeqStamina));
    // A full stamina still brings up the confirmation; the refusal comes as a message after the
    // yes.
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(tapShopMessage());
    ASSERT_TRUE(idle());
    EXPECT_TRUE(m_Server->paths().empty());
}

TEST_F(SceneShopTest, TheBoxesGrowByTheirStepsUpToTwoHundredPlaces)
{
    // The setters take only the places added to the box's base: 170 + 25 = 195 for heroes and 100
    // + 100 = 200 for materials. One hero step of 5 therefore reaches the limit exactly.
    pd->setValStockHeroEx(170);     // 195 places
    pd->setValStockMaterialEx(100); // 200 places
    m_Server->withState([this](gameserver::Seed&, auto& users) {
        users.at(pd->getUserUUID()).heroBoxCount = 170;
        users.at(pd->getUserUUID()).materialBoxCount = 100;
    });
    ASSERT_NE(start(), nullptr);
    const unsigned gems = pd->getValCharge();
    ASSERT_TRUE(tapMenu(SceneShop::SeqStockHero));
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(tapShopMessage());
    ASSERT_TRUE(idle());
    EXPECT_EQ(pd->getValStockHero(), 200);
    EXPECT_EQ(pd->getValCharge(), gems - kHeroPlacesGems);
    const std::vector<std::string> sent = bodiesOf("/shop/bar/buy");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(member("gem", kHeroPlacesGems)), std::string::npos) << sent[0];
    // The server holds the added places, not the total: 170 + 5 = 175.
    EXPECT_EQ(serverUser().heroBoxCount, 175);
    // Both boxes at 200: the max messages, no request.
    m_Server->clearRequests();
    // A box at its limit answers the tap with the message directly, so there is no confirmation to
    // answer here, unlike with a full stamina.
    for (int sequence : {SceneShop::SeqStockHero, SceneShop::SeqStockMaterial}) {
        ASSERT_TRUE(tapMenu(sequence));
        ASSERT_TRUE(tapShopMessage());
        ASSERT_TRUE(idle());
    }
    EXPECT_TRUE(m_Server->paths().empty());
}

TEST_F(SceneShopTest, AMaterialBoxExtensionIsTenPlacesAtTheSettingsPrice)
{
    ASSERT_NE(start(), nullptr);
    const int places = pd->getValStockMaterial();
    const unsigned gems = pd->getValCharge();
    ASSERT_TRUE(tapMenu(SceneShop::SeqStockMaterial));
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(tapShopMessage());
    ASSERT_TRUE(idle());
    EXPECT_EQ(pd->getValStockMaterial(), places + 10);
    EXPECT_EQ(pd->getValCharge(), gems - kMaterialPlacesGems);
    EXPECT_EQ(serverUser().materialBoxCount, pd->getValStockMaterialEx());
    EXPECT_EQ(serverUser().gem, static_cast<int>(pd->getValCharge()));
}

TEST_F(SceneShopTest, AGemPurchaseIsLoggedAsTheShopsAndAFailedLogIsKeptWithTheGems)
{
    // The store needs its products before the gem shop is opened, or there would be no bag to buy.
    gemtest::addProducts(m_Activity->store());
    // The failing pass comes last because it leaves a log pending, while the other pass waits for
    // the pending list to be empty.
    for (const bool logFails : {false, true}) {
        SCOPED_TRACE(logFails ? "the log fails" : "the log goes through");
        ASSERT_NE(start(), nullptr);
        // Read anew in each pass, since the pass before has already credited its 100 gems.
        const unsigned gems = pd->getValCharge();
        if (logFails)
            failOnce("/charge_log/charge");
        ASSERT_TRUE(tapMenu(SceneShop::SeqCharge));
        ASSERT_TRUE(buyFirstGemBag());
        if (logFails) {
            ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 400, "the error"));
            EXPECT_EQ(pd->getValCharge(), gems + 100);        // credited
            ASSERT_EQ(pd->getPendingChargeLogs().size(), 1u); // kept for the next start
            EXPECT_EQ(pd->getPendingChargeLogs().front().kind, 5);
            m_Server->clearScripts();
            continue;
        }
        // An empty pending list alone would not do, as it may also be empty before anything is
        // sent; a request must have reached the server too.
        ASSERT_TRUE(m_Driver.runUntil(
            [this] { return !m_Server->paths().empty() && !showsNetworkError() && pd->getPendingChargeLogs().empty(); },
            300, "the charge log"));
        const std::vector<std::string> sent = bodiesOf("/charge_log/charge");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].find(member("gem", 100)), std::string::npos) << sent[0];
        EXPECT_NE(sent[0].find(member("kind", 5)), std::string::npos) << sent[0];
        EXPECT_EQ(pd->getValCharge(), gems + 100);
    }
}

// Each request of the refill and the boxes failing once: the error, nothing applied, the title.
TEST_F(SceneShopTest, AFailedRefillOrExtensionAppliesNothing)
{
    // Set once for all cases: an empty stamina keeps the refill from being refused as full, and it
    // has to stay 0 through each failure.
    pd->setValStamina(0);
    const struct {
        const char* path;
        int sequence;
    } cases[] = {{"/shop/life/recovery", SceneShop::SeqStamina},
                 {"/shop/bar/buy", SceneShop::SeqStockHero},
                 {"/shop/itembox/buy", SceneShop::SeqStockMaterial}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_NE(start(), nullptr);
        const unsigned gems = pd->getValCharge();
        const int heroPlaces = pd->getValStockHero();
        const int materialPlaces = pd->getValStockMaterial();
        failOnce(c.path);
        ASSERT_TRUE(tapMenu(c.sequence));
        ASSERT_TRUE(confirm());
        // Each case ends on the title, so the next one opens the shop again with start() and takes
        // its own starting values.
        expectErrorToTitle();
        EXPECT_EQ(pd->getValCharge(), gems);
        EXPECT_EQ(pd->getValStamina(), 0);
        EXPECT_EQ(pd->getValStockHero(), heroPlaces);
        EXPECT_EQ(pd->getValStockMaterial(), materialPlaces);
        EXPECT_EQ(serverUser().gem, static_cast<int>(gems));
    }
}

} // namespace
