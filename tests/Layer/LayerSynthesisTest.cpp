// The synthesis popup: the end of a recipe line, the result animation's frames, and the writes
// it makes only once started.

#include "Layer/PopupFixture.h"

#include "Layer/HbdLayerSynthesis.h"
#include "System/HbdPlaydata.h"

#include "engine/MenuItem.h"

using namespace velorin;

namespace {

constexpr int kTag = 1000001;

class LayerSynthesisTest : public PopupFixture {
protected:
    // Owned hero 0: hero 1 with the weapon and armour given (its lines 1001-1004, 2001-2004).
    LayerSynthesis* openFor(int weapon, int armor)
    {
        SPlaydataHero hero;
        hero.trnHeroId = "S1";
        hero.heroId = 1;
        hero.lv = 3;
        hero.weaponId = weapon;
        hero.armorId = armor;
        pd->getDataHero().insert(pd->getDataHero().begin(), hero);
        return open(LayerSynthesis::create(
                        0, [this](ESynthItemKind kind) { m_Confirmed = kind; }, [] {}, overlay(), kTag),
                    kTag, 3);
    }
    engine::MenuItem* item(LayerSynthesis* popup, int window, int tag)
    {
        engine::Node* w = popup->getChildByTag(window);
        engine::Node* menu = w != nullptr ? w->getChildByTag(tag) : nullptr;
        return menu != nullptr ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    }
    int m_Confirmed = 0;
};

TEST_F(LayerSynthesisTest, TheLastOrAnUnknownEquipmentIsTheMaximumOfItsKindOnly)
{
    for (const int weapon : {1004, 77}) { // the last entry of the line; a number the line does not hold
        SCOPED_TRACE(weapon);
        LayerSynthesis* popup = openFor(weapon, 2001);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(item(popup, LayerSynthesis::kMainWindowTag, LayerSynthesis::kWeaponButtonTag), nullptr);
        EXPECT_FALSE(item(popup, LayerSynthesis::kMainWindowTag, LayerSynthesis::kWeaponButtonTag)->isEnabled());
        EXPECT_TRUE(item(popup, LayerSynthesis::kMainWindowTag, LayerSynthesis::kArmorButtonTag)->isEnabled());
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(LayerSynthesisTest, TheResultWritesOnlyOnceStartedAndShowsItsMessageOnFrameNinetyTwoOfStepThree)
{
    pd->setValGold(1000);
    pd->initValItemMaterial();
    pd->setValItemMaterial(8, 1);
    pd->setValItemMaterial(1004, 5);
    LayerSynthesis* popup = openFor(1001, 2001);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(
        m_Driver.tapNode(item(popup, LayerSynthesis::kMainWindowTag, LayerSynthesis::kWeaponButtonTag), "weapon"));
    m_Driver.step(30);
    // Exactly the cost held: allowed.
    ASSERT_TRUE(
        m_Driver.tapNode(item(popup, LayerSynthesis::kCheckWindowTag, LayerSynthesis::kPowerUpButtonTag), "power-up"));
    m_Driver.step(30);
    ASSERT_TRUE(m_Driver.answerYesNo(LayerSynthesis::kYesNoTag, true));
    m_Driver.step(30);
    EXPECT_EQ(m_Confirmed, SynthItemWeapon);
    EXPECT_EQ(pd->getDataHero(0)->weaponId, 1001); // nothing written before the start
    EXPECT_EQ(pd->getValGold(), 1000u);

    popup->startSynthesis();
    m_Driver.step();
    EXPECT_NE(popup->getChildByTag(LayerSynthesis::kBlackLayerTag), nullptr);
    EXPECT_EQ(pd->getDataHero(0)->weaponId, 1002);
    EXPECT_EQ(pd->getValGold(), 0u);
    EXPECT_EQ(pd->getValItemMaterial(8), 0);
    EXPECT_EQ(pd->getValItemMaterial(1004), 0);
    popup->startSynthesis(); // a second start changes nothing
    EXPECT_EQ(popup->getSynthStep(), 1);
    // Step 1 ends on its 32nd frame, step 2 on its 32nd, step 3 shows the message on its 92nd.
    m_Driver.step(32 + 32 + 91);
    EXPECT_EQ(popup->getChildByTag(LayerSynthesis::kMessageTag), nullptr);
    m_Driver.step();
    EXPECT_NE(popup->getChildByTag(LayerSynthesis::kMessageTag), nullptr);
    EXPECT_EQ(popup->getChildByTag(LayerSynthesis::kBlackLayerTag), nullptr);
    EXPECT_FALSE(popup->getIsSynthRun());
}

} // namespace
