/*
 * Drives the shop as a two-level state machine: update() picks a method by m_Sequence, and that
 * method does one frame of work chosen by m_SeqStep. A step of -1 matches no case, so the sequence
 * idles until a popup or message callback writes a new step or calls setSequence. The stamina, box
 * and exchange purchases go through a confirmation, a check of the gems held, a request polled
 * through m_Net, and then the change to Playdata. The sequences share m_Net, so it is reset before
 * a new request starts.
 */
#include "Scene/HbdSceneShop.h"

#include "Layer/Chrome/MenuChrome.h"
#include "Layer/HbdLayerBuyItem.h"
#include "Layer/HbdLayerShopItem.h"
#include "Scene/StaminaGaugeFill.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetComData.h"
#include "Utility/kputil/FlashConvert.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/MenuItemSprite.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr int kTitleBarTag = 1000;
constexpr int kShopTab = NodeTagTabShop;
constexpr int kMoneyGold = 2;
constexpr int kMoneyGems = 3;
constexpr int kRefillStep = 2;
constexpr int kRefillBarStep = 4;

// A gem price of the settings; the default where the settings give none.
int settingPrice(int velorinengine::SSettingInfo::*field)
{
    const velorinengine::SSettingInfo* settings = velorinengine::VleIF::getInstance()->getSettingInfo();
    // A null settings object and a field of zero or less are treated alike: a field of 0 gives
    // 100, a field of 30 stays 30.
    return settings != nullptr && settings->*field > 0 ? settings->*field : 100;
}

int staminaPrice()
{
    return settingPrice(&velorinengine::SSettingInfo::chargeRecoverStamina);
}

} // namespace

engine::Scene* SceneShop::createScene(ECmMenu menu, bool fade)
{
    SceneShop* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

// Construction has two stages. If init() fails, the object is deleted directly, as it has not been
// given to the autorelease pool yet; after autorelease() the caller must not delete it.
SceneShop* SceneShop::create()
{
    auto* screen = new SceneShop();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneShop::init()
{
    if (!SceneBase::init())
        return false;
    m_SaveType = SaveTypeShop;
    m_Sequence = SeqInit;
    velorinengine::VleManager::getInstance()->loadTexture("ui_shop");
    if (engine::Sprite* background = CmUtil::getSprite("shop_bg.png"))
        setBackground(background);
    engine::Node* window = CmUtil::makeCmWindowM(
        this, kWindow,
        [this](engine::Ref* s) {
            // Once the screen is leaving, a further press must not start the scene change over
            // again.
            if (m_Sequence == SeqSceneNext)
                return;
            CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(s));
            playSe(SoundSeCancel);
            goToScene(NextSceneHome);
        },
        0);
    // The window is the one part init() cannot do without: the menu buttons below are put on it.
    // Background, title bar and home button are skipped when missing.
    if (window == nullptr)
        return false;
    if (auto* bar = dynamic_cast<engine::Sprite*>(window->getChildByTag(kTitleBarTag))) {
        bar->setSpriteFrame("shop_titlebg_00.png");
        CmUtil::setWindowTitleLabel(bar, "title_shop", true);
    }
    if (auto* home = dynamic_cast<engine::MenuItemSprite*>(CmUtil::getSwfConvBtn(window, kHomeButton))) {
        home->setNormalImage(CmUtil::getSprite("commn_button_gohome_off.png"));
        home->setSelectedImage(CmUtil::getSprite("commn_button_gohome_on.png"));
        home->setDisabledImage(CmUtil::getSprite("commn_button_gohome_disable.png"));
    }
    auto* flash = FlashConvert::getInstance();
    SSwfLayout cut{"shop_cut.png", 40, 590, 0, 1, 1, 0};
    flash->addSwfLayoutPut(&cut, 1, window);
    const int sequences[] = {SeqCharge, SeqStamina, SeqItem, SeqStockHero, SeqStockMaterial};
    for (int i = 0; i < 5; ++i) {
        // Copied into the callback by value, because the array and the loop are gone when the
        // button is pressed. The tag and the picture follow the index, not the sequence: button 3
        // has tag 700104 and height 700 but opens SeqStockHero, which is 5, since SeqItemBuy has
        // no button of its own.
        const int sequence = sequences[i];
        SSwfLayout button{"shop_button_menu" + std::to_string(i),
                          320,
                          460.0f + 80.0f * static_cast<float>(i),
                          0,
                          1,
                          1,
                          kMenuButton + i,
                          [this, sequence](engine::Ref* s) {
                              // The menu answers while the shop idles in SeqInit; a press during a
                              // purchase would abandon its steps halfway.
                              if (m_Sequence != SeqInit)
                                  return;
                              CmUtil::buttonLockFree(s, 0.5f);
                              playSe(SoundSeDecide);
                              setSequence(sequence);
                          }};
        flash->addSwfLayoutMenuSwitchPut(&button, 1, window, 0, true);
    }
    return true;
}

void SceneShop::onEnter()
{
    SceneBase::onEnter();
    scheduleUpdate();
    initSelectTabTogglebutton(4);
}

void SceneShop::onExit()
{
    SceneBase::onExit();
    unscheduleUpdate();
}

void SceneShop::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    case SeqInit: seqInit(); break;
    case SeqCharge: seqCharge(); break;
    case SeqStamina: seqStamina(); break;
    case SeqItem: seqItem(); break;
    case SeqItemBuy: seqItemBuy(); break;
    case SeqStockHero: seqStock(true); break;
    case SeqStockMaterial: seqStock(false); break;
    case SeqSceneNext: runSceneChangeStep(); break;
    default: break;
    }
}

// Stores the destination, clears the request state and enters SeqSceneNext, where update() calls
// runSceneChangeStep() on each frame. The guards on the menu buttons and the home button test
// m_Sequence, so they refuse presses from here on.
void SceneShop::goToScene(int next)
{
    m_NextScene = next;
    m_Net.reset();
    setSequence(SeqSceneNext);
}

// The destination is set before the base handler runs; the other tabs that leave the shop keep the
// same order.
void SceneShop::clickTabHome()
{
    goToScene(NextSceneHome);
    SceneBase::clickTabHome();
}

void SceneShop::clickTabBar()
{
    goToScene(NextSceneBar);
    SceneBase::clickTabBar();
}

void SceneShop::clickTabBlacksmith()
{
    goToScene(NextSceneBlacksmith);
    SceneBase::clickTabBlacksmith();
}

void SceneShop::clickTabMission()
{
    goToScene(NextSceneMission);
    SceneBase::clickTabMission();
}

// The shop is already showing, so this handler sets no destination.
void SceneShop::clickTabShop()
{
    SceneBase::clickTabShop();
}

void SceneShop::clickTabOther()
{
    goToScene(NextSceneOther);
    SceneBase::clickTabOther();
}

void SceneShop::talk(const std::string& key, const std::vector<int32_t>* values)
{
    addTalkDailog(key, nullptr, false, 4, values, true, CharKindPeople, 0);
}

void SceneShop::message(const std::string& key, const std::function<void()>& then, const std::vector<int32_t>* values)
{
    showYesMessage(key, kMessage, 5, then, values);
}

// Shows the gem price and returns at once; the answer arrives later through the callbacks. Yes
// moves the running sequence to yesStep, so the caller must set its own step to -1 meanwhile,
// while No leaves for noSequence.
void SceneShop::openConfirm(const std::string& icon, const std::string& title, int price, int yesStep, int noSequence)
{
    const SBuyItemInfo info{icon, title, kMoneyGems, price, 0};
    LayerBuyItem* confirm = LayerBuyItem::create(
        info,
        [this, yesStep] {
            m_SeqStep = yesStep;
            m_SeqFrame = 0;
        },
        [this, noSequence] { setSequence(noSequence); }, kPopup);
    if (confirm != nullptr)
        addChild(confirm, 5, kPopup);
}

void SceneShop::seqInit()
{
    // The welcome is spoken once per entry. The step then rests at -1 while the sequence stays
    // SeqInit, which is the state the menu buttons wait for.
    if (m_SeqStep != 0)
        return;
    setTabButtonIs(true, kShopTab);
    talk("comment_shop_navi_welcome");
    m_SeqStep = -1;
}

// ---- Gems ----

void SceneShop::seqCharge()
{
    // Step 0 opens the gem shop and idles. Its payment callback wakes the sequence at step 99,
    // which sends the charge logs; its close callback returns to SeqInit.
    switch (m_SeqStep) {
    case 0:
        talk("comment_shop_navi_charge");
        openGemShop(
            ScreenKindShop, GetChargeShop, kShopTab, [this] { setSequence(SeqInit); },
            [this](const SPaymentInfo& info) {
                m_Payment = info;
                m_SeqStep = 99;
                m_SeqFrame = 0;
            });
        m_SeqStep = -1;
        break;
    case 99:
        // Polled once per frame; here Ok alone ends the step, and the sequence then idles until a
        // gem shop callback moves it.
        if (runChargeLogStep(m_ChargeLogs, 3.0f) == NetOutcome::Ok)
            m_SeqStep = -1;
        break;
    default: break;
    }
}

// ---- Stamina ----

void SceneShop::seqStamina()
{
    Playdata* pd = Playdata::getInstance();
    const int price = staminaPrice();
    // Step 0 asks, step 1 checks, kRefillStep sends and kRefillBarStep animates. The price is read
    // again on each frame, so the dialog, the check and the request use the same source.
    switch (m_SeqStep) {
    case 0: {
        const std::vector<int32_t> values{price};
        talk("comment_shop_navi_stamina", &values);
        openConfirm("commn_icon_e-recover.png", "title_stamina", price, 1, SeqInit);
        m_SeqStep = -1;
        break;
    }
    case 1:
        // Idle first, so that the two refusals below show their message once instead of on every
        // frame.
        m_SeqStep = -1;
        // Full stamina is tested before the gems, so a player who needs no refill is not sent off
        // to buy gems.
        if (pd->getStaminaPercent() >= 100) {
            message(
                "comment_shop_stamina_max", [this] { setSequence(SeqInit); });
        } else if (pd->getValCharge() < static_cast<unsigned>(price)) {
            message(
                "comment_shop_need_charge", [this] { setSequence(SeqCharge); });
        } else {
            m_Net.reset();
            m_SeqStep = kRefillStep;
        }
        break;
    case kRefillStep: {
        // Called on each frame until the outcome is Ok; until then the return leaves the player's
        // gems and stamina untouched.
        if (runNetStep(m_Net, 3.0f, [price] { return NetCom::getInstance()->setItemStamina(0, price); }) !=
            NetOutcome::Ok)
            return;
        // Paid: the stamina is full now, whatever the message does; the bar only shows it.
        m_BarStamina = pd->getValStamina();
        pd->addValCharge(-price);
        pd->setValStamina(999);
        message("comment_shop_stamina_result", [this] { setSequence(SeqInit); });
        // Closing the message calls setSequence(SeqInit), which ends the rise early if it is still
        // running.
        m_SeqStep = kRefillBarStep;
        break;
    }
    case kRefillBarStep: riseStaminaBar(); break;
    default: break;
    }
}

void SceneShop::riseStaminaBar()
{
    // Runs once per frame; the step stays at kRefillBarStep until the fill reports that it is
    // done.
    if (StaminaGaugeFill::fillShown(*this, m_BarStamina, StaminaGaugeFill::Pace::OnePoint))
        m_SeqStep = -1;
}

// ---- Consumables and the exchange ----

void SceneShop::removeItemShop()
{
    // The tag kPopup is shared with the purchase confirmations, so the cast makes sure that
    // nothing but the item shop is removed.
    if (auto* shop = dynamic_cast<LayerShopItem*>(getChildByTag(kPopup)))
        shop->removeFromParentAndCleanup(true);
}

void SceneShop::seqItem()
{
    Playdata* pd = Playdata::getInstance();
    switch (m_SeqStep) {
    case 0:
        // Clears the figures of the last purchase or exchange before the item shop can supply new
        // ones.
        m_ItemId = m_ItemCount = m_GemsSpent = m_GoldSpent = m_ExchangeAmount = 0;
        talk("comment_shop_navi_item_buy_1");
        // After an exchange, or a No to it, this step runs again with the item shop still open;
        // the test keeps a second one from being stacked on it.
        if (getChildByTag(kPopup) == nullptr) {
            LayerShopItem* shop = LayerShopItem::create(
                ScreenKindShop, [this] { setSequence(SeqInit); },
                [this](int gems, int gold, int id, int count) {
                    // The figures are kept in members because seqItemBuy sends them from a later
                    // update, when these arguments no longer exist.
                    m_GemsSpent = gems;
                    m_GoldSpent = gold;
                    m_ItemId = id;
                    m_ItemCount = count;
                    m_Net.reset();
                    setSequence(SeqItemBuy);
                },
                [this] { setTabButtonIs(false, kShopTab); }, [this] { setTabButtonIs(true, kShopTab); },
                [this](int kind, int amount) { onExchange(kind, amount); }, m_BaseLayer);
            if (shop != nullptr)
                addChild(shop, 2, kPopup);
        }
        m_SeqStep = -1;
        break;
    // Reached by Yes in the exchange confirmation. The step goes to -1 first, so the early returns
    // leave the sequence idle.
    case 100: {
        m_SeqStep = -1;
        int gems = 0;
        int gold = 0;
        // The exchange covers the gold that is missing, not the full price: with a price of 5000
        // and 3200 gold held, 1800 is passed on.
        if (m_ExchangeAmount <= 0 ||
            !CmUtil::getExchangeChargeToGold(m_ExchangeAmount - static_cast<int>(pd->getValGold()), gems, gold))
            return;
        if (pd->getValCharge() < static_cast<unsigned>(gems)) {
            playSe(SoundSeRefuse);
            // The item shop has to go before SeqCharge, as it would otherwise stay open during the
            // gem purchase.
            removeItemShop();
            message("comment_shop_need_charge", [this] { setSequence(SeqCharge); });
            return;
        }
        m_Net.reset();
        m_SeqStep = 101;
        break;
    }
    case 101: {
        int gems = 0;
        int gold = 0;
        // The amounts of step 100 were locals, so they are worked out again from the same price
        // and the gold held now. Both reach the request by value.
        CmUtil::getExchangeChargeToGold(m_ExchangeAmount - static_cast<int>(pd->getValGold()), gems, gold);
        if (runNetStep(m_Net, 3.0f, [gems, gold] { return NetCom::getInstance()->buyMile(gems, gold); }) !=
            NetOutcome::Ok)
            return;
        playSe(SoundSePurchase);
        // Gold and gems change together, after the request succeeded. Returning to SeqItem then
        // clears the exchange and finds the item shop still open.
        pd->addValGold(gold);
        pd->addValCharge(-gems);
        setSequence(SeqItem);
        break;
    }
    default: break;
    }
}

void SceneShop::onExchange(int moneyKind, int amount)
{
    m_ExchangeAmount = amount;
    // A shortage of gems cannot be met by an exchange, so it leads to the gem shop. For other
    // money, amount is taken as a gold price and the missing part is offered for gems.
    if (moneyKind == kMoneyGems) {
        removeItemShop();
        setSequence(SeqCharge);
        return;
    }
    int gems = 0;
    int gold = 0;
    if (!CmUtil::getExchangeChargeToGold(amount - static_cast<int>(Playdata::getInstance()->getValGold()), gems, gold))
        return;
    const std::vector<int32_t> values{gems, gold};
    talk("comment_shop_navi_charge2gold", &values);
    // The confirmation goes on the item shop, which stays open below it.
    const SBuyItemInfo info{"commn_icon_cng-jemtomil.png", "title_exchange_charge2gold", kMoneyGems, gems, 0};
    // Added under kPopup + 1, because kPopup belongs to the item shop below and both must be found
    // separately.
    LayerBuyItem* confirm = LayerBuyItem::create(
        info,
        [this] {
            m_SeqStep = 100;
            m_SeqFrame = 0;
        },
        [this] { setSequence(SeqItem); }, kPopup);
    if (confirm != nullptr)
        addChild(confirm, 5, kPopup + 1);
}

void SceneShop::seqItemBuy()
{
    // The step stays 0 while the request runs, so this method is entered on each frame until the
    // outcome is Ok.
    if (m_SeqStep != 0)
        return;
    // One entry, item id to count: three pieces of item 12 become {12: 3}.
    const std::map<int, int> items{{m_ItemId, m_ItemCount}};
    const int gems = m_GemsSpent;
    const int gold = m_GoldSpent;
    if (runNetStep(m_Net, 3.0f, [&] { return NetCom::getInstance()->setItemItemBuy(gems, gold, items); }) !=
        NetOutcome::Ok)
        return;
    playSe(SoundSePurchase);
    // Set by hand instead of through setSequence, so that step 0 of seqItem does not run: it would
    // repeat the greeting and clear the figures.
    m_Sequence = SeqItem;
    m_SeqStep = -1; // the item shop stays open
    m_SeqFrame = 0;
}

// ---- Boxes ----

void SceneShop::seqStock(bool hero)
{
    // One flow serves both boxes; the flag selects price, current size, texts and request. Hero
    // places grow by 5 and material places by 10.
    Playdata* pd = Playdata::getInstance();
    const int price = settingPrice(hero ? &velorinengine::SSettingInfo::chargeExStockHero
                                        : &velorinengine::SSettingInfo::chargeExStockMaterial);
    const int places = hero ? pd->getValStockHero() : pd->getValStockMaterial();
    const int step = hero ? 5 : 10;
    switch (m_SeqStep) {
    case 0: {
        m_SeqStep = -1;
        // A box that has reached 200 is refused before a price is shown, so no confirmation opens
        // for it.
        if (places >= kBoxMax) {
            const std::vector<int32_t> values{kBoxMax};
            message(
                hero ? "comment_shop_stock_hero_max" : "comment_shop_stock_material_max",
                [this] { setSequence(SeqInit); }, &values);
            return;
        }
        const std::vector<int32_t> values{price};
        talk(hero ? "comment_shop_navi_stock_hero" : "comment_shop_navi_stock_material", &values);
        openConfirm(hero ? "shop_icon_bargrow.png" : "shop_icon_boxgrow.png",
                    hero ? "title_stock_hero" : "title_stock_material", price, 1, SeqInit);
        // openConfirm() has just added the dialog under this tag; if it could not be created, the
        // size preview is skipped. 120 hero places are shown growing to 125, and the preview stops
        // at 200.
        if (engine::Node* confirm = getChildByTag(kPopup))
            CmUtil::addLayoutBuyItemStock(confirm, hero ? "word_buy_ex_hero_title" : "word_buy_ex_box_title", places,
                                          std::min(places + step, kBoxMax));
        break;
    }
    case 1:
        m_SeqStep = -1;
        // The gems are checked after Yes, so a player short of them still sees the offer and is
        // then led to the gem shop.
        if (pd->getValCharge() < static_cast<unsigned>(price)) {
            message("comment_shop_need_charge", [this] { setSequence(SeqCharge); });
            return;
        }
        m_Net.reset();
        m_SeqStep = 2;
        break;
    case 2: {
        if (runNetStep(m_Net, 3.0f, [hero, price, step] {
                return hero ? NetCom::getInstance()->setItemAddStockEdit(price, step)
                            : NetCom::getInstance()->setItemAddStockMaterial(price, step);
            }) != NetOutcome::Ok)
            return;
        playSe(SoundSePurchase);
        // The local box size and gems follow the server: nothing here runs before the request has
        // succeeded.
        if (hero)
            pd->addValStockHeroEx(step);
        else
            pd->addValStockMaterialEx(step);
        pd->addValCharge(-price);
        // Built after the addition above, so the total is read from the updated player data.
        const std::vector<int32_t> values{step, hero ? pd->getValStockHero() : pd->getValStockMaterial()};
        message(
            hero ? "comment_shop_stock_hero_result" : "comment_shop_stock_material_result",
            [this] { setSequence(SeqInit); }, &values);
        playSe(SoundSeComplete);
        m_SeqStep = -1;
        break;
    }
    default: break;
    }
}

} // namespace velorin
