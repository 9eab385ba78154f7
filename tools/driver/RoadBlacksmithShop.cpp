#include "driver/RoadBlacksmithShop.h"

#include "Layer/HbdLayerItemDetail.h"
#include "Layer/HbdLayerShopItem.h"
#include "Layer/HbdLayerSynthesis.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneBlacksmith.h"
#include "Scene/HbdSceneShop.h"
#include "System/HbdPlaydata.h"
#include "System/SynthesisCost.h"
#include "VelorinEngine/VleIF.h"
#include "driver/ScreenDriver.h"

#include "engine/Director.h"
#include "engine/InputHooks.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"

#include <algorithm>
#include <vector>

namespace driver {

namespace {

using velorin::SceneBase;
using velorin::SceneBlacksmith;
constexpr int kScreen = SceneBase::kScreenLayerTag;
constexpr int kSteadyFrames = 30;
constexpr int kMessageButton = 2800013;
constexpr int kYesNo = 2800001;

bool transitionRunning()
{
    return engine::Director::getInstance()->isTransitionRunning();
}

SceneBlacksmith* blacksmith(const ScreenDriver& driver)
{
    return dynamic_cast<SceneBlacksmith*>(driver.screen());
}

int overBox()
{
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
    engine::Node* candidate = nullptr;
    engine::Node* unreachable = nullptr;
    int steady = 0;
    for (int frame = 0; frame < cap; ++frame) {
        engine::Node* node = transitionRunning() ? nullptr : find();
        if (!ScreenDriver::reachable(node)) {
            unreachable = node;
            node = nullptr;
        }
        steady = node != nullptr && node == candidate ? steady + 1 : 0;
        candidate = node;
        if (node != nullptr && steady >= kSteadyFrames)
            return m_Driver.tapNode(node, what);
        m_Driver.step();
    }
    return m_Driver.fail("gave up after " + std::to_string(cap) + " frames waiting for " + what +
                         (unreachable != nullptr ? " (" + engine::InputHooks::whyUnreachable(unreachable) + ")"
                                                 : std::string(" (not found)")));
}

bool RoadBlacksmithShop::tapMessage(const std::string& what)
{
    return tapWhen(
        [this]() -> engine::Node* {
            for (engine::Node* root : {m_Driver.find({kScreen}), m_Driver.find({kScreen, SceneBlacksmith::kSynthesisPopup}),
                                       m_Driver.find({kScreen, velorin::SceneShop::kPopup}),
                                       m_Driver.find({SceneBase::kOverlayLayerTag})}) {
                engine::Node* dialog = root != nullptr ? root->getChildByTag(SceneBlacksmith::kMessage) : nullptr;
                engine::Node* menu = ScreenDriver::findTagBelow(dialog, kMessageButton);
                if (menu != nullptr && menu->getChildByTag(kMessageButton) != nullptr)
                    return menu->getChildByTag(kMessageButton);
            }
            return nullptr;
        },
        what);
}

void RoadBlacksmithShop::bringIntoView(engine::Node* list, const std::function<engine::Node*()>& find)
{
    using Phase = engine::Event::TouchPhase;
    for (int swipe = 0; swipe < 8 && list != nullptr && find() != nullptr && !ScreenDriver::reachable(find());
         ++swipe) {
        const engine::Size size = list->getContentSize();
        const engine::Vec2 from = list->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 4));
        m_Driver.touch(Phase::Began, from.x, from.y);
        m_Driver.step();
        for (int move = 1; move <= 10; ++move) {
            m_Driver.touch(Phase::Moved, from.x, from.y + size.height * 0.05f * static_cast<float>(move));
            m_Driver.step();
        }
        m_Driver.touch(Phase::Ended, from.x, from.y + size.height * 0.5f);
        m_Driver.step(60);
    }
}

bool RoadBlacksmithShop::answerYes(const std::string& what)
{
    return tapWhen(
        [this]() -> engine::Node* {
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
    const auto inWindow = [this](int tag) {
        return [this, tag] { return m_Driver.find({kScreen, SceneBlacksmith::kMaterialWindow, tag, tag}); };
    };
    if (!screen->getIsSellMode() && !tapWhen(inWindow(SceneBlacksmith::kSellAllButton), "sell all"))
        return false;
    const int units = std::min({count, SceneBlacksmith::kMaxSell,
                                static_cast<int>(Playdata::getInstance()->getItemMaterialList().size())});
    for (int i = 0; i < units; ++i) {
        if (!tapWhen(
                [this, i]() -> engine::Node* {
                    auto* view = dynamic_cast<engine::ScrollView*>(
                        m_Driver.find({kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kScrollView}));
                    return view != nullptr ? view->getChildByTag(i) : nullptr;
                },
                "material cell " + std::to_string(i)))
            return false;
    }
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
    if (!m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqMaterialList, 1, kCap))
        return false;
    say("the material box is over by " + std::to_string(overBox()) + ": " + figures());
    while (overBox() > 0) {
        if (!sellUnits(overBox()))
            return false;
    }
    const auto back = [this] {
        return m_Driver.find({kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kBackButton,
                              SceneBlacksmith::kBackButton});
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
    const SPlaydataHero before = *pd->getDataHero(heroIndex);
    if (!tapWhen([this] { return m_Driver.find({kScreen, SceneBlacksmith::kMenuWindow, SceneBlacksmith::kMenuSynthButton,
                                                SceneBlacksmith::kMenuSynthButton}); },
                 "power-up menu"))
        return false;
    if (!tapWhen(
            [this, heroIndex]() -> engine::Node* {
                auto* view = dynamic_cast<engine::ScrollView*>(
                    m_Driver.find({kScreen, SceneBlacksmith::kHeroWindow, SceneBlacksmith::kScrollView}));
                return view != nullptr ? view->getChildByTag(heroIndex) : nullptr;
            },
            "hero " + std::to_string(heroIndex)))
        return false;
    const int button = kind == SynthItemWeapon ? LayerSynthesis::kWeaponButtonTag : LayerSynthesis::kArmorButtonTag;
    const auto inPopup = [this](int window, int tag) {
        return [this, window, tag] {
            return m_Driver.find({kScreen, SceneBlacksmith::kSynthesisPopup, window, tag, tag});
        };
    };
    if (!tapWhen(inPopup(LayerSynthesis::kMainWindowTag, button), "power-up of the kind") ||
        !tapWhen(inPopup(LayerSynthesis::kCheckWindowTag, LayerSynthesis::kPowerUpButtonTag), "power-up") ||
        !answerYes("power-up yes") || !tapMessage("power-up success"))
        return false;
    const SPlaydataHero& after = *pd->getDataHero(heroIndex);
    say("powered up hero " + std::to_string(heroIndex) + "'s " + (kind == SynthItemWeapon ? "weapon " : "armour ") +
        std::to_string(kind == SynthItemWeapon ? before.weaponId : before.armorId) + " to " +
        std::to_string(kind == SynthItemWeapon ? after.weaponId : after.armorId) + ": " + figures());
    return tapWhen(inPopup(LayerSynthesis::kMainWindowTag, LayerSynthesis::kBackTag), "power-up back") &&
           tapWhen([this] { return m_Driver.find({kScreen, SceneBlacksmith::kHeroWindow, SceneBlacksmith::kBackButton,
                                                  SceneBlacksmith::kBackButton}); },
                   "hero list back") &&
           m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqInit, -1, kCap);
}

bool RoadBlacksmithShop::sellOneFromDetail()
{
    if (Playdata::getInstance()->getItemMaterialNum() < 1)
        return m_Driver.fail("no material to sell");
    const unsigned goldBefore = Playdata::getInstance()->getValGold();
    using velorin::LayerItemDetail;
    if (!tapWhen([this] { return m_Driver.find({kScreen, SceneBlacksmith::kMenuWindow,
                                                SceneBlacksmith::kMenuMaterialButton,
                                                SceneBlacksmith::kMenuMaterialButton}); },
                 "material menu") ||
        !tapWhen(
            [this]() -> engine::Node* {
                auto* view = dynamic_cast<engine::ScrollView*>(
                    m_Driver.find({kScreen, SceneBlacksmith::kMaterialWindow, SceneBlacksmith::kScrollView}));
                return view != nullptr ? view->getChildByTag(0) : nullptr;
            },
            "first material") ||
        !tapWhen([this] { return m_Driver.find({kScreen, SceneBlacksmith::kItemDetail, LayerItemDetail::kWindowTag,
                                                LayerItemDetail::kSellTag, LayerItemDetail::kSellTag}); },
                 "detail sell") ||
        !answerYes("detail sale yes") || !tapMessage("sale report"))
        return false;
    say("sold one material unit for " + std::to_string(Playdata::getInstance()->getValGold() - goldBefore) +
        " gold: " + figures());
    return tapWhen([this] { return m_Driver.find({kScreen, SceneBlacksmith::kMaterialWindow,
                                                  SceneBlacksmith::kBackButton, SceneBlacksmith::kBackButton}); },
                   "material list back") &&
           m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqInit, -1, kCap);
}

// ---- Shop ----

bool RoadBlacksmithShop::buyOneItem()
{
    using velorin::LayerShopItem;
    using velorin::SceneShop;
    if (!tapWhen([this] { return m_Driver.find({kScreen, SceneShop::kWindow, SceneShop::kMenuButton + 2,
                                                SceneShop::kMenuButton + 2}); },
                 "items menu") ||
        !m_Driver.runUntil([this] { return m_Driver.find({kScreen, SceneShop::kPopup}) != nullptr; }, kCap,
                           "the item shop"))
        return false;
    auto* shop = dynamic_cast<LayerShopItem*>(m_Driver.find({kScreen, SceneShop::kPopup}));
    Playdata* pd = Playdata::getInstance();
    int block = -1;
    for (size_t i = 0; shop != nullptr && i < shop->getBlockItems().size() && block < 0; ++i) {
        const auto* record = velorinengine::VleIF::getInstance()->getConsumInfo(shop->getBlockItems()[i]);
        const unsigned held = record->priceKind == 2 ? pd->getValGold() : pd->getValCharge();
        if (record->no > 0 && held >= static_cast<unsigned>(record->buyPrice) &&
            pd->getValItemConsum(record->no) < LayerShopItem::kMaxHeld)
            block = static_cast<int>(i);
    }
    if (block < 0)
        return m_Driver.fail("no consumable the player can pay");
    const int item = shop->getBlockItems()[static_cast<size_t>(block)];
    const int heldBefore = pd->getValItemConsum(item);
    const auto inShop = [this](std::vector<int> path) {
        return [this, path = std::move(path)]() -> engine::Node* {
            engine::Node* node = m_Driver.find({kScreen, SceneShop::kPopup});
            for (int tag : path) {
                auto* view = dynamic_cast<engine::ScrollView*>(node);
                node = node == nullptr ? nullptr : view != nullptr ? view->getChildByTag(tag) : node->getChildByTag(tag);
            }
            return node;
        };
    };
    const auto blockButton =
        inShop({LayerShopItem::kMainWindowTag, LayerShopItem::kScrollViewTag, LayerShopItem::kBlockButtonTag + block});
    m_Driver.step(40); // the shop opens
    bringIntoView(inShop({LayerShopItem::kMainWindowTag, LayerShopItem::kScrollViewTag})(), blockButton);
    if (!tapWhen(blockButton, "buy of block " + std::to_string(block)) ||
        !tapWhen(inShop({LayerShopItem::kMainWindowTag, LayerShopItem::kNumberWindowTag, LayerShopItem::kDecideTag}),
                 "decide") ||
        !answerYes("purchase yes") || !tapMessage("purchase message") ||
        !m_Driver.runUntil(
            [this] {
                const auto* s = dynamic_cast<const SceneShop*>(m_Driver.screen());
                return s != nullptr && s->getSequence() == SceneShop::SeqItem && !s->existConnectingLayer();
            },
            kCap, "the purchase reported"))
        return false;
    say("bought item " + std::to_string(item) + " (" + std::to_string(heldBefore) + " held before, " +
        std::to_string(pd->getValItemConsum(item)) + " after): " + figures());
    return tapWhen(inShop({LayerShopItem::kMainWindowTag, LayerShopItem::kBackTag, LayerShopItem::kBackTag}),
                   "item shop back") &&
           m_Driver.waitFor<SceneShop>(SceneShop::SeqInit, -1, kCap);
}

bool RoadBlacksmithShop::playFromHome()
{
    say("from home: " + figures());
    if (!m_Driver.tapTab(3) || !m_Driver.waitFor<SceneBlacksmith>(SceneBlacksmith::SeqInit, -1, kCap))
        return false;
    if (!powerUpOnce() || !sellOneFromDetail())
        return false;
    if (!m_Driver.tapTab(4) || !m_Driver.waitFor<velorin::SceneShop>(velorin::SceneShop::SeqInit, -1, kCap))
        return false;
    if (!buyOneItem() || !m_Driver.tapTab(0) || !m_Driver.waitForScreen("SceneHome", kCap))
        return false;
    say("back home: " + figures());
    return true;
}

} // namespace driver
