// The item detail popup from its creators' side: what a material shows, the sell button and its
// question, the guide's talks, and which callback each way out runs.

#include "Layer/PopupFixture.h"

#include "Layer/HbdLayerItemDetail.h"
#include "Layer/HbdLayerYesNo.h"

#include "engine/Layer.h"
#include "engine/MenuItem.h"

using namespace velorin;

namespace {

// Opens the item detail popup as its creators do and checks its texts, its two ways out and what
// it leaves to the creator. The callbacks only count, in m_Closed and m_Sold, so a test can tell a
// press from its effect: a sale runs its callback after a yes, yet neither the item count nor the
// popup changes by itself. The tap helpers follow tag paths below kTag, and the frames stepped
// after them let the question or the window finish closing.
constexpr int kTag = 1700001;
constexpr int kMaterial = 1; // "Slime Gel", sells for 10

class LayerItemDetailTest : public PopupFixture {
protected:
    LayerItemDetail* openDetail(bool withSell, engine::Node* navi = nullptr, const std::string& detailTalk = "",
                                const std::string& sellTalk = "")
    {
        // The fourth field, a flag, is 1 only when a guide node is passed, so the flag and the
        // node always agree here. The two talk keys are for the detail and for the sale.
        const SItemDetailInfo info{1,          kMaterial, "title_material_detail", navi != nullptr ? 1 : 0,
                                   detailTalk, sellTalk};
        // Stays an empty function when no sale is wanted, and the popup then builds no sell
        // button.
        LayerItemDetail::Callback sell;
        if (withSell)
            sell = [this] { ++m_Sold; };
        return open(LayerItemDetail::create(
                        info, [this] { ++m_Closed; }, sell, navi, kTag),
                    kTag, 1);
    }
    // Gives null when the menu is missing or the node is no menu item, which lets a test check
    // that there is no button at all.
    engine::MenuItem* sellItem(LayerItemDetail* popup)
    {
        engine::Node* window = popup->getChildByTag(LayerItemDetail::kWindowTag);
        engine::Node* menu = window->getChildByTag(LayerItemDetail::kSellTag);
        return menu != nullptr ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(LayerItemDetail::kSellTag))
                               : nullptr;
    }
    bool tapSell()
    {
        return tapPopup({kTag, LayerItemDetail::kWindowTag, LayerItemDetail::kSellTag, LayerItemDetail::kSellTag});
    }
    bool tapBack()
    {
        return tapPopup({kTag, LayerItemDetail::kWindowTag, LayerItemDetail::kBackTag, LayerItemDetail::kBackTag});
    }
    bool tapAnswer(int button)
    {
        return tapPopup({kTag, LayerItemDetail::kYesNoTag, LayerItemDetail::kYesNoTag, LayerYesNo::kMenuTag, button});
    }

    int m_Closed = 0;
    int m_Sold = 0;
};

TEST_F(LayerItemDetailTest, AMaterialShowsItsNameCountPriceDescriptionAndHint)
{
    pd->setValItemMaterial(kMaterial, 4);
    LayerItemDetail* popup = openDetail(false);
    ASSERT_NE(popup, nullptr);
    for (const char* text :
         {"Material", "Slime Gel", "You have : 4", "Sells for : 10G", "Dropped by monsters. Used at the blacksmith.",
          "Where to find it", "Dropped by slimes in the first fields."})
        EXPECT_TRUE(showsText(text)) << text;
    EXPECT_EQ(sellItem(popup), nullptr) << "no sale callback: no sell button";
}

TEST_F(LayerItemDetailTest, TheSellButtonIsDisabledWithNothingHeldAndAsksBeforeSelling)
{
    pd->setValItemMaterial(kMaterial, 0);
    LayerItemDetail* empty = openDetail(true);
    ASSERT_NE(sellItem(empty), nullptr);
    EXPECT_FALSE(sellItem(empty)->isEnabled());
    // The first popup has to go before the second opens under the same kTag, or a tag path could
    // lead to the wrong one.
    empty->removeLayer(false);

    pd->setValItemMaterial(kMaterial, 2);
    auto* navi = engine::Layer::create();
    m_Screen->getOverlayLayer()->addChild(navi, 2);
    LayerItemDetail* popup = openDetail(true, navi, "material_name_1", "material_summary_1");
    ASSERT_NE(navi->getChildByTag(LayerItemDetail::kTalkTag), nullptr) << "the detail talk";
    ASSERT_TRUE(tapSell());
    m_Driver.step(30);
    ASSERT_TRUE(tapAnswer(LayerYesNo::kNoTag));
    m_Driver.step(30);
    EXPECT_EQ(m_Sold, 0);
    // After a no there is again a talk on the guide node, and nothing has been sold.
    EXPECT_NE(navi->getChildByTag(LayerItemDetail::kTalkTag), nullptr);

    m_Driver.step(30); // the button's lock has passed
    ASSERT_TRUE(tapSell());
    m_Driver.step(30);
    ASSERT_TRUE(tapAnswer(LayerYesNo::kYesTag));
    m_Driver.step(30);
    EXPECT_EQ(m_Sold, 1);
    EXPECT_EQ(pd->getValItemMaterial(kMaterial), 2) << "the popup itself sells nothing";
    EXPECT_NE(popup->getParent(), nullptr) << "the creator removes it after the sale";
    popup->removeLayer(true);
    m_Driver.step(30);
    // The talk hangs on the guide node, not on the popup, so its removal has to be checked on its
    // own.
    EXPECT_EQ(navi->getChildByTag(LayerItemDetail::kTalkTag), nullptr);
    EXPECT_EQ(m_Closed, 0) << "removeLayer calls no callback";
}

TEST_F(LayerItemDetailTest, BackClosesAndCallsTheCloseCallbackOnce)
{
    ASSERT_NE(openDetail(false), nullptr);
    ASSERT_TRUE(tapBack());
    // The tap only starts the closing; the callback runs during the frames stepped next, and only
    // once.
    EXPECT_EQ(m_Closed, 0) << "after the window closed";
    m_Driver.step(30);
    EXPECT_EQ(m_Closed, 1);
    EXPECT_EQ(m_Driver.find({SceneBase::kOverlayLayerTag, kTag}), nullptr);
}

TEST_F(LayerItemDetailTest, NoMaterialRecordOrAnUnknownKindMakesNoPopup)
{
    // Kind 1 is valid here but no material has the number 999999. The second call turns this
    // round, with a material that exists and a kind the popup does not know.
    EXPECT_EQ(LayerItemDetail::create({1, 999999, "title_material_detail", 0, "", ""}, nullptr, nullptr, nullptr, kTag),
              nullptr);
    EXPECT_EQ(
        LayerItemDetail::create({3, kMaterial, "title_material_detail", 0, "", ""}, nullptr, nullptr, nullptr, kTag),
        nullptr);
}

} // namespace
