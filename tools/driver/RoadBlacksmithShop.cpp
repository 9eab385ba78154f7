#include "driver/RoadBlacksmithShop.h"

#include "Layer/HbdLayerItemDetail.h"
#include "Layer/HbdLayerSynthesis.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneBlacksmith.h"
#include "Scene/HbdSceneShop.h"
#include "System/HbdPlaydata.h"
#include "System/SynthesisCost.h"
#include "driver/ScreenDriver.h"

#include "engine/Director.h"
#include "engine/InputHooks.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"

#include <algorithm>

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

} // namespace driver
