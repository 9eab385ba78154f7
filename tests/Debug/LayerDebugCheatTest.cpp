// The cheat layers: the typed number and value, each button's change of the player state at the
// limits the layers give, and their labels.
#include "Debug/DebugFixture.h"

#include "Debug/HbdLayerDebugEnemy.h"
#include "Debug/HbdLayerDebugHero.h"
#include "Debug/HbdLayerDebugItem.h"
#include "Debug/HbdLayerDebugQuest.h"
#include "System/HbdCommnUtility.h"
#include "VelorinEngine/VleIF.h"

#include "engine/EditBox.h"
#include "engine/MenuItemToggle.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

using velorin::LayerDebugCheat;

namespace {

// Types numbers and values into a cheat layer, presses its buttons through the driver and compares
// the player state in pd and the row labels with the expected result. openLayer has to run first,
// because type, press and labelOf all read m_Layer without checking it. In these tests the buttons
// sit in odd rows and their label in the even row above, so press(5, 0) changes what labelOf(4)
// shows. Text stays in the boxes between presses, so a value typed once serves the later presses
// until another is typed.
class LayerDebugCheatTest : public DebugFixture {
protected:
    // Layer must derive from LayerDebugCheat, or the assignment to m_Layer does not compile. The
    // driver step gives the new layer a frame before the test touches it. A second call adds
    // another layer without removing the first and points the helpers at the newer one.
    template <class Layer>
    Layer* openLayer()
    {
        Layer* layer = Layer::create();
        debugTop()->addChild(layer, velorin::LayerDebugTop::kSubLayerZ);
        m_Driver.step();
        m_Layer = layer;
        return layer;
    }
    // ASSERT_NE returns from this helper alone: with a missing box the failure is recorded, but
    // the calling test goes on.
    void type(int boxTag, const std::string& text)
    {
        auto* box = dynamic_cast<engine::EditBox*>(m_Layer->getChildByTag(boxTag));
        ASSERT_NE(box, nullptr);
        box->type(text);
    }
    // Hands the driver's answer back instead of asserting here, so the caller's ASSERT_TRUE can
    // end the test itself.
    bool press(int row, int column)
    {
        return m_Driver.tapNode(m_Layer->getItem(row, column),
                                "row " + std::to_string(row) + " item " + std::to_string(column));
    }
    // Gives an empty string when the item is missing or is not a text label, so a wrong row shows
    // up as a failed comparison and not as a null access.
    std::string labelOf(int row) const
    {
        auto* item = dynamic_cast<engine::MenuItemLabel*>(m_Layer->getItem(row, 0));
        auto* label = item != nullptr ? dynamic_cast<engine::Label*>(item->getLabel()) : nullptr;
        return label != nullptr ? label->getString() : std::string();
    }
    // Sums the first level entries of the hero's own experience table. With values {0, 10, 25},
    // level 2 gives 0 + 10 = 10, and level 999 is cut to the table's size and gives 35. The
    // int64_t start value makes the whole sum run in 64 bits.
    static int64_t expBelow(int heroNo, int level)
    {
        auto* vle = velorinengine::VleIF::getInstance();
        const auto& values = vle->getLevelUpInfo(vle->getHeroInfo(heroNo)->levelUpNo)->values;
        const size_t end = std::min(values.size(), static_cast<size_t>(level));
        return std::accumulate(values.begin(), values.begin() + static_cast<long>(end), int64_t{0});
    }

    // Null until openLayer sets it; a plain pointer to a layer that belongs to the debug layer's
    // children.
    LayerDebugCheat* m_Layer = nullptr;
};

TEST_F(LayerDebugCheatTest, TypedNumbersAndTheirDefaults)
{
    openLayer<velorin::LayerDebugItem>();
    EXPECT_EQ(m_Layer->getNo(), 1);
    EXPECT_EQ(m_Layer->getValue(), 1000);
    type(LayerDebugCheat::kNoBoxTag, "12");
    type(LayerDebugCheat::kValueBoxTag, "250");
    EXPECT_EQ(m_Layer->getNo(), 12);
    EXPECT_EQ(m_Layer->getValue(), 250);
    type(LayerDebugCheat::kNoBoxTag, "abc");
    EXPECT_EQ(m_Layer->getNo(), 0) << "a non-numeric entry reads as 0";
    EXPECT_FALSE(driver::ScreenDriver::reachable(debugTop()->getDebugButton()->getChildren().front()))
        << "the layer is modal";
}

// The steps build on one another: a ZERO comes before an ADD so that the sum checked afterwards is
// exact.
TEST_F(LayerDebugCheatTest, ItemsAtTheirLimits)
{
    openLayer<velorin::LayerDebugItem>();
    // Taken before the first press, so the comparison at the end counts just the presses made
    // here.
    const int purchases = plays(7);
    ASSERT_TRUE(press(1, 1)); // gold MAX
    EXPECT_EQ(pd->getValGold(), 99999999u);
    EXPECT_EQ(labelOf(0), "ゴールド：99999999");
    ASSERT_TRUE(press(1, 0)); // gold ZERO
    EXPECT_EQ(pd->getValGold(), 0u);
    type(LayerDebugCheat::kValueBoxTag, "300");
    ASSERT_TRUE(press(1, 2)); // gold ADD
    EXPECT_EQ(pd->getValGold(), 300u);
    ASSERT_TRUE(press(3, 1)); // gems MAX
    EXPECT_EQ(pd->getValCharge(), 99999999u);

    // The number 8 picks both the material and the consumable below; the value box still holds the
    // 300 typed for the gold.
    type(LayerDebugCheat::kNoBoxTag, "8");
    ASSERT_TRUE(press(5, 0)); // material 8 ZERO, then ADD 300
    ASSERT_TRUE(press(5, 1));
    EXPECT_EQ(pd->getValItemMaterial(8), 300);
    EXPECT_EQ(labelOf(4), "素材No8：300");
    ASSERT_TRUE(press(5, 0));
    EXPECT_EQ(pd->getValItemMaterial(8), 0);
    ASSERT_TRUE(press(7, 0)); // consumable 8 ZERO, then ADD twice
    ASSERT_TRUE(press(7, 1));
    ASSERT_TRUE(press(7, 1));
    EXPECT_EQ(pd->getValItemConsum(8), 600);
    EXPECT_EQ(labelOf(6), "消費No8：600");

    // MAX uses the row's own limit whatever is typed: the boxes still hold 8 and 300, yet the
    // results are 100 and 175.
    ASSERT_TRUE(press(9, 1)); // material box MAX
    EXPECT_EQ(pd->getValStockMaterialEx(), 100);
    ASSERT_TRUE(press(11, 1)); // hero box MAX
    EXPECT_EQ(pd->getValStockHeroEx(), 175);
    ASSERT_TRUE(press(11, 0));
    EXPECT_EQ(pd->getValStockHeroEx(), 0);
    // One play for each press: 3 on gold, 1 on gems, 3 on the material, 3 on the consumable and 3
    // on the two boxes make 13.
    EXPECT_EQ(plays(7), purchases + 13);
}

TEST_F(LayerDebugCheatTest, HeroLevelsRentalsAndTheUserRank)
{
    openLayer<velorin::LayerDebugHero>();
    ASSERT_GE(pd->getHeroNum(), 2);
    // Every owned hero (No -1) to the highest level: its table's sum below 999, nothing left over.
    // The test's numeric keyboard has no minus sign: the text is given to the box directly.
    auto* noBox = dynamic_cast<engine::EditBox*>(m_Layer->getChildByTag(LayerDebugCheat::kNoBoxTag));
    // Setting the text from code does not report a finished entry, so the callback is called by
    // hand to let the layer take the -1.
    noBox->setText("-1");
    m_Layer->editBoxReturn(noBox);
    ASSERT_TRUE(press(5, 1));
    for (const SPlaydataHero& hero : pd->getDataHero()) {
        EXPECT_EQ(hero.lv, 999) << hero.trnHeroId;
        EXPECT_EQ(hero.exp, expBelow(hero.heroId, 999)) << hero.trnHeroId;
        EXPECT_EQ(hero.restExp, 0);
    }
    // One hero by index, a level typed as the value and clamped to 1.
    type(LayerDebugCheat::kNoBoxTag, "0");
    type(LayerDebugCheat::kValueBoxTag, "0");
    // In this row the number is a position in the hero list; in the rental row further down it is
    // a heroId.
    ASSERT_TRUE(press(5, 2));
    EXPECT_EQ(pd->getDataHero()[0].lv, 1);
    EXPECT_EQ(pd->getDataHero()[0].exp, expBelow(pd->getDataHero()[0].heroId, 1));
    EXPECT_EQ(pd->getDataHero()[1].lv, 999) << "only the hero at the index";
    type(LayerDebugCheat::kNoBoxTag, "99");
    ASSERT_TRUE(press(5, 0)) << "an index past the list changes nothing";

    // A rental hero for a known number; none for a number without its record.
    const int heroes = pd->getHeroNum();
    type(LayerDebugCheat::kNoBoxTag, "1");
    ASSERT_TRUE(press(3, 1));
    ASSERT_EQ(pd->getHeroNum(), heroes + 1);
    // Looked up by its id text, so the test does not depend on where in the list the rental hero
    // is put.
    const auto found = std::find_if(pd->getDataHero().begin(), pd->getDataHero().end(),
                                    [](const SPlaydataHero& h) { return h.trnHeroId == "DEBUG_HEROID:1"; });
    ASSERT_NE(found, pd->getDataHero().end());
    EXPECT_EQ(found->position, HeroPositionRental);
    EXPECT_EQ(found->gem, 100);
    // The level comes from the hero's record, not from the value box, which still holds 0.
    EXPECT_EQ(found->lv, velorinengine::VleIF::getInstance()->getHeroInfo(1)->level);
    type(LayerDebugCheat::kNoBoxTag, "9999");
    ASSERT_TRUE(press(3, 1));
    EXPECT_EQ(pd->getHeroNum(), heroes + 1);

    // The user rank: SET clamps to 100; ONE leaves the total experience, which 0 cannot set.
    type(LayerDebugCheat::kNoBoxTag, "500");
    // The rank is taken from the number box: 500 typed becomes rank 100.
    ASSERT_TRUE(press(7, 2));
    EXPECT_EQ(pd->getValLevel(), 100);
    EXPECT_EQ(pd->getValTotalExp(), static_cast<unsigned>(CmUtil::getUserTotalExp(100)));
    const unsigned total = pd->getValTotalExp();
    ASSERT_TRUE(press(7, 0));
    EXPECT_EQ(pd->getValLevel(), 1);
    EXPECT_EQ(pd->getValTotalExp(), total);
    // The label repeats the typed 500, neither the clamped 100 nor the current rank 1.
    EXPECT_EQ(labelOf(6), "ユーザーランク設定：500");
}

TEST_F(LayerDebugCheatTest, QuestsTutorialAndTheMonsterBook)
{
    openLayer<velorin::LayerDebugQuest>();
    const int quests = static_cast<int>(velorinengine::VleIF::getInstance()->getStageInfo(1)->quests.size());
    ASSERT_GT(quests, 1);
    // With 10 quests in the stage the box would get 15, and the clear count would stop at 10.
    type(LayerDebugCheat::kNoBoxTag, std::to_string(quests + 5));
    ASSERT_TRUE(press(3, 2));
    EXPECT_EQ(pd->getQuestClearNum(1), quests) << "a number past the stage's quests sets them all";
    ASSERT_TRUE(press(3, 0));
    EXPECT_EQ(pd->getQuestClearNum(1), 0);
    type(LayerDebugCheat::kNoBoxTag, "2");
    ASSERT_TRUE(press(3, 2));
    EXPECT_EQ(pd->getQuestClearNum(1), 2);
    EXPECT_EQ(labelOf(2), "クリア済みクエストNo：2");

    // Resets the tutorial first, so the later checks start from nothing completed.
    ASSERT_TRUE(press(1, 0));
    EXPECT_FALSE(pd->isCompTutorial(1));
    const int refused = plays(5);
    type(LayerDebugCheat::kNoBoxTag, "x");
    ASSERT_TRUE(press(1, 2));
    EXPECT_EQ(plays(5), refused + 1) << "ADD with 0 only refuses";
    EXPECT_FALSE(pd->isCompTutorial(1));
    type(LayerDebugCheat::kNoBoxTag, "3");
    ASSERT_TRUE(press(1, 2));
    EXPECT_TRUE(pd->isCompTutorial(3));
    EXPECT_FALSE(pd->isCompTutorial(4));
    // Reads the 3 that is still in the number box.
    ASSERT_TRUE(press(5, 0));
    EXPECT_EQ(pd->getDebugQuest(), 3);

    // Opens on top of the quest layer, which stays; from here the helpers address the enemy layer.
    openLayer<velorin::LayerDebugEnemy>();
    type(LayerDebugCheat::kNoBoxTag, "1002");
    EXPECT_EQ(labelOf(0), "モンスター図鑑No：0") << "the label follows the typed number at the next press";
    ASSERT_TRUE(press(1, 1));
    EXPECT_TRUE(pd->isGetEnemy(1002));
    EXPECT_EQ(labelOf(0), "モンスター図鑑No：1");
    ASSERT_TRUE(press(1, 0));
    const auto* settings = velorinengine::VleIF::getInstance()->getSettingInfo();
    // The top number of both ranges is checked. Boss numbers stand as they are, the others are
    // offset by 1000: an enemyMaxNo of 50 would be looked up as 1050.
    EXPECT_TRUE(pd->isGetEnemy(settings->bossMaxNo));
    EXPECT_TRUE(pd->isGetEnemy(1000 + settings->enemyMaxNo));
}

} // namespace
