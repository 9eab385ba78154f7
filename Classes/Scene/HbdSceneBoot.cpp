/*
 * Drives the start-up as a state machine: update() picks a handler by m_Sequence, and the handler
 * picks its work by m_SeqStep. Store answers, timers and touches arrive as callbacks that change a
 * step, an index or a flag, and the handlers react to them on a later update. A step without a
 * case of its own is a waiting state that a callback ends. The handlers count on a new sequence
 * beginning at step 0. Two debug flags bend the path: one skips ahead in onEnter(), the other puts
 * a quest in place of the title in seqSceneNext().
 */
#include "Scene/HbdSceneBoot.h"

#include "Platform/PlatformIF.h"
#include "Scene/HbdSceneTitle.h"
#include "Scene/SceneFactory.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace velorin {

namespace {

constexpr float kLoadingSeconds = 1.0f;
constexpr float kWarningFadeSeconds = 0.5f;
constexpr int kDebugTitleSkip = 1;
constexpr int kDebugQuestStraight = 4;
constexpr int32_t kDebugRentalEndDate = 1409342732;
constexpr int32_t kDebugHeroGem = 100;

} // namespace

engine::Scene* SceneBoot::createScene(ECmMenu menu, bool fade)
{
    SceneBoot* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneBoot* SceneBoot::create()
{
    // Until autorelease() the object belongs to this function, so a failed init has to delete it
    // by hand.
    auto* screen = new SceneBoot();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneBoot::init()
{
    if (!SceneBase::init())
        return false;
    setSequence(SeqPurchase);
    return true;
}

void SceneBoot::onEnter()
{
    SceneBase::onEnter();
    Playdata* playdata = Playdata::getInstance();
    // The record cache is emptied before any shortcut builds a screen that reads from it.
    velorinengine::VleIF::getInstance()->cacheClear();
    // Flag 1 skips the store, the wait and the caution. The splash is ended here because
    // seqWarning(), which normally ends it, is not reached. Flag 4 also works without flag 1:
    // seqSceneNext() tests it again after the normal run.
    if (playdata->getDebugFlag(kDebugTitleSkip)) {
        pif::PlatformIF::finishSplashView();
        if (playdata->getDebugFlag(kDebugQuestStraight)) {
            setSequence(SeqSceneNext);
        } else {
            makeDebugHero();
            engine::Director::getInstance()->replaceScene(SceneFactory::create(EScreen::Home, CmMenuMenu, false));
            Sound::getInstance()->playBgm(SoundBgmMenu);
        }
    }
}

void SceneBoot::onExit()
{
    // A store answer still pending reaches nobody: the listener leaves its slot when it goes.
    SceneBase::onExit();
}

void SceneBoot::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    case SeqPurchase: seqPurchase(); break;
    case SeqLoading: seqLoading(); break;
    case SeqWarning: seqWarning(); break;
    case SeqSceneNext: seqSceneNext(); break;
    default: break;
    }
}

void SceneBoot::seqPurchase()
{
    // Steps 1 and 2 alternate once per product: 1 asks, 2 waits, and onPurchaseItemInfo() goes
    // back to 1 with the next index. An empty product list goes from step 1 straight to the
    // loading sequence.
    switch (m_SeqStep) {
    case 0:
        m_ProductIds = CmUtil::getPurchaseItemName();
        m_SeqStep = 1;
        break;
    case 1:
        if (m_ProductIndex < static_cast<int>(m_ProductIds.size())) {
            // The waiting step is set before the call, so an answer delivered inside the call is
            // not overwritten by it.
            m_SeqStep = 2;
            m_SeqFrame = 0;
            pif::PlatformIF::getPurchaseItemInfo(m_ProductIds[static_cast<size_t>(m_ProductIndex)], this);
        } else {
            setSequence(SeqLoading);
        }
        break;
    case 2:
        // The old count is compared, so 300 still waits and 301 gives up. One silent product ends
        // the whole query; otherwise each further one could cost the same wait again.
        if (m_SeqFrame++ > kStoreAnswerFrames) {
            KPLOG("no store answer for %s; the rest is not asked", m_ProductIds[m_ProductIndex].c_str());
            pif::PlatformIF::deletePurchaseListener();
            setSequence(SeqLoading);
        }
        break;
    default: break;
    }
}

void SceneBoot::onPurchaseItemInfo(pif::SPurchaseItemInfo& info, pif::EPurchaseErrorKind kind)
{
    // An answer that arrives after the timeout has moved the screen on must not touch the step of
    // another sequence.
    if (m_Sequence != SeqPurchase)
        return;
    // The price text a purchase recovered at the start is logged with.
    if (kind == pif::EPurchaseErrorKind_Success)
        Playdata::getInstance()->setStorePrice(info.sku, info.price);
    // A failed answer advances the index too, so that product is skipped and not asked again. With
    // three ids and a failure on the second, the index goes from 1 to 2 and the third is asked.
    m_SeqStep = 1;
    ++m_ProductIndex;
}

void SceneBoot::seqLoading()
{
    switch (m_SeqStep) {
    case 0:
        // Leaving step 0 at once keeps the timer from being set again on the next update. Step 1
        // idles until the timer moves it to 2.
        scheduleOnce([this](float) { nextSeqStep(); }, kLoadingSeconds, "boot_loading");
        nextSeqStep();
        break;
    case 2: setSequence(SeqWarning); break;
    default: break;
    }
}

void SceneBoot::seqWarning()
{
    switch (m_SeqStep) {
    case 0: {
        KPLOG("caution shown");
        if (engine::Sprite* warning = engine::Sprite::create(kWarningPicture)) {
            warning->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            warning->setPosition(320, 568);
            addChild(warning, 1, kWarningTag);
        }
        engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
        // With swallowing on and true returned from onTouchBegan, a touch is not passed on to
        // listeners below this screen.
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            m_Touched = true;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        nextSeqStep();
        break;
    }
    case 1:
        // The splash ends one update after the picture was added, so the picture is already in
        // place when it is uncovered.
        pif::PlatformIF::finishSplashView();
        nextSeqStep();
        m_SeqFrame = 0;
        break;
    case 2:
        // A touch made during the earlier steps also counts, because m_Touched is not cleared
        // before this test.
        if (m_SeqFrame++ > kWarningFrames || m_Touched) {
            nextSeqStep();
            m_SeqFrame = 0;
        }
        break;
    case 3:
        // Without the picture the screen waits here, as it has nothing to fade.
        if (engine::Node* warning = getChildByTag(kWarningTag)) {
            warning->runAction(engine::FadeOut::create(kWarningFadeSeconds));
            // The timer lasts as long as the fade. Step 4 idles until it fires and step 5 then
            // leaves the screen.
            scheduleOnce([this](float) { nextSeqStep(); }, kWarningFadeSeconds, "boot_warning");
            nextSeqStep();
        }
        break;
    case 5:
        KPLOG("caution time passed");
        setSequence(SeqSceneNext);
        break;
    default: break;
    }
}

void SceneBoot::seqSceneNext()
{
    if (m_SeqStep != 0)
        return;
    // The step leaves 0 before any scene is built, so a further update of this screen cannot
    // replace the scene twice.
    m_SeqStep = -1;
    if (Playdata::getInstance()->getDebugFlag(kDebugQuestStraight)) {
        if (engine::Scene* quest = makeDebugQuestScene()) {
            engine::Director::getInstance()->replaceScene(quest);
            return;
        }
        KPLOG("the debug quest cannot be played: to the title");
    }
    engine::TextureCache::getInstance()->removeTextureForKey(kWarningPicture);
    engine::Director::getInstance()->replaceScene(SceneTitle::createScene(CmMenuNone, false));
}

engine::Scene* SceneBoot::makeDebugQuestScene()
{
    Playdata* playdata = Playdata::getInstance();
    makeDebugHero();
    // A device that has never set up a deck plays the quest with the first three heroes it holds.
    bool deckEmpty = true;
    // One filled slot is enough to leave the deck alone. With two heroes owned, an empty deck gets
    // heroes 0 and 1 and its last slot stays empty.
    for (int slot = 0; slot < Playdata::kDeckSlots; ++slot)
        deckEmpty = deckEmpty && playdata->getDataPartyHero(slot) == nullptr;
    if (deckEmpty)
        for (int slot = 0; slot < Playdata::kDeckSlots && slot < playdata->getHeroNum(); ++slot)
            playdata->setDataPartyHero(slot, slot);
    const std::optional<SPlaydataFriend> friendZero = playdata->getDataFriend(0);
    const SPlaydataFriend helper = friendZero ? *friendZero : CmUtil::makeDummyFriendTutorial(0);
    playdata->initDataQuest(playdata->getDebugQuest(), helper);
    const int menu = playdata->getDebugCmMenu();
    KPLOG("debug quest %d with chrome %d", playdata->getDebugQuest(), menu);
    return SceneFactory::create(EScreen::GameBasic, static_cast<ECmMenu>(menu), false);
}

void SceneBoot::makeDebugHero()
{
    Playdata* playdata = Playdata::getInstance();
    if (playdata->getHeroNum() > 0)
        return;
    // Number 1 becomes the user's hero, 2 the agree hero, 3 and 4 rentals. Without master data a
    // hero gets level 1 and 0 for weapon and armor. The level is set before both experience
    // values, as they are computed from it.
    for (int number = 1; number <= 4; ++number) {
        const velorinengine::SHeroInfo* info = velorinengine::VleIF::getInstance()->getHeroInfo(number);
        SPlaydataHero hero;
        hero.trnHeroId = "DEBUG_ID:" + std::to_string(number);
        hero.position = number == 1 ? HeroPositionUser : number == 2 ? HeroPositionAgree : HeroPositionRental;
        hero.heroId = number;
        hero.lv = info != nullptr ? info->level : 1;
        hero.exp = CmUtil::getUserTotalExp(hero.lv);
        hero.restExp = CmUtil::getUserNextLevelExp(hero.lv);
        hero.weaponId = info != nullptr ? info->weaponNo : 0;
        hero.armorId = info != nullptr ? info->armorNo : 0;
        hero.rentalEndDate = kDebugRentalEndDate;
        hero.gem = kDebugHeroGem;
        playdata->addDataHero(hero, false);
    }
}

} // namespace velorin
