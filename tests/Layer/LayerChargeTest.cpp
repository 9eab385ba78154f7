// The gem shop popup from its opener's side: the list it shows, a purchase with its confirmation
// and payment record, the back button's guard, the gem limit, a failed list and the
// commerce-law page. The money path's every store and server answer is ChargeShopTest's.

#include "Layer/PopupFixture.h"

#include "Layer/HbdLayerCharge.h"
#include "System/Dialog/HbdDialog.h"
#include "System/GemProducts.h"
#include "System/HbdChargeLog.h"
#include "System/HbdPurchaseRecovery.h"
#include "System/WindowTestSupport.h"

#include "Platform/PifPost.h"
#include "activity/DesktopStore.h"
#include "engine/Button.h"
#include "engine/ScrollView.h"
#include "engine/WebView.h"

using activity::DesktopStore;
using namespace velorin;

namespace {

constexpr int kTag = 1100001;

// Plays the opener of the shop. The callbacks record what the popup reports, and a test taps real
// buttons by their tag path and then compares the records.
class LayerChargeTest : public PopupFixture {
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        // The products must be in the store before a shop opens, because the popup asks for the
        // list as it starts.
        gemtest::addProducts(m_Activity->store());
    }
    // Empties the list of open web views, so that a page left open by one test is not counted by
    // the next.
    void TearDown() override
    {
        engine::WebView::resetRegistry();
        PopupFixture::TearDown();
    }

    // Opens the popup as a screen would. Payments are recorded for the test and also handed to
    // ChargeLogSender::keep(), which is why a purchase leaves a pending charge log in the player's
    // record.
    LayerCharge* openShop(EScreenKind kind = ScreenKindShop)
    {
        LayerCharge* popup = open(LayerCharge::create(
                                      kind, [this] { ++m_Closed; },
                                      [this](const SPaymentInfo& info) {
                                          m_Payments.push_back(info);
                                          ChargeLogSender::keep(info, GetChargeShop);
                                      },
                                      [this](bool busy) { m_Busy.push_back(busy); }, GetChargeShop),
                                  kTag, 3);
        m_Driver.step(20); // the five products, one at a time
        return popup;
    }
    engine::Node* window() { return findPath({SceneBase::kOverlayLayerTag, kTag, LayerCharge::kWindowTag}); }
    // Blocks count from 0 at the top. If the scroll view is not found, null is handed on instead
    // of being dereferenced here.
    bool tapBuy(int block)
    {
        // Buttons live in the scroll view's inner container.
        auto* view = dynamic_cast<engine::ScrollView*>(
            findPath({SceneBase::kOverlayLayerTag, kTag, LayerCharge::kWindowTag, LayerCharge::kScrollViewTag}));
        return m_Driver.tapNode(view != nullptr ? view->getChildByTag(LayerCharge::kBuyButtonTag + block) : nullptr,
                                "buy button " + std::to_string(block));
    }
    bool tapBack()
    {
        return tapPopup({kTag, LayerCharge::kWindowTag, LayerCharge::kBackButtonTag, LayerCharge::kBackButtonTag});
    }
    // Works for any message the shop shows, since purchase, limit and failed list use the same
    // dialog tag and button tag.
    bool tapDialogButton()
    {
        return tapPopup({kTag, LayerCharge::kDialogTag, dialogtag::kWindow, LayerCharge::kDialogButtonTag,
                         LayerCharge::kDialogButtonTag});
    }
    std::vector<std::string> dialogTexts()
    {
        return windowtest::texts(findPath({SceneBase::kOverlayLayerTag, kTag, LayerCharge::kDialogTag}));
    }

    int m_Closed = 0;
    std::vector<SPaymentInfo> m_Payments;
    // Keeps the whole sequence and not just the last state: {true, false} is one complete wait,
    // and an empty list means that the opener was not blocked at all.
    std::vector<bool> m_Busy;
};

TEST_F(LayerChargeTest, ListsTheStoreProductsWithTheGuideTalkOfTheOpener)
{
    const std::pair<EScreenKind, const char*> talks[] = {
        {ScreenKindShop, "Welcome! Which bag of gems will it be?"},
        {ScreenKindPartyEdit, "More gems, more friends at the tavern!"},
        {ScreenKindHome, "Gems make every road shorter!"},
    };
    for (const auto& [kind, talk] : talks) {
        SCOPED_TRACE(talk);
        LayerCharge* popup = openShop(kind);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(windowtest::texts(popup->getChildByTag(LayerCharge::kTalkTag)), std::vector<std::string>{talk});
        // Removes the popup so that the next one is the sole node under kTag; the lookups by path
        // would otherwise be ambiguous.
        popup->removeFromParent();
    }
    ASSERT_NE(openShop(), nullptr);
    EXPECT_TRUE(showsText("Gem Shop"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(showsText("Bag " + std::to_string(i + 1)));
        EXPECT_TRUE(showsText("Price : " + gemtest::prices()[i]));
    }
    EXPECT_NE(m_Driver.findPicture("commn_icon_gem_6900.png"), nullptr);
    // Loading the list is not reported as busy, so the opener stays usable meanwhile.
    EXPECT_TRUE(m_Busy.empty());
}

TEST_F(LayerChargeTest, APurchaseConfirmsHandsThePaymentToTheOpenerAndFreesTheButtons)
{
    ASSERT_NE(openShop(), nullptr);
    // The gems are compared with the amount before the purchase, so the test does not depend on
    // what the fixture's player owns.
    const unsigned before = pd->getValCharge();
    ASSERT_TRUE(tapBuy(0)); // the top block; the others lie below the view until scrolled
    m_Driver.step(5);
    EXPECT_EQ(pd->getValCharge(), before + 100);
    ASSERT_EQ(m_Payments.size(), 1u);
    EXPECT_EQ(m_Payments[0].payment, "120");
    EXPECT_EQ(m_Payments[0].charge, "100");
    EXPECT_EQ(pd->getPendingChargeLogs().size(), 1u) << "kept for the opener's charge log";
    EXPECT_EQ(m_Busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(plays(7), 1);
    m_Driver.step(30);
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"You got 100 gems!"});
    ASSERT_TRUE(tapDialogButton());
    m_Driver.step(30);
    EXPECT_EQ(findPath({SceneBase::kOverlayLayerTag, kTag, LayerCharge::kDialogTag}), nullptr);
    EXPECT_EQ(m_Payments.size(), 1u);
}

// A purchase the store answers after the popup closed reaches nobody in this run: the save
// document keeps it (not credited, with the opener's kind), and the next start finds it bought
// and not consumed, credits it once and consumes it.
TEST_F(LayerChargeTest, APurchaseAnsweredAfterThePopupClosedIsCreditedOnceAtTheNextStart)
{
    // The recovery at the end sends a charge log and the test reads the gems of a server user, so
    // a player has to be logged in.
    if (!net->hasToken())
        logIn();
    const std::string bag = CmUtil::getPurchaseItemName()[0];
    const unsigned before = pd->getValCharge();
    // The answer comes 100 frames after the time the shop is willing to wait. The 10 extra frames
    // below end that wait and free the back button, and the 200 after it cover the closing as well
    // as the late answer.
    m_Activity->store().script(DesktopStore::Operation::Purchase,
                               DesktopStore::success().after(ChargeShop::kStoreAnswerFrames + 100));
    ASSERT_NE(openShop(), nullptr);
    ASSERT_TRUE(tapBuy(0));
    m_Driver.step(ChargeShop::kStoreAnswerFrames + 10);
    EXPECT_EQ(m_Busy, (std::vector<bool>{true, false})) << "the player may leave";
    ASSERT_TRUE(tapBack());
    m_Driver.step(200); // the popup closes; then the store's answer comes
    EXPECT_EQ(m_Closed, 1);
    EXPECT_EQ(findPath({SceneBase::kOverlayLayerTag, kTag}), nullptr);
    EXPECT_TRUE(m_Payments.empty());
    EXPECT_EQ(pd->getValCharge(), before);
    EXPECT_TRUE(m_Activity->store().isOwned(bag));
    // Reads the saved document again, so that the pending purchase found next comes from the save
    // and not from what was still in memory.
    ASSERT_TRUE(pd->load());
    const SPendingPurchase* kept = pd->findPendingPurchase(bag);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->kind, GetChargeShop);
    EXPECT_FALSE(kept->credited);

    // step() is repeated until it reports Ok, within 600 frames. One recovery must raise the gems
    // once, send a single charge log, consume the bag and drop the pending entry.
    PurchaseRecovery recovery;
    ASSERT_TRUE(m_Driver.runUntil([&] { return recovery.step() == NetOutcome::Ok; }, 600,
                                  "the start's recovery"));
    EXPECT_EQ(pd->getValCharge(), before + 100);
    EXPECT_EQ(m_Driver.serverPaths(), std::vector<std::string>{"/charge_log/charge"});
    EXPECT_EQ(m_Activity->store().consumptions(), std::vector<std::string>{bag});
    EXPECT_EQ(pd->findPendingPurchase(bag), nullptr);
    // The first user is the one this test logged in. Its gems must match the player's record, so
    // neither side has credited the bag twice.
    int serverGems = 0;
    m_Server->withState([&](gameserver::Seed&, auto& users) { serverGems = users.begin()->second.gem; });
    EXPECT_EQ(static_cast<unsigned>(serverGems), before + 100);
}

TEST_F(LayerChargeTest, BackIsIgnoredWhileAPurchaseWaitsAndLeavingLetsTheStoreGo)
{
    // The store cancels after 20 frames, which leaves time to tap a second product and the back
    // button while the first purchase is waiting.
    m_Activity->store().script(DesktopStore::Operation::Purchase, DesktopStore::cancel().after(20));
    ASSERT_NE(openShop(), nullptr);
    ASSERT_TRUE(tapBuy(0));
    ASSERT_TRUE(tapBuy(1)) << "the touch lands";
    EXPECT_EQ(m_Activity->store().purchases().size(), 0u);
    ASSERT_TRUE(tapBack());
    // Long enough for a closing to show: the ignored tap is dropped and not carried out later.
    m_Driver.step(30);
    EXPECT_EQ(m_Closed, 0) << "busy: back does nothing";
    m_Driver.step(10); // the store cancels
    EXPECT_EQ(m_Busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(m_Payments.empty());
    m_Driver.step(30); // the back button's lock has passed
    ASSERT_TRUE(tapBack());
    m_Driver.step(30);
    EXPECT_EQ(m_Closed, 1);
    EXPECT_EQ(findPath({SceneBase::kOverlayLayerTag, kTag}), nullptr);
    // Leaving the shop must not keep the purchase slot occupied, or a later answer would be
    // delivered to a popup that is gone.
    EXPECT_FALSE(pif::PifPost::isPending(pif::EPifSlot::Purchase));
}

TEST_F(LayerChargeTest, AProductPastTheGemLimitIsRefusedWithAMessage)
{
    // The top bag adds 100 gems, and 99999900 + 100 = 100000000 is over the limit. The refusal
    // comes before the store is asked, so there is neither a busy report nor a purchase.
    pd->setValCharge(99999900);
    ASSERT_NE(openShop(), nullptr);
    ASSERT_TRUE(tapBuy(0));
    m_Driver.step(30);
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"You cannot hold any more gems."});
    EXPECT_TRUE(m_Busy.empty());
    EXPECT_TRUE(m_Activity->store().purchases().empty());
}

TEST_F(LayerChargeTest, AFailedListShowsItsMessageAndItsButtonClosesTheShop)
{
    // Scripted before the shop opens, because the list is requested on opening.
    m_Activity->store().script(DesktopStore::Operation::ItemInfo, DesktopStore::error());
    ASSERT_NE(openShop(), nullptr);
    m_Driver.step(30);
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"The store's products could not be read."});
    ASSERT_TRUE(tapDialogButton());
    // Time for two closings, the message first and then the shop itself.
    m_Driver.step(60);
    EXPECT_EQ(m_Closed, 1);
    EXPECT_EQ(findPath({SceneBase::kOverlayLayerTag, kTag}), nullptr);
}

TEST_F(LayerChargeTest, TheCommerceLawPageOpensOverTheShopAndItsBackClosesIt)
{
    LayerCharge* popup = openShop();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(tapPopup({kTag, LayerCharge::kWindowTag, LayerCharge::kLawButtonTag}));
    m_Driver.step(30);
    ASSERT_NE(popup->getWebView(), nullptr);
    EXPECT_EQ(popup->getWebView()->getURL(), net->getServerUrl() + "/public/commercial/");
    EXPECT_TRUE(popup->getWebView()->isVisible());
    // The open page counts as busy, so the opener stays blocked until the page's back button
    // reports false.
    EXPECT_EQ(m_Busy, (std::vector<bool>{true}));
    // The page's back button has the same tags as the shop's; the window tag in the path decides
    // which one is tapped.
    ASSERT_TRUE(tapPopup({kTag, LayerCharge::kLawWindowTag, LayerCharge::kBackButtonTag, LayerCharge::kBackButtonTag}));
    m_Driver.step(30);
    EXPECT_EQ(popup->getWebView(), nullptr);
    EXPECT_TRUE(engine::WebView::openViews().empty());
    EXPECT_EQ(popup->getChildByTag(LayerCharge::kLawWindowTag), nullptr);
    EXPECT_EQ(m_Busy, (std::vector<bool>{true, false}));
    // The law button must be usable again afterwards, or the page could be opened just once per
    // shop.
    auto* law = dynamic_cast<engine::Button*>(window()->getChildByTag(LayerCharge::kLawButtonTag));
    ASSERT_NE(law, nullptr);
    EXPECT_TRUE(law->isEnabled());
}

} // namespace
