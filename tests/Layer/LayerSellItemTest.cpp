// The material sale popup: units five to a row, the total of the master prices, and which
// callback each answer runs.

#include "Layer/PopupFixture.h"

#include "Layer/HbdLayerSellItem.h"
#include "Layer/HbdLayerYesNo.h"

using namespace velorin;

namespace {

constexpr int kTag = 1600001;

class LayerSellItemTest : public PopupFixture {
protected:
    // Both answers only raise a counter, so a test can tell which callback ran and how often. kTag
    // goes to create and to the overlay alike, and the popup comes back with its window already
    // open.
    LayerSellItem* openSale(const std::vector<SSellItemInfo::Unit>& units)
    {
        SSellItemInfo info{units, "title_material_sell_select", 3, "comment_custom_navi_material_group_sell"};
        return open(LayerSellItem::create(
                        info, [this] { ++m_Yes; }, [this] { ++m_No; }, overlay(), kTag),
                    kTag, 4);
    }
    int m_Yes = 0;
    int m_No = 0;
};

TEST_F(LayerSellItemTest, SixUnitsFillARowOfFiveAndStartTheNextAndOnlyMaterialsCount)
{
    // Material 1 sells for 10, material 8 for 90; kind 2 and an unknown number are left out.
    LayerSellItem* popup = openSale({{1, 1}, {1, 1}, {1, 8}, {1, 8}, {1, 8}, {1, 1}, {2, 23}, {1, 999}});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getShownCount(), 6);
    // The units shown are 1, 1, 8, 8, 8, 1: three at 10 and three at 90 make 300. {2, 23} and {1,
    // 999} add neither a cell nor a price.
    EXPECT_EQ(popup->getTotal(), 3 * 10 + 3 * 90);
    engine::Node* window = popup->getChildByTag(LayerSellItem::kWindowTag);
    engine::Node* first = window->getChildByTag(LayerSellItem::kCellTag);
    engine::Node* fifth = window->getChildByTag(LayerSellItem::kCellTag + 4);
    // Cells are tagged upwards from kCellTag in display order, so offset 4 is the end of the first
    // row and offset 5 the start of the second.
    engine::Node* sixth = window->getChildByTag(LayerSellItem::kCellTag + 5);
    ASSERT_TRUE(first && fifth && sixth);
    EXPECT_FLOAT_EQ(fifth->getPositionY(), first->getPositionY());
    EXPECT_FLOAT_EQ(sixth->getPositionX(), first->getPositionX());
    EXPECT_LT(sixth->getPositionY(), first->getPositionY());
    // The talk hangs on the overlay beside the popup, not inside it, so removing the popup has to
    // take it along explicitly.
    EXPECT_NE(overlay()->getChildByTag(LayerSellItem::kTalkTag), nullptr);
}

TEST_F(LayerSellItemTest, YesReportsAndStaysNoClosesAndTakesTheTalkAlong)
{
    EXPECT_EQ(LayerSellItem::create({{}, "", 0, ""}, {}, {}, nullptr, kTag), nullptr); // nothing to sell
    ASSERT_NE(openSale({{1, 1}}), nullptr);
    ASSERT_TRUE(m_Driver.answerYesNo(LayerSellItem::kYesNoTag, true));
    m_Driver.step(30);
    EXPECT_EQ(m_Yes, 1);
    EXPECT_NE(overlay()->getChildByTag(kTag), nullptr); // the creator removes it
    auto* popup = dynamic_cast<LayerSellItem*>(overlay()->getChildByTag(kTag));
    popup->removeLayer(false);
    // No frame is stepped after removeLayer(false): popup and talk must both be gone when it
    // returns.
    EXPECT_EQ(overlay()->getChildByTag(kTag), nullptr);
    EXPECT_EQ(overlay()->getChildByTag(LayerSellItem::kTalkTag), nullptr);

    ASSERT_NE(openSale({{1, 1}}), nullptr);
    ASSERT_TRUE(m_Driver.answerYesNo(LayerSellItem::kYesNoTag, false));
    m_Driver.step(40);
    EXPECT_EQ(m_No, 1);
    // The counters run on from the first sale, so 1 here means that the no answer left the yes
    // callback alone.
    EXPECT_EQ(m_Yes, 1);
    EXPECT_EQ(overlay()->getChildByTag(kTag), nullptr);
    EXPECT_EQ(overlay()->getChildByTag(LayerSellItem::kTalkTag), nullptr);
}

} // namespace
