/*
 * Runs the game-over dialogue as a state machine that update advances once per frame. m_State
 * picks the branch, m_Step the position in it and m_FrameCount the time spent there; a branch that
 * has opened a window or started an animation sets the step to -1 and idles until a button, touch
 * or action callback sets the next one. The paid and the free path meet in stepRevive, which plays
 * effects on the heroes and then calls the first callback. The heroes come through setHeroes,
 * apart from init, and must be there before the revival starts for the effects to show.
 */
#include "Layer/HbdLayerGameOver.h"

#include "Layer/Chrome/TalkWindows.h"
#include "Layer/HbdLayerCharge.h"
#include "Layer/HbdLayerDescription.h"
#include "Layer/HbdLayerResultMission.h"
#include "Layer/HbdLayerYesNo.h"
#include "System/Character/HbdHero.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"
#include "System/Network/HbdNetComData.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"

namespace velorin {

namespace {

constexpr float kScreenW = 640;
constexpr float kScreenH = 1136;
// The z values stack the windows: the talk lies under the popups, each question above the window
// it asks about, the gem shop above the questions and the failure title on top.
constexpr int kTalkZ = 3000;
constexpr int kPopupZ = 6000;
constexpr int kYesNoZ = 6001;
constexpr int kSecondYesNoZ = 6002;
constexpr int kGemShopZ = 6003;
constexpr int kFailedTitleZ = 100000;
constexpr int kStageOne = 1;
constexpr int kDefaultRevivalPrice = 100;

// A missing settings record, or a price of zero or less in it, gives the default of 100, so the
// result is always positive.
int revivalPrice()
{
    const velorinengine::SSettingInfo* settings = MasterLookup::current().settings();
    return settings != nullptr && settings->chargeRevivalHero > 0 ? settings->chargeRevivalHero : kDefaultRevivalPrice;
}

bool freeRevival()
{
    // The limit is inclusive: 0, 1 or 2 clears revive for free, and with 3 the player gets the
    // paid offer.
    return Playdata::getInstance()->getQuestClearNum(kStageOne) <= LayerGameOver::kFreeRevivalClears;
}

} // namespace

LayerGameOver* LayerGameOver::create(const std::vector<Callback>& callbacks, const PurchaseCallback& purchase,
                                     SceneMaker retireScene)
{
    auto* layer = new LayerGameOver();
    if (!layer->init(callbacks, purchase, std::move(retireScene))) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerGameOver::init(const std::vector<Callback>& callbacks, const PurchaseCallback& purchase,
                         SceneMaker retireScene)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0), kScreenW, kScreenH))
        return false;
    m_Callbacks = callbacks;
    m_PurchaseCallback = purchase;
    m_RetireScene = std::move(retireScene);
    CmUtil::touchEnableThisOnly(this);
    return true;
}

// Pays back the one retain that setHeroes took for each entry.
LayerGameOver::~LayerGameOver()
{
    for (Hero* hero : m_Heroes)
        hero->release();
}

// Adds to the list rather than replacing it. Null entries are dropped here, so the loops over
// m_Heroes use the pointers unchecked; a hero passed twice is retained twice and released twice.
void LayerGameOver::setHeroes(const std::vector<Hero*>& heroes)
{
    for (Hero* hero : heroes) {
        if (hero == nullptr)
            continue;
        hero->retain();
        m_Heroes.push_back(hero);
    }
}

void LayerGameOver::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerGameOver::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

// Clearing the frame count is part of each change: the waits count from zero, and stepRevive takes
// a count of zero as the first frame of a step. Called from update, the new state runs on the next
// frame.
void LayerGameOver::setState(int state, int step)
{
    m_State = state;
    m_Step = step;
    m_FrameCount = 0;
}

void LayerGameOver::update(float)
{
    switch (m_State) {
    case StateStart:
        Sound::getInstance()->stopBgm();
        playSe(SoundSeFailed);
        setState(StateBanner, 0);
        break;
    case StateBanner:
        // The count goes up before the test, so the banner appears on the 100th frame in this
        // state.
        if (++m_FrameCount < kBannerFrames)
            break;
        showBanner();
        // An unfinished tutorial leads to the help page first; stepFirstGameOver marks it
        // complete, so later game overs take the pause.
        setState(Playdata::getInstance()->isCompTutorial(kGameOverTutorial) ? StatePause : StateFirstGameOver, 0);
        break;
    case StatePause:
        // A free revival leaves on the first frame of the pause; only the paid offer waits for the
        // 300 frames.
        if (freeRevival())
            setState(StateFreeRevival, 0);
        else if (++m_FrameCount >= kOfferFrames)
            setState(StateOffer, 0);
        break;
    case StateOffer: stepOffer(); break;
    case StatePay: stepPay(); break;
    case StateRevive: stepRevive(); break;
    case StateRetire:
        // The question is added once. Step -1 then keeps later frames from stacking further copies
        // until yesRetireCb or noRetireCb answers.
        if (m_Step == 0) {
            addTalkDailog("comment_quest_gameover_retire_conf", nullptr, false, false);
            addYesNo([this] { yesRetireCb(); }, [this] { noRetireCb(); }, kJemUseYesNoTag, kSecondYesNoZ);
            m_Step = -1;
        }
        break;
    case StateGemShop:
        if (m_Step == 0) {
            openGemShop();
            m_Step = -1;
        }
        break;
    case StateFreeRevival: stepFreeRevival(); break;
    case StateFirstGameOver: stepFirstGameOver(); break;
    default: break;
    }
}

void LayerGameOver::showBanner()
{
    engine::Scale9Sprite* banner =
        engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", engine::Rect(25, 25, 50, 50));
    // A missing picture costs only the banner; update moves on to the next state all the same.
    if (banner == nullptr) {
        KPLOG("no game-over banner picture");
        return;
    }
    banner->setContentSize(engine::Size(400, 60));
    banner->setPosition(kScreenW / 2, kScreenH / 2);
    engine::Label* text = engine::Label::createWithSystemFont(
        Localization::getInstance()->getString("comment_quest_gameover", ""), CmUtil::kFont, 26);
    // The label is a child of the banner, so this is the middle of its 400 by 60 area, not a place
    // on the screen.
    text->setPosition(200, 30);
    banner->addChild(text);
    addChild(banner, 0, kBannerTag);
}

void LayerGameOver::removeBanner()
{
    removeChildByTag(kBannerTag);
}

void LayerGameOver::addTalkDailog(const std::string& key,
                                  const std::function<void(engine::Touch*, engine::Event*)>& touch, bool nextIcon,
                                  bool openAnimation)
{
    TalkWindows::addTalkDailog(this, key, touch, nextIcon, 1, nullptr, openAnimation, CharKindPeople, kTalkZ);
}

void LayerGameOver::addYesNo(const Callback& yes, const Callback& no, int tag, int z)
{
    if (LayerYesNo* window = LayerYesNo::create(yes, no, tag))
        addChild(window, z, tag);
}

// Step 0 opens the mission status and step 1, a frame later, asks the question. noRetireCb and
// noJemUseCb come back at step 1, so the question returns without a second status window. The
// status stays open behind the payment until stepRevive closes it.
void LayerGameOver::stepOffer()
{
    if (m_Step == 0) {
        Playdata* pd = Playdata::getInstance();
        LayerResultMission* mission = LayerResultMission::create(pd->getDataQuest(), nullptr, ResultMissionKindQuest,
                                                                 {[] {}}, "word_quest_status", SuccessAnimeAtOnce);
        if (mission != nullptr) {
            addChild(mission, kPopupZ, kMissionTag);
            CmUtil::runOpenPopupWindowAction(mission->getChildByTag(LayerResultMission::kWindowTag), nullptr, nullptr);
        }
        m_Step = 1;
    } else if (m_Step == 1) {
        addTalkDailog("comment_quest_gameover_recover_conf", nullptr, false, false);
        addYesNo([this] { yesRecoverCb(); }, [this] { noRecoverCb(); }, kRecoverYesNoTag, kYesNoZ);
        m_Step = -1;
    }
}

// Step 0 fills m_BuyInfo afresh and opens the purchase window, and step 1 asks whether to pay.
// gemShopClosed comes back at step 1 because that window is still open behind the shop. With 250
// gems and no price set, the window gets 250 held and a price of 100.
void LayerGameOver::stepPay()
{
    if (m_Step == 0) {
        m_BuyInfo = SBuyInfo{};
        m_BuyInfo.kind = 1;
        m_BuyInfo.moneyKind = 2;
        m_BuyInfo.haveNum = static_cast<int32_t>(Playdata::getInstance()->getValCharge());
        m_BuyInfo.price = revivalPrice();
        if (engine::Node* window = CmUtil::makeBuyDetailWindow(this, kBuyWindowTag, m_BuyInfo, 0))
            window->setLocalZOrder(kYesNoZ);
        m_Step = 1;
    } else if (m_Step == 1) {
        addTalkDailog("comment_quest_gameover_charge_use_conf", nullptr, false, false);
        addYesNo([this] { yesJemUseCb(); }, [this] { noJemUseCb(); }, kJemUseYesNoTag, kSecondYesNoZ);
        m_Step = -1;
    }
}

// Steps: 0 clears the heroes' damage queues and bad effects and closes the status window, 1
// flashes white, 2 plays the first effect, 3 the closing effect, 4 hands over to the first
// callback. The free revival enters at step 1, as it has opened no status window.
void LayerGameOver::stepRevive()
{
    switch (m_Step) {
    case 0: {
        for (Hero* hero : m_Heroes) {
            hero->freeDamageQueue();
            for (int id : hero->getBadStatusEffectKey())
                hero->delStatusEffect(id);
        }
        removeBanner();
        removeChildByTag(kTalkTag);
        engine::Node* mission = getChildByTag(kMissionTag);
        engine::Node* window = mission != nullptr ? mission->getChildByTag(LayerResultMission::kWindowTag) : nullptr;
        if (window == nullptr) {
            removeChildByTag(kMissionTag);
            setState(StateRevive, 1);
            break;
        }
        // Idles while the window closes; otherwise step 0 would run again each frame and start the
        // closing action anew.
        m_Step = -1;
        CmUtil::runClosePopupWindowAction(window, [this] {
            removeChildByTag(kMissionTag);
            setState(StateRevive, 1);
        });
        break;
    }
    case 1: {
        m_Step = -1;
        engine::LayerColor* white = engine::LayerColor::create(engine::Color4B(255, 255, 255, 0), kScreenW, kScreenH);
        addChild(white);
        // The flash takes half a second up to full white and half a second back, and only its end
        // starts the first effect.
        white->runAction(engine::Sequence::create(engine::FadeTo::create(0.5f, 255), engine::FadeTo::create(0.5f, 0),
                                                  engine::CallFunc::create([this] { setState(StateRevive, 2); })));
        break;
    }
    case 2:
        // True only on the first frame of the step, since setState has just cleared the count; the
        // effect and its sound start once.
        if (m_FrameCount++ == 0) {
            addHeroEffect("particle_revive_00.plist", kReviveEffectTag, 0);
            playSe(SoundSeRevive);
        }
        // Nobody to wait for, an effect that ended, or one that would never end.
        if (m_Heroes.empty() || anyHeroEffectEnded() || m_FrameCount > kReviveEffectFrameLimit)
            setState(StateRevive, 3);
        break;
    case 3:
        if (m_FrameCount++ == 0) {
            removeHeroEffects(kReviveEffectTag);
            addHeroEffect("particle_revive_01.plist", kReviveEndEffectTag, 280);
            playSe(SoundSeReviveEnd);
        }
        // The test passes on the 100th frame of this step. Calling stepRevive directly runs step 4
        // in the same frame instead of the next.
        if (m_FrameCount > kReviveEndFrames) {
            removeHeroEffects(kReviveEndEffectTag);
            replayMusic();
            setState(StateRevive, 4);
            stepRevive();
        }
        break;
    case 4:
        m_Step = -1;
        // m_Continued lets the callback run once in the popup's life. With no callback the popup
        // just idles at step -1.
        if (!m_Continued && !m_Callbacks.empty() && m_Callbacks.front()) {
            m_Continued = true;
            Callback resume = m_Callbacks.front();
            // The callback removes the popup, which may drop the last other reference to it. This
            // one keeps the object alive until the call returns, and the copy in resume outlives
            // m_Callbacks. Once the block ends, neither this method nor update may touch a member,
            // and neither does.
            engine::RefPtr<LayerGameOver> keep(this);
            resume(); // removes this popup
        }
        break;
    default: break;
    }
}

void LayerGameOver::replayMusic()
{
    // The same rule as the quest scene's continue, so the track does not change twice.
    const int boss = QuestManager::getInstance()->getEnemyStatus();
    const bool bossFight = boss >= BossStsWaitRoom && boss <= BossStsOnField;
    Sound::getInstance()->playBgm(bossFight ? SoundBgmBoss : SoundBgmQuest);
}

// The particle becomes a child of the hero, so it sits at half the hero's width and at the given
// height above the hero's own origin. A particle that cannot be created is skipped for that hero.
void LayerGameOver::addHeroEffect(const std::string& file, int tag, float height)
{
    for (Hero* hero : m_Heroes) {
        engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file);
        if (particle == nullptr)
            continue;
        particle->setPosition(hero->getContentSize().width / 2, height);
        hero->addChild(particle, 0, tag);
    }
}

void LayerGameOver::removeHeroEffects(int tag)
{
    for (Hero* hero : m_Heroes)
        hero->removeChildByTag(tag);
}

bool LayerGameOver::anyHeroEffectEnded() const
{
    for (Hero* hero : m_Heroes) {
        auto* particle = dynamic_cast<engine::ParticleSystem*>(hero->getChildByTag(kReviveEffectTag));
        // A hero without the effect counts as ended, so a particle that failed to load does not
        // hold up the revival. An empty party gives false, which is why stepRevive tests for it
        // separately.
        if (particle == nullptr || !particle->isActive())
            return true;
    }
    return false;
}

// Step 0 waits, steps 1 to 3 show one page each, and step 4 goes on to the revival. The step
// number picks the page: step 2 shows the second entry of kPages, and its touch leads to step 3.
void LayerGameOver::stepFreeRevival()
{
    switch (m_Step) {
    case 0:
        if (++m_FrameCount <= kFreeTalkFrames)
            break;
        removeBanner();
        setState(StateFreeRevival, 1);
        break;
    case 1:
    case 2:
    case 3: {
        static const char* const kPages[] = {"comment_quest_gameover_tutorial_no_charge_1",
                                             "comment_quest_gameover_tutorial_no_charge_2",
                                             "comment_quest_gameover_tutorial_no_charge_3"};
        // Captured by value, because m_Step is -1 by the time the page is touched.
        const int next = m_Step + 1;
        addTalkDailog(
            kPages[m_Step - 1], [this, next](engine::Touch* t, engine::Event* e) { nextCb(t, e, next); }, true,
            m_Step == 1);
        m_Step = -1;
        break;
    }
    case 4: setState(StateRevive, 1); break;
    default: break;
    }
}

void LayerGameOver::stepFirstGameOver()
{
    Playdata* pd = Playdata::getInstance();
    switch (m_Step) {
    case 0:
        if (++m_FrameCount < kBannerFrames)
            break;
        velorinengine::VleManager::getInstance()->loadTexture("ui_tutorial");
        setState(StateFirstGameOver, 1);
        break;
    case 1: {
        // Must come before compTutorial below, which would make this test fail and drop the talk.
        if (!pd->isCompTutorial(kGameOverTutorial))
            addTalkDailog("comment_quest_gameover_tutorial_1", nullptr, false, false);
        // The 2 is the step to go on with once the help page has closed.
        LayerDescription* help = LayerDescription::create(
            [this](engine::Ref* sender, int type) { nextGameOverCb(sender, type, 2); }, kHelpKind);
        if (help != nullptr)
            addChild(help, kPopupZ, kHelpTag);
        pd->compTutorial(kGameOverTutorial);
        pd->runQuestTutorial();
        m_Step = -1;
        break;
    }
    case 2:
        if (freeRevival()) {
            removeBanner();
            setState(StateFreeRevival, 0);
            // Set after setState, which clears the count. It shortens the wait in stepFreeRevival
            // to two frames: the first brings the count to 150, which still waits, the second to
            // 151. Coming from the pause, the wait is the full 151 frames.
            m_FrameCount = kFreeTalkFrames - 1;
        } else {
            setState(StateOffer, 0);
        }
        break;
    default: break;
    }
}

void LayerGameOver::yesRecoverCb()
{
    setState(StatePay, 0);
}

void LayerGameOver::noRecoverCb()
{
    setState(StateRetire, 0);
}

void LayerGameOver::noRetireCb()
{
    setState(StateOffer, 1);
}

void LayerGameOver::yesRetireCb()
{
    removeChildByTag(kTalkTag);
    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("quest_messtitl_failed.png");
    // An empty sprite stands in for a missing picture, so the sequence that changes the scene
    // still has a node to run on.
    if (title == nullptr)
        title = engine::Sprite::create();
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    title->setPosition(kScreenW * 1.5f, kScreenH / 2);
    addChild(title, kFailedTitleZ);
    // The title slides in from x 960, right of the 640 wide screen, to the middle in one second
    // and rests for another before the scene changes. The scene maker is captured by value, so the
    // action does not reach back into the popup. Without a maker, or if it returns null, no scene
    // change happens.
    title->runAction(engine::Sequence::create(
        engine::MoveTo::create(1.0f, engine::Vec2(kScreenW / 2, kScreenH / 2)), engine::DelayTime::create(1.0f),
        engine::CallFunc::create([makeRetire = m_RetireScene] {
            engine::Scene* retire = makeRetire ? makeRetire() : nullptr;
            if (retire != nullptr)
                engine::Director::getInstance()->replaceScene(
                    engine::TransitionFade::create(0.3f, retire, engine::Color3B::BLACK));
        })));
}

void LayerGameOver::yesJemUseCb()
{
    const int price = revivalPrice();
    Playdata* pd = Playdata::getInstance();
    // An exact balance is enough: at a price of 100, 100 gems pay and 99 lead to the shop. The
    // purchase window stays open for the return from there.
    if (pd->getValCharge() < static_cast<unsigned>(price)) {
        setState(StateGemShop, 0);
        return;
    }
    // The gems are taken only when the window has closed. A second tap during the animation is
    // turned away by m_Closing, so the price is deducted once from each of the two counters.
    closeBuyWindow([this, price] {
        Playdata* data = Playdata::getInstance();
        data->addValCharge(-price);
        data->addValQuestCharge(-price);
        setState(StateRevive, 0);
    });
}

void LayerGameOver::noJemUseCb()
{
    closeBuyWindow([this] { setState(StateOffer, 1); });
}

void LayerGameOver::closeBuyWindow(const Callback& closed)
{
    engine::Node* window = getChildByTag(kBuyWindowTag);
    if (window == nullptr || m_Closing)
        return;
    // Stays set for the whole closing animation. nextGameOverCb uses the same flag for the help
    // page.
    m_Closing = true;
    CmUtil::runClosePopupWindowAction(window, [this, closed] {
        removeChildByTag(kBuyWindowTag);
        m_Closing = false;
        closed();
    });
}

void LayerGameOver::nextCb(engine::Touch*, engine::Event*, int value)
{
    // The talk dialog calls this from its own touch handler: it stays alive until that returns.
    engine::RefPtr<engine::Node> talk(getChildByTag(kTalkTag));
    if (talk)
        talk->removeFromParentAndCleanup(true);
    // The value is the step to go on with. The state stays the same, so step and count are set
    // directly instead of through setState.
    m_NextValue = value;
    m_Step = value;
    m_FrameCount = 0;
    playSe(SoundSeDecide);
}

// Acts only on the end of a touch. The step waits in m_NextValue until the closing action is over,
// so stepFirstGameOver does not move on while the help page is still visible.
void LayerGameOver::nextGameOverCb(engine::Ref*, int type, int value)
{
    if (type != LayerDescription::kTouchEnded)
        return;
    m_NextValue = value;
    engine::Node* help = getChildByTag(kHelpTag);
    if (help == nullptr || m_Closing)
        return;
    m_Closing = true;
    playSe(SoundSeDecide);
    engine::Node* window = help->getChildByTag(LayerDescription::kWindowTag);
    // If the help page has no inner window, the closing action runs on the page itself.
    CmUtil::runClosePopupWindowAction(window != nullptr ? window : help, [this] {
        removeChildByTag(kHelpTag);
        m_Closing = false;
        m_Step = m_NextValue;
        m_FrameCount = 0;
    });
}

// A purchase is only passed on to the opener and changes no state here; the popup leaves the shop
// state through gemShopClosed.
void LayerGameOver::openGemShop()
{
    LayerCharge* shop = LayerCharge::create(
        static_cast<EScreenKind>(kGemShopKind), [this] { gemShopClosed(); },
        [this](const SPaymentInfo& info) {
            KPLOG("購入通知受信.");
            if (m_PurchaseCallback)
                m_PurchaseCallback(info);
        },
        [](bool busy) { KPLOG("ボタンロック変更:%d", busy ? 1 : 0); }, GetChargeQuestContinue);
    if (shop != nullptr)
        addChild(shop, kGemShopZ, kGemShopTag);
}

void LayerGameOver::gemShopClosed()
{
    // The purchase window was built with the balance from before the shop, so its text is
    // refreshed before the payment question is asked again.
    if (engine::Node* window = getChildByTag(kBuyWindowTag)) {
        if (auto* held = dynamic_cast<engine::Label*>(window->getChildByTag(kHeldGemsTextTag)))
            held->setString(Localization::getInstance()->getString("word_have_num", "") + " " +
                            std::to_string(Playdata::getInstance()->getValCharge()));
    }
    setState(StatePay, 1);
}

} // namespace velorin
