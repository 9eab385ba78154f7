// The blacksmith against the local game server: power-ups along the recipe lines, material
// sales, and the failures that apply nothing.

#include "Scene/BlacksmithShopFixture.h"

#include "Layer/HbdLayerSellItem.h"
#include "Layer/HbdLayerSynthesis.h"
#include "Scene/HbdSceneBlacksmith.h"
#include "System/SynthesisCost.h"

#include "engine/MenuItem.h"

namespace {

using velorin::LayerSynthesis;
using velorin::SceneBlacksmith;
// The tag paths in these tests start at the screen layer, below which the menu, the windows and
// the popup are found.
constexpr int kScreen = velorin::SceneBase::kScreenLayerTag;

// Drives the blacksmith through its own buttons by tag path. The helpers build on each other:
// start, then openCheckWindow, then askPowerUp, after which the test answers the question itself.
// They return false at the first step that fails, so a test should assert each of them.
class SceneBlacksmithTest : public BlacksmithShopFixture {
protected:
    // Hero 1 at the start of both its lines, with the gold and every material of both lines.
    void prepareUser(gameserver::User& user) override
    {
        // The last two numbers of hero 1 are the weapon and armour ids. Lines run from 1001 to
        // 1004 and from 2001 to 2004, which makes three power-ups each.
        user.heroes = {{"H1", 0, 1, 3, 0, 0, 1001, 2001}, {"H2", 0, 5, 2}, {"H3", 0, 26, 2}};
        // The mileage is what the client shows as gold. Both lines together cost 52000, so 8000
        // remain after all six power-ups.
        user.mileage = 60000;
        // Pairs of material id and count. Of 1006 there are just two, one for the last step of
        // each line, so it ends at exactly 0.
        user.materials = {{2, 3},  {6, 3},     {8, 2},     {10, 4},   {11, 6},
                          {12, 6}, {1002, 10}, {1004, 10}, {1005, 4}, {1006, 2}};
    }

    SceneBlacksmith* start() { return startScreen<SceneBlacksmith>(NextSceneBlacksmith); }

    // From the menu: the hero grid, owned hero 0, its power-up of the kind: the check window.
    bool openCheckWindow(int kind)
    {
        // The wait runs only if the tap was accepted. The grid may be searched once the sequence
        // has reached its step 1.
        if (!m_Driver.tap({kScreen, SceneBlacksmith::kMenuWindow, SceneBlacksmith::kMenuSynthButton,
                           SceneBlacksmith::kMenuSynthButton}) ||
            !m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqSynthesis, 1, 120))
            return false;
        m_Driver.step(5);
        // The hero cells are tagged with their index among the owned heroes, so tag 0 is the first
        // hero.
        auto* view = dynamic_cast<engine::ScrollView*>(
            m_Driver.find({kScreen, SceneBlacksmith::kHeroWindow, SceneBlacksmith::kScrollView}));
        if (view == nullptr || !m_Driver.tapNode(view->getChildByTag(0), "hero 0"))
            return false;
        // Gives the popup time to open before its buttons are tapped.
        m_Driver.step(40);
        // Any kind other than the weapon selects the armour button.
        const int button = kind == SynthItemWeapon ? LayerSynthesis::kWeaponButtonTag : LayerSynthesis::kArmorButtonTag;
        if (!m_Driver.tap({kScreen, SceneBlacksmith::kSynthesisPopup, LayerSynthesis::kMainWindowTag, button, button}))
            return false;
        m_Driver.step(30);
        return true;
    }

    // The check window's power-up, up to its question.
    bool askPowerUp()
    {
        if (!m_Driver.tap({kScreen, SceneBlacksmith::kSynthesisPopup, LayerSynthesis::kCheckWindowTag,
                           LayerSynthesis::kPowerUpButtonTag, LayerSynthesis::kPowerUpButtonTag}))
            return false;
        m_Driver.step(30);
        return true;
    }
};

// Builds one member of a request body as it is sent, with the number in quotes: member("kind", 1)
// gives "kind":"1". The closing quote matters in a substring search, since a value of 31 then does
// not match 310.
std::string member(const std::string& key, int value)
{
    return "\"" + key + "\":\"" + std::to_string(value) + "\"";
}

TEST_F(SceneBlacksmithTest, WeaponAndArmourArePoweredUpToTheEndOfTheirLines)
{
    ASSERT_NE(start(), nullptr);
    const unsigned gold = pd->getValGold();
    // Six rounds are three weapon steps followed by three armour steps, an order that the indexes
    // into the sent bodies below depend on.
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(m_Leg.powerUpOnce());
    }
    EXPECT_FALSE(m_Leg.powerUpOnce()); // both at the end of their lines
    const SPlaydataHero* hero = pd->getDataHero(0);
    EXPECT_EQ(hero->weaponId, 1004);
    EXPECT_EQ(hero->armorId, 2004);
    // One line costs 1000 + 5000 + 20000 = 26000, and both were completed.
    EXPECT_EQ(pd->getValGold(), gold - 2 * (1000 + 5000 + 20000));
    // Every step sent the whole material list of its record (the last steps have four).
    const std::vector<std::string> sent = bodiesOf("/blacksmith/strengthening");
    ASSERT_EQ(sent.size(), 6u);
    // Index 2 is the third request, the weapon's last step, and index 5 the sixth, the armour's
    // last step.
    EXPECT_NE(sent[2].find(member("equipageId", 1004)), std::string::npos);
    EXPECT_NE(sent[2].find(R"({"itemId":"1006","itemCount":"1"})"), std::string::npos);
    EXPECT_NE(sent[5].find(member("kind", 1)), std::string::npos);
    EXPECT_NE(sent[5].find(member("mileage", 20000)), std::string::npos);
    // The server keeps its own account of the same steps. Equal ids, gold and counts show that the
    // client applied what the server did.
    const gameserver::User server = serverUser();
    EXPECT_EQ(server.heroes[0].weaponId, 1004);
    EXPECT_EQ(server.heroes[0].armorId, 2004);
    EXPECT_EQ(server.mileage, static_cast<int>(pd->getValGold()));
    for (const auto& [id, count] : server.materials)
        EXPECT_EQ(pd->getValItemMaterial(id), count) << id;
    // Checked separately because the loop covers only materials that the server still lists.
    EXPECT_EQ(pd->getValItemMaterial(1006), 0);
}

TEST_F(SceneBlacksmithTest, TheCheckWindowShowsAndTestsEveryMaterialOfTheStep)
{
    // Emptied before the screen starts, so that the check window is built with the shortage.
    pd->setValItemMaterial(1006, 0); // the last of the four materials of the armour's last step
    SPlaydataHero* hero = pd->getDataHero(0);
    // One step before the end of the armour line, so the next equipment is 2004, whose record
    // needs four materials.
    hero->armorId = 2003;
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(openCheckWindow(SynthItemArmor));
    auto* popup = dynamic_cast<LayerSynthesis*>(m_Driver.find({kScreen, SceneBlacksmith::kSynthesisPopup}));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getNextItemNo(), 2004);
    EXPECT_EQ(popup->getShownCost().materials.size(), 4u);
    engine::Node* check = popup->getChildByTag(LayerSynthesis::kCheckWindowTag);
    ASSERT_NE(check, nullptr);
    auto* powerUp = dynamic_cast<engine::MenuItem*>(
        m_Driver.find({kScreen, SceneBlacksmith::kSynthesisPopup, LayerSynthesis::kCheckWindowTag,
                       LayerSynthesis::kPowerUpButtonTag, LayerSynthesis::kPowerUpButtonTag}));
    ASSERT_NE(powerUp, nullptr);
    EXPECT_FALSE(powerUp->isEnabled()); // short of the fourth material
    // Materials are numbered from 0, so + 3 is the fourth. Its held count and detail button must
    // be there even though it is the one that is missing.
    EXPECT_NE(check->getChildByTag(LayerSynthesis::kHeldLabelTag + 3), nullptr);
    EXPECT_NE(check->getChildByTag(LayerSynthesis::kMaterialDetailTag + 3), nullptr);
}

// Nothing to send is no success: a step whose equipment is already past (the record changed
// under the open check window) sends nothing, writes nothing and leaves the popup as it was.
TEST_F(SceneBlacksmithTest, ASynthesisWithNothingToSendIsNeverASuccess)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(openCheckWindow(SynthItemWeapon));
    ASSERT_TRUE(askPowerUp());
    // Changed after the question is already open, so the popup was still offering a valid step
    // when it was asked.
    pd->getDataHero(0)->weaponId = 1004; // the end of the line: no next equipment
    const unsigned gold = pd->getValGold();
    const auto materials = pd->getItemMaterial();
    // Starting the fixture has already sent requests; without this the empty path list below could
    // not hold.
    m_Server->clearRequests();
    ASSERT_TRUE(answerYesNoLayer(LayerSynthesis::kYesNoTag, true));
    // Long enough for a request, a wait layer or a result window to turn up if the answer had
    // started one.
    m_Driver.step(200);
    EXPECT_TRUE(m_Server->paths().empty());
    EXPECT_FALSE(m_Driver.screen()->existConnectingLayer());
    auto* popup = dynamic_cast<LayerSynthesis*>(m_Driver.find({kScreen, SceneBlacksmith::kSynthesisPopup}));
    ASSERT_NE(popup, nullptr);
    // The popup must not stay marked as running, and its check window must still be there.
    EXPECT_FALSE(popup->getIsSynthRun());
    EXPECT_NE(popup->getChildByTag(LayerSynthesis::kCheckWindowTag), nullptr);
    EXPECT_EQ(pd->getDataHero(0)->weaponId, 1004);
    EXPECT_EQ(pd->getValGold(), gold);
    EXPECT_EQ(pd->getItemMaterial(), materials);
    EXPECT_EQ(m_Driver.sequence(), SceneBlacksmith::SeqSynthesis);
}

TEST_F(SceneBlacksmithTest, AGroupSaleSendsEachMaterialOnceAndAddsTheMasterPrices)
{
    pd->initValItemMaterial();
    pd->setValItemMaterial(8, 3);    // 90 gold each
    pd->setValItemMaterial(1004, 1); // 40 gold
    // The same stock is put into the server's user, so both sides begin the sale with equal
    // materials.
    m_Server->withState([this](gameserver::Seed&, auto& users) {
        users.at(pd->getUserUUID()).materials = {{8, 3}, {1004, 1}};
    });
    ASSERT_NE(start(), nullptr);
    const unsigned gold = pd->getValGold();
    ASSERT_TRUE(m_Driver.tap({kScreen, SceneBlacksmith::kMenuWindow, SceneBlacksmith::kMenuMaterialButton,
                              SceneBlacksmith::kMenuMaterialButton}));
    ASSERT_TRUE(m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqMaterialList, 1, 120));
    // Four units are three of material 8 and one of 1004: 3 * 90 + 40 = 310 gold.
    ASSERT_TRUE(m_Leg.sellUnits(4));
    const std::vector<std::string> sent = bodiesOf("/blacksmith/item/sale");
    // All four units go out in a single request, where units of one material are merged into one
    // entry with a count.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(member("mileage", 310)), std::string::npos);
    EXPECT_NE(sent[0].find(R"([{"itemId":"8","itemCount":"3"},{"itemId":"1004","itemCount":"1"}])"), std::string::npos);
    EXPECT_EQ(pd->getValGold(), gold + 310);
    // Everything held was sold, so no material may be left behind, not even with a count of 0.
    EXPECT_EQ(pd->getItemMaterialNum(), 0u);
    EXPECT_EQ(serverUser().mileage, static_cast<int>(pd->getValGold()));
}

TEST_F(SceneBlacksmithTest, TheEleventhUnitIsRefusedAndTheTenStaySelected)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(m_Driver.tap({kScreen, SceneBlacksmith::kMenuWindow, SceneBlacksmith::kMenuMaterialButton,
                              SceneBlacksmith::kMenuMaterialButton}));
    ASSERT_TRUE(m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqMaterialList, 1, 120));
    m_Driver.step(5);
    // The several units are picked after this button, and the 40 steps let the window change
    // before the cells are searched again.
    ASSERT_TRUE(m_Driver.tap(
        {kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kSellAllButton, SceneBlacksmith::kSellAllButton}));
    m_Driver.step(40);
    auto* view = dynamic_cast<engine::ScrollView*>(
        m_Driver.find({kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kScrollView}));
    ASSERT_NE(view, nullptr);
    // The limit itself is included: with kMaxSell at 10 the taps go to cells 0 to 10, which are
    // eleven. The user holds only ten kinds of material, so this relies on each unit having a cell
    // of its own.
    for (int i = 0; i <= SceneBlacksmith::kMaxSell; ++i)
        ASSERT_TRUE(m_Driver.tapNode(view->getChildByTag(i), "cell " + std::to_string(i)));
    auto* screen = dynamic_cast<SceneBlacksmith*>(m_Driver.screen());
    EXPECT_EQ(screen->getSellSelect().size(), 10u);
    // The selection is keyed by cell number. Cell 10 being absent shows that the last tap was
    // turned away and did not push out an earlier one.
    EXPECT_EQ(screen->getSellSelect().count(SceneBlacksmith::kMaxSell), 0u);
    EXPECT_NE(m_Driver.find({kScreen, SceneBlacksmith::kMessage}), nullptr);
}

// Each request failing once: the error, nothing applied, the title; the reload is the server's.
TEST_F(SceneBlacksmithTest, AFailedSynthesisOrSaleAppliesNothing)
{
    for (const char* path : {"/blacksmith/strengthening", "/blacksmith/item/sale"}) {
        SCOPED_TRACE(path);
        // Each round starts the screen anew, because the round before it ended at the title.
        ASSERT_NE(start(), nullptr);
        // Taken before anything is sent, as the values that must hold both after the error and
        // after the reload.
        const unsigned gold = pd->getValGold();
        const auto materials = pd->getItemMaterial();
        const int weapon = pd->getDataHero(0)->weaponId;
        // Set up before the taps, so the one failure is waiting when the request goes out and the
        // later reload is not affected by it.
        failOnce(path);
        if (std::string(path) == "/blacksmith/strengthening") {
            ASSERT_TRUE(openCheckWindow(SynthItemWeapon));
            ASSERT_TRUE(askPowerUp());
            ASSERT_TRUE(answerYesNoLayer(LayerSynthesis::kYesNoTag, true));
        } else {
            ASSERT_TRUE(m_Driver.tap({kScreen, SceneBlacksmith::kMenuWindow, SceneBlacksmith::kMenuMaterialButton,
                                      SceneBlacksmith::kMenuMaterialButton}));
            ASSERT_TRUE(m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqMaterialList, 1, 120));
            m_Driver.step(5);
            ASSERT_TRUE(m_Driver.tap({kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kSellAllButton,
                                      SceneBlacksmith::kSellAllButton}));
            m_Driver.step(40);
            auto* view = dynamic_cast<engine::ScrollView*>(
                m_Driver.find({kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kScrollView}));
            ASSERT_TRUE(m_Driver.tapNode(view->getChildByTag(0), "cell 0"));
            // A single selected unit is enough to make a sale; the request leaves only after the
            // question below is answered with yes.
            ASSERT_TRUE(m_Driver.tap({kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kSellButton,
                                      SceneBlacksmith::kSellButton}));
            m_Driver.step(40);
            ASSERT_TRUE(answerYesNoLayer(velorin::LayerSellItem::kYesNoTag, true));
        }
        expectErrorToTitle();
        // These three look at the client's data before any reload, so a change made ahead of the
        // server's answer would show here.
        EXPECT_EQ(pd->getValGold(), gold);
        EXPECT_EQ(pd->getItemMaterial(), materials);
        EXPECT_EQ(pd->getDataHero(0)->weaponId, weapon);
        // From here the client's data comes from the server again. Gold and weapon equal to the
        // values noted at the start show that the server did not apply the failed request either.
        reload();
        EXPECT_EQ(static_cast<int>(pd->getValGold()), serverUser().mileage);
        EXPECT_EQ(pd->getValGold(), gold);
        EXPECT_EQ(pd->getDataHero(0)->weaponId, weapon);
    }
}

} // namespace
