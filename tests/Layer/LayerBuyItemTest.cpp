// The purchase confirmation from its opener's side: what it shows, which callback each answer
// runs and when, and the refused money kind.

#include "Layer/PopupFixture.h"

#include "Layer/HbdLayerBuyItem.h"
#include "Layer/HbdLayerYesNo.h"

using namespace velorin;

namespace {

// Given both to create() and to open(), and the start of the path in tapAnswer(), so the three
// have to agree.
constexpr int kTag = 1500001;

class LayerBuyItemTest : public PopupFixture {
protected:
    // The callbacks do nothing but count, which shows both which answer was reported and that it
    // came once.
    LayerBuyItem* openBuy(const SBuyItemInfo& info)
    {
        return open(LayerBuyItem::create(
                        info, [this] { ++m_Yes; }, [this] { ++m_No; }, kTag),
                    kTag, 5);
    }
    // Follows the tags from the popup through the nested yes/no window to its menu; button is
    // LayerYesNo's kYesTag or kNoTag.
    bool tapAnswer(int button)
    {
        return tapPopup({kTag, LayerBuyItem::kYesNoTag, LayerBuyItem::kYesNoTag, LayerYesNo::kMenuTag, button});
    }

    int m_Yes = 0;
    int m_No = 0;
};

TEST_F(LayerBuyItemTest, ShowsTheHeldAndNeededAmountOfItsCurrency)
{
    struct Case {
        const char* what;
        SBuyItemInfo info;
        std::string held, needed;
        bool countLabel;
    };
    // The third field is the money kind, 2 for gold and 3 for gems, followed by price and count.
    // Three units at 50 need 150. A count of 0 is a single purchase: the need stays 50 and no
    // count label is made.
    pd->setValGold(4321);
    pd->setValCharge(77);
    const Case cases[] = {
        {"gold, three units", {"", "title_exchange_charge2gold", 2, 50, 3}, "You have : 4321", "You need : 150", true},
        {"gems, a single purchase",
         {"", "title_exchange_charge2gold", 3, 50, 0},
         "You have : 77",
         "You need : 50",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayerBuyItem* popup = openBuy(c.info);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(showsText(c.held)) << testing::PrintToString(m_Driver.labelTexts());
        EXPECT_TRUE(showsText(c.needed));
        // Changes the record under the open popup; the shown amount must stay. The old values are
        // put back at the end of the loop for the next case.
        pd->setValGold(1);
        pd->setValCharge(1);
        m_Driver.step();
        EXPECT_TRUE(showsText(c.held)) << "read once, when built";
        engine::Node* box = popup->getChildByTag(LayerBuyItem::kWindowTag)->getChildByTag(LayerBuyItem::kGreenBoxTag);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(m_Driver.labelTexts(box).size(), c.countLabel ? 1u : 0u);
        popup->removeFromParent();
        pd->setValGold(4321);
        pd->setValCharge(77);
    }
}

TEST_F(LayerBuyItemTest, EachAnswerRunsItsOneCallbackAfterTheWindowClosed)
{
    for (int button : {LayerYesNo::kYesTag, LayerYesNo::kNoTag}) {
        SCOPED_TRACE(button);
        // Both counters start again from 0, or the second answer would be judged with the first
        // one's count.
        m_Yes = m_No = 0;
        ASSERT_NE(openBuy({"", "title_exchange_charge2gold", 3, 10, 0}), nullptr);
        ASSERT_TRUE(tapAnswer(button));
        m_Driver.step(20); // the yes/no window closes, then this one starts closing
        EXPECT_EQ(m_Yes + m_No, 0);
        m_Driver.step(40);
        EXPECT_EQ(m_Yes, button == LayerYesNo::kYesTag ? 1 : 0);
        EXPECT_EQ(m_No, button == LayerYesNo::kNoTag ? 1 : 0);
        EXPECT_FALSE(isOpen(kTag));
    }
}

TEST_F(LayerBuyItemTest, AMoneyKindOtherThanGoldOrGemsMakesNoPopup)
{
    EXPECT_EQ(LayerBuyItem::create({"", "t", 1, 10, 0}, nullptr, nullptr, kTag), nullptr);
    bool logged = false;
    // The log may hold other lines too, so the refused kind is searched for in all that was
    // captured.
    for (const std::string& line : engine::Log::captured())
        logged = logged || line.find("[info.itemKind:1]") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
