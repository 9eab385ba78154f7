// The tutorial's power-up popup: the lesson's fixed weapon step, the question asked until yes,
// the result with no request and no weapon written, the popup gone with its message, and what
// is spent never going below what the player holds.

#include "Layer/PopupFixture.h"

#include "System/HbdPlaydata.h"
#include "Tutorial/Layer/HbdLayerTutoSynthesis.h"

#include "engine/MenuItem.h"

using namespace velorin;

namespace {

constexpr int kTag = 600004;

class LayerTutoSynthesisTest : public PopupFixture {
protected:
    LayerTutoSynthesis* openFor(unsigned gold, int material8, int material1004)
    {
        SPlaydataHero hero;
        hero.trnHeroId = "S1";
        hero.heroId = 1;
        hero.lv = 3;
        hero.weaponId = 1001;
        hero.armorId = 2001;
        pd->getDataHero().insert(pd->getDataHero().begin(), hero);
        pd->setValGold(gold);
        pd->initValItemMaterial();
        pd->setValItemMaterial(8, material8);
        pd->setValItemMaterial(1004, material1004);
        return open(LayerTutoSynthesis::create(0), kTag, 100);
    }
    engine::MenuItem* item(engine::Node* popup, int window, int tag)
    {
        engine::Node* w = popup->getChildByTag(window);
        engine::Node* menu = w != nullptr ? w->getChildByTag(tag) : nullptr;
        return menu != nullptr ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    }
};

TEST_F(LayerTutoSynthesisTest, TheLessonRunsToItsMessageAndNeverSpendsWhatThePlayerLacks)
{
    struct Case {
        unsigned gold;
        int material8;
        int material1004;
        unsigned goldAfter;
        int material8After;
        int material1004After;
    };
    const Case cases[] = {
        {1000, 1, 5, 0, 0, 0},    // exactly the lesson's cost
        {2500, 3, 9, 1500, 2, 4}, // more than enough
        {300, 0, 2, 0, 0, 0},     // short of everything: shown in red, offered all the same, nothing below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        LayerTutoSynthesis* popup = openFor(c.gold, c.material8, c.material1004);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->m_TutoState, 0);
        ASSERT_TRUE(
            m_Driver.tapNode(item(popup, LayerSynthesis::kMainWindowTag, LayerSynthesis::kWeaponButtonTag), "weapon"));
        m_Driver.step(30);
        EXPECT_EQ(popup->m_TutoState, SynthProgressCheckOpened);
        EXPECT_EQ(popup->getChildByTag(LayerSynthesis::kMainWindowTag), nullptr); // the check window alone
        EXPECT_EQ(popup->getSynthGold(), 1000);
        const std::vector<std::pair<int, int>> lesson{{8, 1}, {1004, 5}};
        EXPECT_EQ(popup->getShownCost().materials, lesson);
        // Its two detail buttons carry the lesson's tags, for the scene to switch off.
        engine::Node* check = popup->getChildByTag(LayerSynthesis::kCheckWindowTag);
        EXPECT_NE(item(popup, LayerSynthesis::kCheckWindowTag, LayerTutoSynthesis::kMaterialDetailTag), nullptr);
        EXPECT_NE(item(popup, LayerSynthesis::kCheckWindowTag, LayerTutoSynthesis::kMaterialDetailTag + 1), nullptr);
        engine::MenuItem* powerUp = item(popup, LayerSynthesis::kCheckWindowTag, LayerSynthesis::kPowerUpButtonTag);
        ASSERT_NE(powerUp, nullptr);
        EXPECT_TRUE(powerUp->isEnabled());
        ASSERT_NE(check, nullptr);

        ASSERT_TRUE(m_Driver.tapNode(powerUp, "power-up"));
        m_Driver.step(30);
        EXPECT_EQ(popup->m_TutoState, SynthProgressAsked);
        for (int no = 0; no < 2; ++no) { // a no asks again
            ASSERT_TRUE(m_Driver.answerYesNo(LayerSynthesis::kYesNoTag, false));
            m_Driver.step(30);
            EXPECT_EQ(popup->m_TutoState, SynthProgressNo);
            popup->m_TutoState = 0; // as the scene does after its reaction
            EXPECT_NE(popup->getChildByTag(LayerSynthesis::kYesNoTag), nullptr);
        }
        ASSERT_TRUE(m_Driver.answerYesNo(LayerSynthesis::kYesNoTag, true));
        m_Driver.step(30); // the question closes, then answers
        EXPECT_EQ(popup->m_TutoState, SynthProgressYes);
        EXPECT_TRUE(popup->getIsSynthRun()); // no request: the result runs at once
        // The weapon stays for the save, which sends the next one from it.
        EXPECT_EQ(pd->getDataHero(0)->weaponId, 1001);
        EXPECT_EQ(pd->getValGold(), c.goldAfter);
        EXPECT_EQ(pd->getValItemMaterial(8), c.material8After);
        EXPECT_EQ(pd->getValItemMaterial(1004), c.material1004After);

        ASSERT_TRUE(m_Driver.runUntil([popup] { return popup->getChildByTag(LayerSynthesis::kMessageTag) != nullptr; },
                                      400, "success message"));
        m_Driver.step(40);
        engine::Node* message = popup->getChildByTag(LayerSynthesis::kMessageTag);
        engine::Node* menu = driver::ScreenDriver::findTagBelow(message, LayerSynthesis::kMessageButtonTag);
        engine::RefPtr<LayerTutoSynthesis> keep(popup);
        ASSERT_TRUE(m_Driver.tapNode(menu != nullptr ? menu->getChildByTag(LayerSynthesis::kMessageButtonTag) : nullptr,
                                     "message OK"));
        EXPECT_EQ(popup->m_TutoState, SynthProgressDone);
        m_Driver.step(60);
        EXPECT_EQ(popup->getParent(), nullptr); // the popup removed itself
        pd->getDataHero().erase(pd->getDataHero().begin());
    }
}

} // namespace
