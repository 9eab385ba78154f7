/*
 * Plays a quest by stepping the shared QuestManager and a BattleField from update, one sequence at
 * a time. init ties the two to this screen, and onEnter starts the touch listener. After one start
 * frame the play sequence reads the run's status before each step and turns to the clear or the
 * game-over sequence; a continue leads from game over back to play. m_Paused holds the play
 * sequence and the nodes below the screen, while m_Leaving marks that the next scene is on its
 * way. onExit unties the run from the screen.
 */
#include "Scene/HbdSceneGameBasic.h"

#include "Layer/HbdLayerDescription.h"
#include "Layer/HbdLayerGameOver.h"
#include "Scene/HbdSceneGameResult.h"
#include "Scene/SceneFactory.h"
#include "System/Battle/HbdBattleField.h"
#include "System/Character/HbdHero.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/Skill/HbdHeroSkill.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

#include <cstdio>

namespace velorin {

using velorinengine::VleIF;
using velorinengine::VleManager;

namespace {

constexpr float kClearFadeSeconds = 4;
constexpr int kGuideNo = 1; // the guide among the people

engine::Color4B opaque(const engine::Color3B& color)
{
    return engine::Color4B(color.r, color.g, color.b, 255);
}

// The field's nodes below the root, the root itself left out.
void collectFieldNodes(engine::Node* root, std::vector<engine::Node*>& out)
{
    // Each parent is listed before its own children. The result is a plain snapshot, so the caller
    // can work on the nodes without walking the live child lists.
    for (engine::Node* child : root->getChildren()) {
        out.push_back(child);
        collectFieldNodes(child, out);
    }
}

} // namespace

engine::Scene* SceneGameBasic::createScene(ECmMenu menu, bool fade)
{
    SceneGameBasic* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

// A screen that fails init is deleted directly, since it has not been given to the autorelease
// pool yet. One that succeeds belongs to the pool until a parent retains it.
SceneGameBasic* SceneGameBasic::create()
{
    auto* screen = new SceneGameBasic();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

SceneGameBasic::SceneGameBasic() = default;

// Covers a screen destroyed while still paused: the nodes it retained are released here. After
// onExit the flag is already false and the call returns at once.
SceneGameBasic::~SceneGameBasic()
{
    onQuestPause(false);
}

void SceneGameBasic::onExit()
{
    // The run holds the screen as its game layer: it lets go here, or the two would keep each
    // other alive.
    onQuestPause(false);
    // QuestManager is shared and outlives this screen, so the host pointer, the run's contents and
    // the game layer are dropped one by one.
    QuestManager* run = QuestManager::getInstance();
    run->setHost(nullptr);
    run->clearQuestManager();
    run->setGameLayer(nullptr);
    if (m_BattleField != nullptr)
        m_BattleField->stopListening();
    SceneBase::onExit();
}

bool SceneGameBasic::init()
{
    if (!SceneBase::init())
        return false;
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    if (quest == nullptr || quest->questId <= 0) {
        KPLOG("no quest record to play");
        return false;
    }
    // An empty text means that the quest can be played. The test comes before the phase data is
    // read and before the run is touched, so a refused quest leaves QuestManager as it was.
    const std::string why = QuestManager::checkQuestPlayable(quest->questId);
    if (!why.empty()) {
        KPLOG("the quest cannot be played: %s", why.c_str());
        return false;
    }
    const velorinengine::SQuestInfo* info = VleIF::getInstance()->getQuestInfo(quest->questId);
    // Only the phase under 1 is used to build the field. at() throws if there is no such entry, so
    // this relies on the check above.
    const velorinengine::SPhaseData& phase = info->phases.at(1);
    setContentSize(engine::Size(640, 1136));

    QuestManager* run = QuestManager::getInstance();
    // The run is initialised before the field, because BattleField is built on a reference to it.
    // The map is added next and the heroes after it; a failure in either makes init fail and
    // create return null.
    run->initQuestManager(QuestModeNormal, quest->questId, this);
    run->setHost(this);
    m_BattleField = std::make_unique<BattleField>(*run);
    if (!m_BattleField->addPhaseMap(this, phase))
        return false;
    VleManager::getInstance()->loadTexture("ui_quest");
    if (!m_BattleField->addHeroes(this, BattleField::EHeroDress::Screen))
        return false;
    // The listener is registered while the screen is on stage: a director reset between making
    // the screen and running it drops every registered listener.
    return true;
}

void SceneGameBasic::onEnter()
{
    SceneBase::onEnter();
    // A screen that is already leaving does not listen again when it is entered.
    if (m_BattleField != nullptr && !m_Leaving)
        m_BattleField->listen(this);
}

void SceneGameBasic::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    case SeqStart:
        setSequence(SeqPlay);
        // Set after setSequence, because seqGamePlay looks at the run's status only in step 1.
        // continueQuest uses the same order.
        m_SeqStep = 1;
        break;
    case SeqPlay: seqGamePlay(); break;
    case SeqGameOver: seqGameOver(); break;
    case SeqClear: seqResultClear(); break;
    default: break;
    }
}

void SceneGameBasic::seqGamePlay()
{
    // The screen itself is not among the held nodes, so update goes on during a pause. This test
    // is what stops the run, the hero display and the frame count.
    if (m_Paused)
        return;
    QuestManager* run = QuestManager::getInstance();
    run->setTopLayer(getOverlayLayer());
    if (m_SeqStep == 1) {
        // The status is read before the field is played, so a clear or a defeat that arises in one
        // frame changes the sequence in the next. A warp only locks the pause button and play goes
        // on.
        if (run->getStatus() == QuestStsClear) {
            setSequence(SeqClear);
            return;
        }
        if (run->getStatus() == QuestStsGameOver) {
            setSequence(SeqGameOver);
            return;
        }
        if (run->getStatus() == QuestStsWarp)
            disablePauseButton();
    }
    heroUpdate();
    if (m_BattleField->play())
        CmUtil::flashWindow(this, opaque(engine::Color3B::RED));
    if (run->getEnemyStatus() == BossStsGone)
        disablePauseButton();
    ++m_PlayedFrames;
}

void SceneGameBasic::heroUpdate()
{
    showBattleHeroes(QuestManager::getInstance()->getHeros());
}

void SceneGameBasic::seqResultClear()
{
    switch (m_SeqStep) {
    case 0:
        // With the counter starting at 0, the test passes on the 101st call: 101 > 100. That is
        // kClearWaitFrames frames between the clear and its effect.
        if (++m_SeqFrame > kClearWaitFrames - 1) {
            m_SeqStep = 1;
            m_SeqFrame = 0;
        }
        break;
    case 1:
        // The counter goes up before effectClear is called, so the effect starts once, and the
        // callback's reset to 0 is not overwritten. Step 1 then lasts until that callback arrives.
        if (m_SeqFrame++ == 0)
            QuestManager::getInstance()->effectClear([this] {
                m_SeqStep = 2;
                m_SeqFrame = 0;
            });
        Sound::getInstance()->stopBgmFadeOut(kClearFadeSeconds);
        break;
    case 2: {
        if (m_Leaving)
            break;
        engine::Scene* result = SceneGameResult::createScene(CmMenuMenu, false);
        if (result == nullptr) {
            KPLOG("no clear result to show");
            // No case handles -1, so a result that cannot be made is tried once and not again each
            // frame.
            m_SeqStep = -1;
            break;
        }
        // Set before the scene is replaced: from here on neither a further step nor onEnter can
        // start the hand-over or the listener again.
        m_Leaving = true;
        m_SeqStep = 3;
        m_BattleField->stopListening();
        engine::Director::getInstance()->replaceScene(result);
        break;
    }
    default: break;
    }
}

// ---- Game over ----

void SceneGameBasic::seqGameOver()
{
    QuestManager* run = QuestManager::getInstance();
    // Enemies and battle keep being processed behind the popup, also while the report is sent and
    // after m_Leaving is set.
    run->procEnemy();
    run->procBattle();
    if (m_Leaving)
        return;
    switch (m_GameOverStep) {
    case GameOverPopup:
        // The count lets the popup be made once for each defeat: it goes from 0 to 1 here, and
        // continueQuest puts it back to 0 so that a later defeat shows a new one.
        if (m_GameOverPopupCount == 0) {
            if (!showGameOverPopup()) {
                leaveForRetireResult();
                return;
            }
            ++m_GameOverPopupCount;
        }
        break;
    case GameOverPurchased:
    case GameOverReport:
    case GameOverReportWait:
        switch (runChargeLogStepAfterShop(m_ChargeLog, 0)) {
        // The three report steps share this code. GameOverReportWait only records that a
        // connecting layer is up while the outcome is still open.
        case NetOutcome::Waiting:
            if (existConnectingLayer())
                m_GameOverStep = GameOverReportWait;
            break;
        case NetOutcome::Ok:
            m_GameOverStep = GameOverDone;
            m_SeqStep = 0;
            break;
        case NetOutcome::Failed:
            // The log stays kept: the error's tap leads to the title, which sends it again.
            m_GameOverStep = GameOverDone;
            break;
        }
        break;
    default: break;
    }
}

bool SceneGameBasic::showGameOverPopup()
{
    engine::Node* cockpit = getOverlayLayer();
    // The popup gets three ways out: continue the quest, report a purchase, or build the retire
    // result. It goes on the cockpit layer, so a missing layer counts as a failure just as a
    // missing popup does.
    LayerGameOver* popup = LayerGameOver::create(
        {[this] { continueQuest(); }}, [this](const SPaymentInfo& payment) { onGameOverPurchase(payment); },
        [] { return SceneFactory::createRetireResult(); });
    if (cockpit == nullptr || popup == nullptr)
        return false;
    cockpit->addChild(popup, kGameOverPopupZ, kGameOverPopupTag);
    popup->setHeroes(QuestManager::getInstance()->getHeros());
    return true;
}

void SceneGameBasic::leaveForRetireResult()
{
    engine::Scene* retire = SceneFactory::create(EScreen::GameRetireResult, CmMenuMenu, false);
    // Without a retire scene m_Leaving stays false and the popup count stays 0, so seqGameOver
    // tries both again in the next frame.
    if (retire == nullptr)
        return;
    m_Leaving = true;
    Sound::getInstance()->stopBgm();
    replaceWithScene(retire);
}

void SceneGameBasic::onGameOverPurchase(const SPaymentInfo& payment)
{
    KPLOG("購入通知受信.\n");
    m_PaymentText = payment.payment;
    m_ChargeText = payment.charge;
    // The payment is kept before the step moves to reporting, so it is already stored if the
    // report then fails.
    ChargeLogSender::keep(payment, 3);
    m_GameOverStep = GameOverPurchased;
}

void SceneGameBasic::continueQuest()
{
    // The battle is resumed first, then the game-over state is reset and the popup removed. Only
    // the last two lines hand control back to seqGamePlay.
    m_BattleField->continueBattle();
    m_GameOverStep = GameOverPopup;
    m_GameOverPopupCount = 0;
    if (engine::Node* overlay = getOverlayLayer())
        overlay->removeChildByTag(kGameOverPopupTag);
    setSequence(SeqPlay);
    m_SeqStep = 1;
}

// ---- Cockpit and run ----

void SceneGameBasic::onClickSpAtkButton()
{
    QuestManager::getInstance()->startSpAttack();
}

void SceneGameBasic::onQuestPause(bool paused)
{
    // A repeated call changes nothing. Without this test a second pause would walk the field
    // again, and onExit followed by the destructor would run the release twice.
    if (paused == m_Paused)
        return;
    m_Paused = paused;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    if (paused) {
        // Only what runs is held, so what the battle holds itself (a frozen skill part, an
        // enemy's stopped walk) stays held after the pause.
        std::vector<engine::Node*> field;
        collectFieldNodes(this, field);
        for (engine::Node* node : field) {
            if (scheduler->isTargetPaused(node) || actions->isTargetPaused(node))
                continue;
            node->pause();
            // Retained because a node may be taken off the field during the pause and m_HeldNodes
            // still has to resume and release it. Of three nodes with one already stopped, two are
            // held and only those two are resumed.
            node->retain();
            m_HeldNodes.push_back(node);
        }
        return;
    }
    for (engine::Node* node : m_HeldNodes) {
        node->resume();
        node->release();
    }
    m_HeldNodes.clear();
}

void SceneGameBasic::flashScreen(const engine::Color3B& color, int times, float seconds, float fadeSeconds)
{
    flashBattleScreen(color, times, seconds, fadeSeconds);
}

// The help page on the item buttons, with the guide's word on it; the run waits on the page's
// button.
void SceneGameBasic::showItemTutorial(const std::function<void()>& touched)
{
    LayerDescription* help = LayerDescription::create(
        [touched](engine::Ref*, int type) {
            if (type == LayerDescription::kTouchEnded)
                touched();
        },
        kItemHelpKind);
    if (help == nullptr) {
        KPLOG("the item tutorial cannot be shown");
        // Without a page there is no button to touch, so the callback is called right away; the
        // waiting run would otherwise not go on.
        touched();
        return;
    }
    addChild(help, 6000, kItemHelpTag);
    addTalkDailog("comment_tutorial_quest_5_1_msg1", nullptr, false, kGuideNo, nullptr, true, CharKindPeople, 0);
}

void SceneGameBasic::closeItemTutorial(const std::function<void()>& closed)
{
    engine::Node* help = getChildByTag(kItemHelpTag);
    if (help == nullptr) {
        // Closing a page that is not there still reports the end, so the caller gets its callback
        // on this path too.
        closed();
        return;
    }
    engine::Node* window = help->getChildByTag(LayerDescription::kWindowTag);
    // If the page has no window child, the page itself is animated. The page is removed before
    // closed is called, and the guide's dialog is closed last; the cast gives null when there is
    // no such dialog.
    CmUtil::runClosePopupWindowAction(window != nullptr ? window : help, [this, closed] {
        removeChildByTag(kItemHelpTag);
        closed();
        if (auto* talk = dynamic_cast<Dialog*>(m_OverlayLayer->getChildByTag(NodeTagTalkDialog)))
            talk->popupClose();
    });
}

void SceneGameBasic::disablePauseButton()
{
    if (engine::MenuItem* pause = getPauseButton())
        pause->setEnabled(false);
}

} // namespace velorin
