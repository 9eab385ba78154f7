/*
 * Plays the blacksmith and the shop by finger: selling materials, powering up a hero, and buying
 * items, box places, stamina and gems. The public roads are chains of steps that stop at the first
 * failure, and a step normally ends with its screen idle again, where the next one starts. Buttons
 * are described by finders, functions that look a node up by its tags, which go through tapWhen()
 * to the driver. Success is judged by the player's data: a step notes gold, gems or counts before
 * its taps and compares or reports them afterwards.
 */
#include "driver/RoadBlacksmithShop.h"

#include "Layer/HbdLayerCharge.h"
#include "Layer/HbdLayerItemDetail.h"
#include "Layer/HbdLayerShopItem.h"
#include "Layer/HbdLayerSynthesis.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneBlacksmith.h"
#include "Scene/HbdSceneShop.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/SynthesisCost.h"
#include "VelorinEngine/VleIF.h"
#include "activity/DesktopStore.h"
#include "driver/RoadTaps.h"
#include "driver/ScreenDriver.h"

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"

#include <algorithm>
#include <vector>

namespace driver {

namespace {

using velorin::SceneBase;
using velorin::SceneBlacksmith;
constexpr int kScreen = SceneBase::kScreenLayerTag;
constexpr int kYesNo = 2800001;

SceneBlacksmith* blacksmith(const ScreenDriver& driver)
{
    return dynamic_cast<SceneBlacksmith*>(driver.screen());
}

int overBox()
{
    // Above zero is the number of units too many: 103 units in a box of 100 places give 3. Zero or
    // less means that the box is not over.
    Playdata* pd = Playdata::getInstance();
    return static_cast<int>(pd->getItemMaterialNum()) - pd->getValStockMaterial();
}

} // namespace

void RoadBlacksmithShop::say(const std::string& line) const
{
    if (m_Say)
        m_Say(line);
}

std::string RoadBlacksmithShop::figures() const
{
    Playdata* pd = Playdata::getInstance();
    return "gold " + std::to_string(pd->getValGold()) + ", gems " + std::to_string(pd->getValCharge()) +
           ", materials " + std::to_string(pd->getItemMaterialNum()) + ", consumables " +
           std::to_string(pd->getItemConsumNum());
}

bool RoadBlacksmithShop::tapWhen(const std::function<engine::Node*()>& find, const std::string& what, int cap)
{
    // Takes a finder instead of a node because the button often does not exist yet when the call
    // is made; its window is still to be built by the tap before.
    return tapWhenSteady(m_Driver, find, what, cap);
}

bool RoadBlacksmithShop::tapMessage(const std::string& what)
{
    return tapWhen([this] { return messageButton(m_Driver); }, what);
}

void RoadBlacksmithShop::bringIntoView(engine::Node* list, const std::function<engine::Node*()>& find)
{
    using Phase = engine::Event::TouchPhase;
    // Swipes until the button can be reached, at most 8 times, and gives up quietly if the list or
    // the button is not there. Nothing is returned, so the tap that follows is what fails if the
    // button stayed out of reach.
    for (int swipe = 0; swipe < 8 && list != nullptr && find() != nullptr && !ScreenDriver::reachable(find());
         ++swipe) {
        const engine::Size size = list->getContentSize();
        // The drag starts at a quarter of the list's height and covers half of it in ten moves of
        // 5%: on a list 400 high it runs from 100 to 300. It goes one way only, so a button that
        // lies in the other direction is not brought in.
        const engine::Vec2 from = list->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 4));
        m_Driver.touch(Phase::Began, from.x, from.y);
        m_Driver.step();
        for (int move = 1; move <= 10; ++move) {
            m_Driver.touch(Phase::Moved, from.x, from.y + size.height * 0.05f * static_cast<float>(move));
            m_Driver.step();
        }
        m_Driver.touch(Phase::Ended, from.x, from.y + size.height * 0.5f);
        // Gives the list time to come to rest before reachable() is asked again.
        m_Driver.step(60);
    }
}

bool RoadBlacksmithShop::answerYes(const std::string& what)
{
    return tapWhen(
        [this]() -> engine::Node* {
            // Each level is tested on its own, since the window may not be open yet; null tells
            // tapWhen that there is nothing to tap so far.
            engine::Node* window = m_Driver.openYesNoWindow(kYesNo);
            engine::Node* menu = window != nullptr ? window->getChildByTag(velorin::LayerYesNo::kMenuTag) : nullptr;
            return menu != nullptr ? menu->getChildByTag(velorin::LayerYesNo::kYesTag) : nullptr;
        },
        what);
}

// ---- Blacksmith ----

bool RoadBlacksmithShop::sellUnits(int count)
{
    SceneBlacksmith* screen = blacksmith(m_Driver);
    if (screen == nullptr)
        return m_Driver.fail("not in the blacksmith");
    // The tag stands twice in the path because the button is a child of a node that carries the
    // same tag. Many of the paths below are built this way.
    const auto inWindow = [this](int tag) {
        return [this, tag] { return m_Driver.find({kScreen, SceneBlacksmith::kMaterialWindow, tag, tag}); };
    };
    // Sale mode can still be on from an earlier round of sellSurplusForResult, and then the button
    // must not be tapped again.
    if (!screen->getIsSellMode() && !tapWhen(inWindow(SceneBlacksmith::kSellAllButton), "sell all"))
        return false;
    // Limited by the wish, by what one sale may hold and by what the list has: 3 wanted with 2
    // entries in the list gives 2.
    const int units = std::min(
        {count, SceneBlacksmith::kMaxSell, static_cast<int>(Playdata::getInstance()->getItemMaterialList().size())});
    // The cells are tagged by their place in the list, so this picks the first units from 0 on.
    // The view is looked up for each tap, and no view gives null.
    for (int i = 0; i < units; ++i)
        if (!tapWhen(
                [this, i]() -> engine::Node* {
                    auto* view = dynamic_cast<engine::ScrollView*>(
                        m_Driver.find({kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kScrollView}));
                    return view != nullptr ? view->getChildByTag(i) : nullptr;
                },
                "material cell " + std::to_string(i)))
            return false;
    // Taken before the sale is confirmed, as the gold earned is reported as the difference.
    const unsigned goldBefore = Playdata::getInstance()->getValGold();
    if (!tapWhen(inWindow(SceneBlacksmith::kSellButton), "sell") || !answerYes("sale yes") ||
        !tapMessage("sale report"))
        return false;
    say("sold " + std::to_string(units) + " material units for " +
        std::to_string(Playdata::getInstance()->getValGold() - goldBefore) + " gold: " + figures());
    return true;
}

bool RoadBlacksmithShop::sellSurplusForResult()
{
    // This road starts on the material list that the clear result has led to, not from the
    // blacksmith's menu.
    if (!m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqMaterialList, 1, kCap))
        return false;
    say("the material box is over by " + std::to_string(overBox()) + ": " + figures());
    // One sale is capped at kMaxSell, so a large surplus takes several rounds. The surplus is
    // worked out again before each one, and a box that is not over sells nothing.
    while (overBox() > 0)
        if (!sellUnits(overBox()))
            return false;
    // The same button has two meanings: in sale mode it only ends the mode, outside it it leaves
    // the list. That is why it may be tapped twice below.
    const auto back = [this] {
        return m_Driver.find(
            {kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kBackButton, SceneBlacksmith::kBackButton});
    };
    // Out of sale mode first, then back to the result.
    if (blacksmith(m_Driver)->getIsSellMode() && !tapWhen(back, "leave sale mode"))
        return false;
    if (!tapWhen(back, "back to the result"))
        return false;
    return m_Driver.waitForScreen("SceneGameResult", kCap);
}

bool RoadBlacksmithShop::powerUpOnce()
{
    Playdata* pd = Playdata::getInstance();
    int heroIndex = -1;
    int kind = 0;
    // Takes the first hero in the player's order who can pay for a power-up, trying the weapon
    // before the armour. Rented heroes are passed over. The break leaves only the inner loop; the
    // outer one ends because heroIndex is no longer negative.
    for (int i = 0; i < pd->getHeroNum() && heroIndex < 0; ++i) {
        const SPlaydataHero* hero = pd->getDataHero(i);
        for (int k : {SynthItemWeapon, SynthItemArmor}) {
            if (hero != nullptr && hero->position != HeroPositionRental && synthesisCostOf(*hero, k).affordable(*pd)) {
                heroIndex = i;
                kind = k;
                break;
            }
        }
    }
    if (heroIndex < 0) {
        say("no hero can be powered up with what the player holds: " + figures());
        return false;
    }
    using velorin::LayerSynthesis;
    // A copy, not a reference: the power-up changes the hero's record, and the old weapon or
    // armour id is needed for the line said afterwards.
    const SPlaydataHero before = *pd->getDataHero(heroIndex);
    if (!tapWhen(
            [this] {
                return m_Driver.find({kScreen, SceneBlacksmith::kMenuWindow, SceneBlacksmith::kMenuSynthButton,
                                      SceneBlacksmith::kMenuSynthButton});
            },
            "power-up menu"))
        return false;
    // The cells of the hero list are tagged with the hero's index in the player's data, so
    // heroIndex serves for both.
    if (!tapWhen(
            [this, heroIndex]() -> engine::Node* {
                auto* view = dynamic_cast<engine::ScrollView*>(
                    m_Driver.find({kScreen, SceneBlacksmith::kHeroWindow, SceneBlacksmith::kScrollView}));
                return view != nullptr ? view->getChildByTag(heroIndex) : nullptr;
            },
            "hero " + std::to_string(heroIndex)))
        return false;
    const int button = kind == SynthItemWeapon ? LayerSynthesis::kWeaponButtonTag : LayerSynthesis::kArmorButtonTag;
    // The popup has a main window and a check window with buttons of their own, so the finder
    // takes the window's tag as well as the button's.
    const auto inPopup = [this](int window, int tag) {
        return [this, window, tag] {
            return m_Driver.find({kScreen, SceneBlacksmith::kSynthesisPopup, window, tag, tag});
        };
    };
    // The order follows the windows: the kind is chosen in the main window, the power-up confirmed
    // in the check window, then the yes/no question and the message answered. Each button appears
    // only after the tap before it.
    if (!tapWhen(inPopup(LayerSynthesis::kMainWindowTag, button), "power-up of the kind") ||
        !tapWhen(inPopup(LayerSynthesis::kCheckWindowTag, LayerSynthesis::kPowerUpButtonTag), "power-up") ||
        !answerYes("power-up yes") || !tapMessage("power-up success"))
        return false;
    const SPlaydataHero& after = *pd->getDataHero(heroIndex);
    say("powered up hero " + std::to_string(heroIndex) + "'s " + (kind == SynthItemWeapon ? "weapon " : "armour ") +
        std::to_string(kind == SynthItemWeapon ? before.weaponId : before.armorId) + " to " +
        std::to_string(kind == SynthItemWeapon ? after.weaponId : after.armorId) + ": " + figures());
    // Two levels have to be left, the popup and then the hero list, before the blacksmith is back
    // at its menu, where sellOneFromDetail starts.
    return tapWhen(inPopup(LayerSynthesis::kMainWindowTag, LayerSynthesis::kBackTag), "power-up back") &&
           tapWhen(
               [this] {
                   return m_Driver.find({kScreen, SceneBlacksmith::kHeroWindow, SceneBlacksmith::kBackButton,
                                         SceneBlacksmith::kBackButton});
               },
               "hero list back") &&
           m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqInit, -1, kCap);
}

bool RoadBlacksmithShop::sellOneFromDetail()
{
    if (Playdata::getInstance()->getItemMaterialNum() < 1)
        return m_Driver.fail("no material to sell");
    const unsigned goldBefore = Playdata::getInstance()->getValGold();
    using velorin::LayerItemDetail;
    // Sells through the detail of the first cell and not through sale mode, so no count is chosen
    // and the sell button sits in the detail's window.
    if (!tapWhen(
            [this] {
                return m_Driver.find({kScreen, SceneBlacksmith::kMenuWindow, SceneBlacksmith::kMenuMaterialButton,
                                      SceneBlacksmith::kMenuMaterialButton});
            },
            "material menu") ||
        !tapWhen(
            [this]() -> engine::Node* {
                auto* view = dynamic_cast<engine::ScrollView*>(
                    m_Driver.find({kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kScrollView}));
                return view != nullptr ? view->getChildByTag(0) : nullptr;
            },
            "first material") ||
        !tapWhen(
            [this] {
                return m_Driver.find({kScreen, SceneBlacksmith::kItemDetail, LayerItemDetail::kWindowTag,
                                      LayerItemDetail::kSellTag, LayerItemDetail::kSellTag});
            },
            "detail sell") ||
        !answerYes("detail sale yes") || !tapMessage("sale report"))
        return false;
    say("sold one material unit for " + std::to_string(Playdata::getInstance()->getValGold() - goldBefore) +
        " gold: " + figures());
    // Closing the list brings the blacksmith back to SeqInit, the state in which this step found
    // it.
    return tapWhen(
               [this] {
                   return m_Driver.find({kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kBackButton,
                                         SceneBlacksmith::kBackButton});
               },
               "material list back") &&
           m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqInit, -1, kCap);
}

// ---- Shop ----

engine::Node* RoadBlacksmithShop::shopMenuButton(int sequence) const
{
    using velorin::SceneShop;
    // The five buttons in order: gems, stamina, items, hero box, material box.
    const int button = SceneShop::kMenuButton + (sequence <= SceneShop::SeqItem ? sequence - 1 : sequence - 2);
    // The offset drops by one more after SeqItem because the sequence right behind it has no
    // button in the menu. Passing that one would give SeqItem + 1 - 2, the items button again.
    return m_Driver.find({kScreen, SceneShop::kWindow, button, button});
}

bool RoadBlacksmithShop::shopIdle()
{
    return m_Driver.waitFor<velorin::SceneShop>(velorin::SceneShop::SeqInit, -1, kCap);
}

engine::Node* RoadBlacksmithShop::openItemShop()
{
    using velorin::SceneShop;
    // The tap only starts the opening; the popup node appears some frames later, so its existence
    // is waited for. Null is returned if either part fails, and the callers' casts pass it on.
    if (!tapWhen([this] { return shopMenuButton(SceneShop::SeqItem); }, "items menu") ||
        !m_Driver.runUntil(
            [this] {
                return m_Driver.find({kScreen, SceneShop::kPopup}) != nullptr;
            },
            kCap, "the item shop"))
        return nullptr;
    return m_Driver.find({kScreen, SceneShop::kPopup});
}

std::function<engine::Node*()> RoadBlacksmithShop::inItemShop(std::vector<int> path) const
{
    // The path is moved into the finder, which therefore may outlive the caller's list. Every call
    // walks down again from the popup, so no old node is kept. Below a scroll view the child is
    // asked of the view as a ScrollView; a missing level gives null, which is carried through the
    // rest of the path.
    return [this, path = std::move(path)]() -> engine::Node* {
        engine::Node* node = m_Driver.find({kScreen, velorin::SceneShop::kPopup});
        for (int tag : path) {
            auto* view = dynamic_cast<engine::ScrollView*>(node);
            node = node == nullptr ? nullptr : view != nullptr ? view->getChildByTag(tag) : node->getChildByTag(tag);
        }
        return node;
    };
}

namespace {

bool purchaseReported(const ScreenDriver& driver)
{
    const auto* shop = dynamic_cast<const velorin::SceneShop*>(driver.screen());
    // The wait layer has to be gone too, since the sequence is already SeqItem while the request
    // is still on its way.
    return shop != nullptr && shop->getSequence() == velorin::SceneShop::SeqItem && !shop->existConnectingLayer();
}

} // namespace

bool RoadBlacksmithShop::buyOneItem()
{
    using velorin::LayerShopItem;
    auto* shop = dynamic_cast<LayerShopItem*>(openItemShop());
    Playdata* pd = Playdata::getInstance();
    int block = -1;
    // Looks for the first block of which the player can pay one unit and does not yet hold the
    // most allowed. Without a shop the loop does not run, and block stays -1 for the failure
    // below.
    for (size_t i = 0; shop != nullptr && i < shop->getBlockItems().size() && block < 0; ++i) {
        const auto* record = velorinengine::VleIF::getInstance()->getConsumInfo(shop->getBlockItems()[i]);
        // Price kind 2 is paid in gold, the others are measured against the gems.
        const unsigned held = record->priceKind == 2 ? pd->getValGold() : pd->getValCharge();
        if (record->no > 0 && held >= static_cast<unsigned>(record->buyPrice) &&
            pd->getValItemConsum(record->no) < LayerShopItem::kMaxHeld)
            block = static_cast<int>(i);
    }
    if (block < 0)
        return m_Driver.fail("no consumable the player can pay");
    // The block is a place in the shop's list, while the player's data counts by item number, so
    // both are needed.
    const int item = shop->getBlockItems()[static_cast<size_t>(block)];
    const int heldBefore = pd->getValItemConsum(item);
    const auto blockButton = inItemShop(
        {LayerShopItem::kMainWindowTag, LayerShopItem::kScrollViewTag, LayerShopItem::kBlockButtonTag + block});
    m_Driver.step(40); // the shop opens
    // The trailing call resolves the list once, whereas blockButton is passed as a finder because
    // it is asked again after each swipe.
    bringIntoView(inItemShop({LayerShopItem::kMainWindowTag, LayerShopItem::kScrollViewTag})(), blockButton);
    // Plus is not tapped, so the number window's starting quantity of one unit is what gets
    // bought.
    if (!tapWhen(blockButton, "buy of block " + std::to_string(block)) ||
        !tapWhen(
            inItemShop({LayerShopItem::kMainWindowTag, LayerShopItem::kNumberWindowTag, LayerShopItem::kDecideTag}),
            "decide") ||
        !answerYes("purchase yes") || !tapMessage("purchase message") ||
        !m_Driver.runUntil([this] { return purchaseReported(m_Driver); }, kCap, "the purchase reported"))
        return false;
    say("bought item " + std::to_string(item) + " (" + std::to_string(heldBefore) + " held before, " +
        std::to_string(pd->getValItemConsum(item)) + " after): " + figures());
    return tapWhen(inItemShop({LayerShopItem::kMainWindowTag, LayerShopItem::kBackTag, LayerShopItem::kBackTag}),
                   "item shop back") &&
           shopIdle();
}

bool RoadBlacksmithShop::extendMaterialBox()
{
    using velorin::SceneShop;
    Playdata* pd = Playdata::getInstance();
    const int places = pd->getValStockMaterial();
    const unsigned gems = pd->getValCharge();
    if (places >= SceneShop::kBoxMax)
        return m_Driver.fail("the material box has its most places already");
    if (!tapWhen([this] { return shopMenuButton(SceneShop::SeqStockMaterial); }, "material box menu") ||
        !answerYes("extension yes") || !tapMessage("extension report") || !shopIdle())
        return false;
    // The places must have grown and the gems dropped; one without the other fails. Both are read
    // after shopIdle(), when the shop has finished with the purchase.
    if (pd->getValStockMaterial() <= places || pd->getValCharge() >= gems)
        return m_Driver.fail("the material box did not grow for gems");
    say("the material box extended from " + std::to_string(places) + " to " +
        std::to_string(pd->getValStockMaterial()) + " places for " + std::to_string(gems - pd->getValCharge()) +
        " gems: " + figures());
    return true;
}

bool RoadBlacksmithShop::refillStamina()
{
    using velorin::SceneShop;
    Playdata* pd = Playdata::getInstance();
    const int stamina = pd->getValStamina();
    const unsigned gems = pd->getValCharge();
    // Checked before the menu is opened, since with full stamina the checks after the refill would
    // prove nothing.
    if (pd->getStaminaPercent() >= 100)
        return m_Driver.fail("the stamina is full: nothing to refill");
    if (!tapWhen([this] { return shopMenuButton(SceneShop::SeqStamina); }, "stamina menu") ||
        !answerYes("refill yes") || !tapMessage("refill report") || !shopIdle())
        return false;
    // The refill has to reach the maximum exactly and to have cost gems.
    if (pd->getValStamina() != pd->getValStaminaMax() || pd->getValCharge() >= gems)
        return m_Driver.fail("the stamina was not refilled for gems");
    say("the stamina refilled from " + std::to_string(stamina) + " to " + std::to_string(pd->getValStamina()) +
        " for " + std::to_string(gems - pd->getValCharge()) + " gems: " + figures());
    return true;
}

// Provokes a purchase the gold cannot cover, accepts the offered exchange of gems for gold, and
// then makes the same purchase again. Needs a consumable sold for gold and enough gems for the
// missing part.
bool RoadBlacksmithShop::exchangeForPurchase()
{
    using velorin::LayerShopItem;
    auto* shop = dynamic_cast<LayerShopItem*>(openItemShop());
    if (shop == nullptr)
        return false;
    Playdata* pd = Playdata::getInstance();
    const unsigned gold = pd->getValGold();
    // The dearest consumable sold for gold, in the fewest units that cost more than the gold held.
    int block = -1;
    int units = 0;
    int price = 0;
    for (size_t i = 0; i < shop->getBlockItems().size(); ++i) {
        const auto* record = velorinengine::VleIF::getInstance()->getConsumInfo(shop->getBlockItems()[i]);
        // price starts at 0, so this also drops prices of zero or less and keeps the division
        // below from dividing by zero. Later it lets only dearer items through.
        if (record == nullptr || record->no <= 0 || record->priceKind != 2 || record->buyPrice <= price)
            continue;
        // Gives the smallest count that costs more than the gold held: 1000 gold at a price of 300
        // is 3 + 1 = 4 units, or 1200. At 500 it is 3 units, as 2 would cost exactly what is held.
        const int needed = static_cast<int>(gold / static_cast<unsigned>(record->buyPrice)) + 1;
        // A count that would go over the most units allowed cannot be bought, so the item is
        // passed over and a cheaper one may stay chosen.
        if (pd->getValItemConsum(record->no) + needed > LayerShopItem::kMaxHeld)
            continue;
        block = static_cast<int>(i);
        units = needed;
        price = record->buyPrice;
    }
    const auto back = inItemShop({LayerShopItem::kMainWindowTag, LayerShopItem::kBackTag, LayerShopItem::kBackTag});
    // Finding nothing is not a failure: the road goes back to the menu and carries on without an
    // exchange.
    if (block < 0) {
        say("no purchase the shop allows costs more than the " + std::to_string(gold) + " gold held: no exchange");
        return tapWhen(back, "item shop back") && shopIdle();
    }
    const int total = units * price;
    int gemsNeeded = 0;
    int goldBought = 0;
    // Only the shortfall is exchanged: with a total of 1200 and 1000 gold held, gems for 200 gold
    // are needed. They are checked here, before the first tap on the item.
    if (!CmUtil::getExchangeChargeToGold(total - static_cast<int>(gold), gemsNeeded, goldBought) ||
        pd->getValCharge() < static_cast<unsigned>(gemsNeeded))
        return m_Driver.fail("too few gems to exchange for the " + std::to_string(total - static_cast<int>(gold)) +
                             " gold a purchase lacks");
    const int item = shop->getBlockItems()[static_cast<size_t>(block)];
    const int heldBefore = pd->getValItemConsum(item);
    const unsigned gemsBefore = pd->getValCharge();
    const auto blockButton = inItemShop(
        {LayerShopItem::kMainWindowTag, LayerShopItem::kScrollViewTag, LayerShopItem::kBlockButtonTag + block});
    const auto number = [this](int tag) {
        return inItemShop({LayerShopItem::kMainWindowTag, LayerShopItem::kNumberWindowTag, tag});
    };
    m_Driver.step(40); // the shop opens
    bringIntoView(inItemShop({LayerShopItem::kMainWindowTag, LayerShopItem::kScrollViewTag})(), blockButton);
    if (!tapWhen(blockButton, "buy of block " + std::to_string(block)))
        return false;
    // One tap of plus per further unit, each counted on the window before the next.
    const auto shows = [number](int count) {
        auto* label = dynamic_cast<engine::Label*>(number(LayerShopItem::kQuantityTag)());
        // Tests that the text starts with the count and a space. The space matters: without it a
        // wait for 2 would already accept 20.
        return label != nullptr && label->getString().rfind(std::to_string(count) + " ", 0) == 0;
    };
    // The window opens with one unit, so 4 units take three taps. Waiting for the label after each
    // tap keeps a tap from being lost while the window is still counting the last.
    for (int count = 2; count <= units; ++count)
        if (!tapWhen(number(LayerShopItem::kPlusTag), "plus", kCap) ||
            !m_Driver.runUntil([&shows, count] { return shows(count); }, kCap, std::to_string(count) + " units"))
            return false;
    const auto decide = number(LayerShopItem::kDecideTag);
    // The first decision ends in the message about the gold and the exchange question. The gold
    // reaching the total is the sign that the exchange has arrived, as the shop's state alone
    // looks the same before and after.
    if (!tapWhen(decide, "decide") || !answerYes("purchase yes") || !tapMessage("not enough gold") ||
        !answerYes("exchange yes") ||
        !m_Driver.runUntil(
            [this, total] {
                return purchaseReported(m_Driver) &&
                       Playdata::getInstance()->getValGold() >= static_cast<unsigned>(total);
            },
            kCap, "the exchange"))
        return false;
    say("exchanged " + std::to_string(gemsBefore - pd->getValCharge()) + " gems for " +
        std::to_string(pd->getValGold() - gold) + " gold, what " + std::to_string(units) + " units of item " +
        std::to_string(item) + " at " + std::to_string(price) + " lacked: " + figures());
    // The number window is still open with the chosen count, so decide can be tapped again without
    // any plus. This time the purchase message comes directly.
    if (!tapWhen(decide, "decide again") || !answerYes("purchase yes") || !tapMessage("purchase message") ||
        !m_Driver.runUntil([this] { return purchaseReported(m_Driver); }, kCap, "the purchase reported"))
        return false;
    // The exact count is compared, so a purchase made twice would fail as well as one that did not
    // arrive.
    if (pd->getValItemConsum(item) != heldBefore + units)
        return m_Driver.fail("the purchase after the exchange is not held");
    say("bought " + std::to_string(units) + " units of item " + std::to_string(item) + ": " + figures());
    return tapWhen(back, "item shop back") && shopIdle();
}

void RoadBlacksmithShop::stockStore(activity::DesktopStore& store)
{
    const std::vector<std::string> skus = CmUtil::getPurchaseItemName();
    for (size_t i = 0; i < skus.size(); ++i) {
        // Products the store already has are left as they are, so calling this again adds nothing
        // twice. The second missing one, at index 1, becomes "Gem bag 2" at "$2.99".
        if (store.findProduct(skus[i]) == nullptr)
            store.addProduct({skus[i], "Gem bag " + std::to_string(i + 1), "Gems for the shop",
                              "$" + std::to_string(i + 1) + ".99"});
    }
}

bool RoadBlacksmithShop::buyGems()
{
    using velorin::LayerCharge;
    using velorin::SceneShop;
    Playdata* pd = Playdata::getInstance();
    const unsigned gems = pd->getValCharge();
    const auto gemShop = [this](std::initializer_list<int> path) {
        // The tags are copied into a vector because the array behind an initializer_list ends with
        // the call, while the finder is used later. The gem shop lies on the overlay, so
        // inItemShop, which starts from the screen's popup, cannot serve here.
        return [this, tags = std::vector<int>(path)]() -> engine::Node* {
            engine::Node* node = m_Driver.find({SceneBase::kOverlayLayerTag, SceneShop::kGemShop});
            for (int tag : tags) {
                auto* view = dynamic_cast<engine::ScrollView*>(node);
                node = node == nullptr   ? nullptr
                       : view != nullptr ? view->getChildByTag(tag)
                                         : node->getChildByTag(tag);
            }
            return node;
        };
    };
    if (!tapWhen([this] { return shopMenuButton(SceneShop::SeqCharge); }, "gems menu") ||
        !tapWhen(gemShop({LayerCharge::kWindowTag, LayerCharge::kScrollViewTag, LayerCharge::kBuyButtonTag}),
                 "the first gem bag") ||
        !m_Driver.runUntil(
            [this, pd, gems] {
                const auto* shop = dynamic_cast<const SceneShop*>(m_Driver.screen());
                // Higher gems alone are not the end: the charge log must also have left the
                // pending list, and the shop must be at step -1 with no wait layer, before the
                // message is tapped.
                return shop != nullptr && pd->getValCharge() > gems && pd->getPendingChargeLogs().empty() &&
                       shop->getSeqStep() == -1 && !shop->existConnectingLayer();
            },
            kCap, "the bag credited and its charge log accepted"))
        return false;
    const auto dialog = gemShop({LayerCharge::kDialogTag});
    const auto dialogButton = [dialog]() -> engine::Node* {
        // The node found first is the one holding the button, and the button is its child with the
        // same tag, hence the second lookup.
        engine::Node* menu = ScreenDriver::findTagBelow(dialog(), LayerCharge::kDialogButtonTag);
        return menu != nullptr ? menu->getChildByTag(LayerCharge::kDialogButtonTag) : nullptr;
    };
    // The message is answered first, then the gem shop is closed, and only then can the shop's
    // menu be idle again.
    if (!tapWhen(dialogButton, "the purchase's message") ||
        !tapWhen(gemShop({LayerCharge::kWindowTag, LayerCharge::kBackButtonTag, LayerCharge::kBackButtonTag}),
                 "gem shop back") ||
        !shopIdle())
        return false;
    say("bought a bag of " + std::to_string(pd->getValCharge() - gems) +
        " gems through the store, its charge log "
        "accepted: " +
        figures());
    return true;
}

bool RoadBlacksmithShop::playFromHome()
{
    say("from home: " + figures());
    if (!m_Driver.tapTab(3) || !m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqInit, -1, kCap))
        return false;
    // Both steps leave the blacksmith at its menu, so the shop's tab can be tapped straight after
    // them.
    if (!powerUpOnce() || !sellOneFromDetail())
        return false;
    if (!m_Driver.tapTab(4) || !m_Driver.waitFor<velorin::SceneShop>(velorin::SceneShop::SeqInit, -1, kCap))
        return false;
    if (!buyOneItem() || !m_Driver.tapTab(0) || !m_Driver.waitForScreen("SceneHome", kCap))
        return false;
    say("back home: " + figures());
    return true;
}

bool RoadBlacksmithShop::playShopGemsFromHome(activity::DesktopStore* store)
{
    // Without a store no products are added here, and buyGems depends on what the caller has set
    // up.
    if (store != nullptr)
        stockStore(*store);
    say("from home: " + figures());
    if (!m_Driver.tapTab(4) || !m_Driver.waitFor<velorin::SceneShop>(velorin::SceneShop::SeqInit, -1, kCap))
        return false;
    // The first three steps spend gems and only the last one adds some, so the gems held at the
    // start have to cover the box, the stamina and the exchange together.
    if (!extendMaterialBox() || !refillStamina() || !exchangeForPurchase() || !buyGems() || !m_Driver.tapTab(0) ||
        !m_Driver.waitForScreen("SceneHome", kCap))
        return false;
    say("back home: " + figures());
    return true;
}

} // namespace driver
