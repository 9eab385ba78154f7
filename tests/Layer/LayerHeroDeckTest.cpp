// The deck strip: the page shown is the active deck, a slot selected and let go, two slots
// swapped (an empty one included), and a hero put into the selected slot.

#include "Layer/TavernPopupFixture.h"

#include "Layer/HbdLayerHeroDeck.h"

#include "engine/PageView.h"

using namespace velorin;

class LayerHeroDeckTest : public TavernPopupFixture {
protected:
    LayerHeroDeck* openStrip()
    {
        return open(LayerHeroDeck::create([this](int deck, int slot) { m_Slots.push_back(deck * 10 + slot); },
                                          [this] { ++m_Cancels; }, LayerHeroDeck::kLayerTag),
                    LayerHeroDeck::kLayerTag);
    }
    bool tapSlot(LayerHeroDeck* strip, int slot)
    {
        return m_Driver.tapNode(strip->slotButton(strip->getDeckIndex(), slot), "slot " + std::to_string(slot));
    }
    std::vector<int> m_Slots;
    int m_Cancels = 0;
};

TEST_F(LayerHeroDeckTest, ThePageShownIsTheActiveDeckAndOnlyARealTurnSounds)
{
    pd->setDataUseParty(2);
    const int before = plays(1);
    LayerHeroDeck* strip = openStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getDeckIndex(), 2) << "the strip opens on the active deck";
    EXPECT_EQ(plays(1), before) << "the first page event is silent";
    EXPECT_EQ(labelText(strip->getChildByTag(LayerHeroDeck::kDeckBackgroundTag), LayerHeroDeck::kDeckLabelTag),
              Localization::getInstance()->getString("word_deck") + "3");
    strip->getPageView()->turnToPage(0);
    EXPECT_EQ(pd->getDataUseParty(), 0);
    EXPECT_EQ(plays(1), before + 1);
    EXPECT_FALSE(strip->getChildByTag(LayerHeroDeck::kLeftArrowTag)->isVisible());
    EXPECT_TRUE(strip->getChildByTag(LayerHeroDeck::kRightArrowTag)->isVisible());
    strip->getPageView()->turnToPage(0);
    EXPECT_EQ(plays(1), before + 1) << "the page already shown changes nothing";
}

TEST_F(LayerHeroDeckTest, ASlotIsSelectedLetGoOrSwappedWithAnotherEvenAnEmptyOne)
{
    pd->setDataPartyHero(-1, 0, 2);
    LayerHeroDeck* strip = openStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(tapSlot(strip, 0));
    EXPECT_EQ(strip->getDeckHeroIndex(), 0);
    EXPECT_EQ(m_Slots, std::vector<int>{0});
    ASSERT_TRUE(tapSlot(strip, 0));
    EXPECT_EQ(strip->getDeckHeroIndex(), -1);
    EXPECT_EQ(m_Cancels, 1);
    // The hero moves into the empty slot, which leaves its own place empty.
    ASSERT_TRUE(tapSlot(strip, 1) && tapSlot(strip, 2));
    EXPECT_EQ(pd->getHeroIndex(0, 1), -1);
    EXPECT_EQ(pd->getHeroIndex(0, 2), 1);
    EXPECT_EQ(m_Cancels, 2);
    m_Driver.step(2);
    EXPECT_EQ(labelText(strip->getPageView()->getPage(0), LayerHeroDeck::kHitPointTag + 1), " ");
    // A hero goes into the selected slot; -1 changes nothing.
    ASSERT_TRUE(tapSlot(strip, 1));
    strip->selectHero(-1);
    EXPECT_EQ(pd->getHeroIndex(0, 1), -1);
    EXPECT_EQ(strip->getDeckHeroIndex(), 1);
    strip->selectHero(5);
    EXPECT_EQ(pd->getHeroIndex(0, 1), 5);
    EXPECT_EQ(strip->getDeckHeroIndex(), -1);
}
