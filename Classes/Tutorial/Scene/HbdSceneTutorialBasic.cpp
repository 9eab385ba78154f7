/*
 * Runs the tutorial's battle scene: builds the field and the party, then plays a scripted sequence
 * one step per frame. init picks the script and sets up the shared battle runner. update reads the
 * runner's status, runs the current sequence function and cleans up beaten enemies and items last.
 * Steps share a small state: goStep sets the step, once tells its first frame, and afterSeconds
 * starts one timed wait. Help pages and dialogs get the number of the next step when opened, and
 * their tap callbacks pass it to goStep after closing. The runner is a singleton that outlives the
 * scene, so onExit must detach the scene from it.
 */
#include "Tutorial/Scene/HbdSceneTutorialBasic.h"

#include "Layer/HbdLayerDescription.h"
#include "System/Battle/HbdBattleField.h"
#include "System/Character/Enemy/HbdEnemyB.h"
#include "System/Character/Enemy/HbdEnemyT.h"
#include "System/Character/HbdHero.h"
#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Tutorial/System/TutorialProgress.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Actions.h"
#include "engine/Scene.h"

namespace velorin {

using velorinengine::VleIF;
using velorinengine::VleManager;

namespace {

constexpr float kTileCheckSeconds = 0.5f;
constexpr int kGuideNo = 1; // the guide among the people
constexpr int kBossTalkNo = 1;
constexpr float kEnemyTopY = 1136.0f;

engine::Color4B opaque(const engine::Color3B& color)
{
    return engine::Color4B(color.r, color.g, color.b, 255);
}

} // namespace

engine::Scene* SceneTutorialBasic::createScene(ECmMenu menu, bool fade)
{
    SceneTutorialBasic* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneTutorialBasic* SceneTutorialBasic::create()
{
    // Construction has two phases. Until init succeeds the screen is not in the autorelease pool,
    // so a failed one has to be deleted by hand; after autorelease it belongs to the pool and the
    // scene graph.
    auto* screen = new SceneTutorialBasic();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

// Both are defined here because the header only forward-declares BattleField, and the unique_ptr
// holding it needs the full type to destroy it.
SceneTutorialBasic::SceneTutorialBasic() = default;
SceneTutorialBasic::~SceneTutorialBasic() = default;

TutorialManager& SceneTutorialBasic::runner() const
{
    return *TutorialManager::getInstance();
}

bool SceneTutorialBasic::init()
{
    if (!SceneBase::init())
        return false;
    m_SaveType = SaveTypeFirstQuest;
    // The script and the save follow the steps done: a prologue resumed after a failed save
    // builds its record again rather than reading one that is not there.
    const STutorialQuestStart start = startTutorialQuest(*Playdata::getInstance());
    // Script 0 means there is nothing to play, so init fails and create returns null.
    if (start.script == 0)
        return false;
    m_Script = start.script;
    m_SaveMode = start.saveMode;
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    const velorinengine::SQuestInfo* info =
        quest != nullptr ? VleIF::getInstance()->getQuestInfo(quest->questId) : nullptr;
    // Without quest info a default iterator stands in. It must not be compared, so the check below
    // tests info for null first and its short circuit skips the comparison.
    const auto phase = info != nullptr ? info->phases.find(1) : decltype(info->phases.end()){};
    // Passing this check also proves quest non-null, because info is looked up only when there is
    // a quest. The uses of quest->questId further down rely on that.
    if (info == nullptr || phase == info->phases.end()) {
        KPLOG("tutorial quest scene: quest %d has no first phase", quest != nullptr ? quest->questId : 0);
        return false;
    }
    setContentSize(engine::Size(640, 1136));

    const bool prologue = m_Script == 1;
    TutorialManager& run = runner();
    // The runner is prepared before the BattleField is built on it. The map speed is read only
    // after addPhaseMap has succeeded.
    run.initTutorialManager(QuestModeNormal, quest->questId, this, prologue);
    run.setHost(this);
    m_BattleField = std::make_unique<BattleField>(run);
    if (!m_BattleField->addPhaseMap(this, phase->second))
        return false;
    m_MapSpeed = m_BattleField->map().getMapSpeed();
    VleManager::getInstance()->loadTexture("ui_quest");
    if (!m_BattleField->addHeroes(this, BattleField::EHeroDress::Screen))
        return false;
    // The prologue starts without the walk-in: its party follows the squad at once.
    if (prologue)
        for (Hero* hero : run.getHeros())
            hero->setIsSquad(true);
    run.setEnableGuardFlag(TutorialGuardSwipeDown, true);
    run.setEnableGuardFlag(TutorialGuardSwipeUp, true);
    return true;
}

void SceneTutorialBasic::onEnter()
{
    SceneBase::onEnter();
    // The listener is registered while the screen is on stage: a director reset between making
    // the screen and running it drops every registered listener.
    if (m_BattleField != nullptr && !m_Leaving)
        m_BattleField->listen(this);
}

void SceneTutorialBasic::onExit()
{
    if (m_BattleField != nullptr)
        m_BattleField->stopListening();
    // The runner lets go of this scene and its map, which go with the scene.
    runner().setHost(nullptr);
    runner().clearTutorialManager();
    SceneBase::onExit();
}

void SceneTutorialBasic::update(float dt)
{
    SceneBase::update(dt);
    TutorialManager& run = runner();
    run.saveDistance();
    // Game over is tested before the sequence, so no script step runs in such a frame.
    if (run.getStatus() == TutorialStsGameOver) {
        seqGameOver();
    } else {
        switch (m_Sequence) {
        // The start frame only chooses the sequence and its first step; that step first runs in
        // the next update. Script 2, for example, enters SeqQuest2 at step 51, while script 1
        // begins at step 1.
        case SeqStart:
            if (m_Script == 1) {
                setSequence(SeqPrologue);
                goStep(1);
            } else {
                setSequence(m_Script == 2 ? SeqQuest2 : SeqQuest3);
                goStep(kFirstQuestStep);
            }
            break;
        case SeqPrologue: seqPrologue(); break;
        case SeqQuest2: seqQuest2(); break;
        case SeqQuest3: seqQuest3(); break;
        case SeqTown: seqTown(); break;
        default: break;
        }
    }
    // Cleaning comes after the step, so the step's own reads of the enemy list happen before this
    // frame's removal.
    run.cleaningEnemy();
    run.cleaningItem();
    ++m_PlayedFrames;
}

// ---- Step conventions ----

bool SceneTutorialBasic::once()
{
    // A step's function runs again each frame, so one-time work such as opening a talk must sit
    // behind this test. The counter goes from 0 to 1 here, and goStep puts it back to 0, which
    // also lets a step that is entered again do its first-frame work again.
    if (m_SeqFrame != 0)
        return false;
    m_SeqFrame = 1;
    return true;
}

void SceneTutorialBasic::goStep(int step)
{
    m_SeqStep = step;
    m_SeqFrame = 0;
    // Dropping the wait flag makes a timer still running for the previous step do nothing when it
    // fires.
    m_Waiting = false;
}

void SceneTutorialBasic::afterSeconds(float seconds, const std::function<void()>& then)
{
    // Steps call this every frame while they wait, so later calls must not start more timers. The
    // flag is cleared before the callback runs, which lets the callback start a new wait or change
    // the step.
    if (m_Waiting)
        return;
    m_Waiting = true;
    const int step = m_SeqStep;
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create([this, step, then] {
                                           // A game over may have moved the script on meanwhile.
                                           if (m_SeqStep == step && m_Waiting) {
                                               m_Waiting = false;
                                               then();
                                           }
                                       })));
}

void SceneTutorialBasic::battleFrame()
{
    updateMapAndHeros(true);
    runner().updateTutorialManager();
}

void SceneTutorialBasic::stillFrame()
{
    // Only the map stands still here: the heroes' display, the tile checks and the runner go on as
    // in battleFrame.
    updateMapAndHeros(false);
    runner().updateTutorialManager();
}

void SceneTutorialBasic::centerFront()
{
    runner().centerToHero();
}

void SceneTutorialBasic::helpStep(int kind, int next)
{
    battleFrame();
    if (once())
        showDescript(kind, next);
}

bool SceneTutorialBasic::firstWaveBeaten(int kills)
{
    const int beaten = Playdata::getInstance()->getEnemyKillCnt();
    // The limit itself is not enough: with kills 9, a count of 9 returns false and 10 returns
    // true. The mark is then 10, so killsSinceMark gives 3 once the count reaches 13.
    if (beaten <= kills)
        return false;
    m_StartMark = static_cast<float>(beaten);
    runner().setEnableGuardFlag(TutorialGuardSpawn, false);
    return true;
}

void SceneTutorialBasic::placeEnemyOfEntry(int entry, float x)
{
    TutorialManager& run = runner();
    const velorinengine::SPhaseData* phase = run.getPhase();
    // Entries count from 0, so a phase with three normals accepts 0 to 2. The cast turns a
    // negative entry into a huge number, which this test rejects as well.
    if (phase == nullptr || static_cast<size_t>(entry) >= phase->normals.size()) {
        KPLOG("tutorial quest: no normal enemy entry %d to place", entry);
        return;
    }
    run.createTutorialEnemy(run.getMapMoveSpeed(), engine::Vec2(x, kEnemyTopY), phase->normals[entry].no, false);
}

float SceneTutorialBasic::metersSinceMark() const
{
    // This reads the mark as a travelled distance, whereas firstWaveBeaten stores a kill count in
    // the same field. A step must set the mark in the unit it will measure later.
    return static_cast<float>(TutorialManager::getMoveMeter(runner().getMoveDistance() - m_StartMark));
}

int SceneTutorialBasic::killsSinceMark() const
{
    return Playdata::getInstance()->getEnemyKillCnt() - static_cast<int>(m_StartMark);
}

EnemyBoss* SceneTutorialBasic::boss() const
{
    for (Enemy* enemy : runner().getEnemies())
        if (auto* found = dynamic_cast<EnemyBoss*>(enemy))
            return found;
    return nullptr;
}

EnemyTutorial* SceneTutorialBasic::firstScriptedEnemy() const
{
    const std::vector<Enemy*> enemies = runner().getEnemies();
    // Null means either no enemy at all or a front enemy of another type. scriptedEnemyStopped
    // therefore tests for an empty list on its own before it calls this.
    return enemies.empty() ? nullptr : dynamic_cast<EnemyTutorial*>(enemies.front());
}

bool SceneTutorialBasic::scriptedEnemyStopped() const
{
    if (runner().getEnemies().empty())
        return true;
    const EnemyTutorial* first = firstScriptedEnemy();
    return first != nullptr && first->getMovePhase() == 2;
}

Hero* SceneTutorialBasic::frontHero() const
{
    return runner().getHero(0);
}

// ---- Field ----

void SceneTutorialBasic::updateMapAndHeros(bool scroll)
{
    if (scroll)
        m_BattleField->frame().scroll();
    heroUpdate();
}

void SceneTutorialBasic::heroUpdate()
{
    TutorialManager& run = runner();
    Hero* front = frontHero();
    showBattleHeroes(run.getHeros());
    // Every hero, the front one included, gets the front hero's head position and place; without a
    // front hero they keep what they had.
    if (front != nullptr)
        for (Hero* hero : run.getHeros())
            hero->setHeadPos(front->getHeadPos(), front->getPosition());
    if (!m_TileCheck)
        return;
    // All heroes are tested before the single flash, so several hurt in one round still flash the
    // screen once. Dead heroes, those in a special attack, and the whole party during a treasure
    // stop or an open help page are left out.
    bool hurt = false;
    for (Hero* hero : run.getHeros())
        if (!hero->isDead() && !hero->isSpAttack() && run.getStatus() != TutorialStsTreasureStop && !m_HelpOpen &&
            checkTileMap(hero))
            hurt = true;
    // Tiles are tested twice a second.
    m_TileCheck = false;
    // The timer restarts whether or not anyone was hurt. At 60 frames a second about 30 frames
    // pass between two rounds.
    runAction(engine::Sequence::create(engine::DelayTime::create(kTileCheckSeconds),
                                       engine::CallFunc::create([this] { tileCheckVisible(); })));
    if (hurt)
        CmUtil::flashWindow(this, opaque(engine::Color3B::RED));
}

bool SceneTutorialBasic::checkTileMap(Hero* character)
{
    const engine::Vec2 anchor = character->getAnchorPoint();
    // The anchor moves to the bottom centre for the tile test. It must be put back, because the
    // anchor also decides where the hero is drawn.
    character->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    const bool hurt = m_BattleField->frame().checkTileMap(character) != 0;
    character->setAnchorPoint(anchor);
    return hurt;
}

void SceneTutorialBasic::onClickSpAtkButton()
{
    runner().startSpAttack();
}

// ---- Help pages and dialogs ----

void SceneTutorialBasic::showDescript(int kind, int next)
{
    LayerDescription* help =
        LayerDescription::create([this, next](engine::Ref* ref, int type) { nextCb2(ref, type, next); }, kind);
    // A page that cannot be made is skipped by going straight to the next step; otherwise the
    // script would wait for a tap that cannot come.
    if (help == nullptr) {
        KPLOG("help page %d cannot be shown", kind);
        goStep(next);
        return;
    }
    removeChildByTag(kHelpTag);
    addChild(help, kHelpZ, kHelpTag);
    // While this is set, heroUpdate spares the party from tile damage, since the battle may run on
    // behind the page.
    m_HelpOpen = true;
}

void SceneTutorialBasic::nextCb2(engine::Ref*, int touchEventType, int next)
{
    if (touchEventType != LayerDescription::kTouchEnded)
        return;
    engine::Node* help = getChildByTag(kHelpTag);
    if (help == nullptr || m_Closing)
        return;
    // The page stays in the tree during its closing animation, so this flag keeps a second tap
    // from closing it twice and moving the step twice. The talk and message callbacks share it.
    m_Closing = true;
    m_HelpOpen = false;
    playSe(SoundSeDecide);
    engine::Node* window = help->getChildByTag(LayerDescription::kWindowTag);
    CmUtil::runClosePopupWindowAction(window != nullptr ? window : help, [this, next] {
        removeChildByTag(kHelpTag);
        m_Closing = false;
        goStep(next);
    });
}

void SceneTutorialBasic::nextCb(engine::Touch*, engine::Event*, int next)
{
    auto* talk = dynamic_cast<Dialog*>(m_OverlayLayer->getChildByTag(NodeTagTalkDialog));
    if (talk == nullptr || m_Closing)
        return;
    m_Closing = true;
    talk->popupClose([this, next] {
        m_Closing = false;
        goStep(next);
    });
}

void SceneTutorialBasic::nextCb3(engine::Ref*, int next)
{
    auto* dialog = dynamic_cast<Dialog*>(m_OverlayLayer->getChildByTag(kMessageDialogTag));
    if (dialog == nullptr || m_Closing)
        return;
    m_Closing = true;
    // Confirming this message also starts the boss music, before the closing animation ends and
    // the next step begins.
    Sound::getInstance()->playBgm(SoundBgmBoss);
    playSe(SoundSeDecide);
    dialog->popupClose([this, next] {
        m_Closing = false;
        goStep(next);
    });
}

void SceneTutorialBasic::guideTalk(const std::string& key, int next, bool icon, bool opens)
{
    DialogTouchCallback tap;
    // A negative next leaves the tap callback empty, so the talk does not move the script and a
    // step has to do that itself.
    if (next >= 0)
        tap = [this, next](engine::Touch* touch, engine::Event* event) { nextCb4(touch, event, next); };
    Dialog* talk = addTalkDailog(key, tap, icon, kGuideNo, nullptr, opens, CharKindPeople, 0);
    if (talk != nullptr)
        talk->setLocalZOrder(kTalkZ);
}

void SceneTutorialBasic::enemyTalk(const std::string& key, int next, bool icon, bool opens)
{
    DialogTouchCallback tap;
    if (next >= 0)
        tap = [this, next](engine::Touch* touch, engine::Event* event) { nextCb4(touch, event, next); };
    Dialog* talk = addTalkDailog(key, tap, icon, kBossTalkNo, nullptr, opens, CharKindEnemy, 0);
    if (talk != nullptr)
        talk->setLocalZOrder(kTalkZ);
}

void SceneTutorialBasic::enemyTalkClosing(const std::string& key, int next)
{
    Dialog* talk = addTalkDailog(
        key, [this, next](engine::Touch* touch, engine::Event* event) { nextCb(touch, event, next); }, true,
        kBossTalkNo, nullptr, false, CharKindEnemy, 0);
    if (talk != nullptr)
        talk->setLocalZOrder(kTalkZ);
}

void SceneTutorialBasic::removeTalk()
{
    // Removes the talk at once, without the closing animation that closeTalk plays.
    m_OverlayLayer->removeChildByTag(NodeTagTalkDialog);
}

void SceneTutorialBasic::closeTalk()
{
    if (auto* talk = dynamic_cast<Dialog*>(m_OverlayLayer->getChildByTag(NodeTagTalkDialog))) {
        talk->setTag(-1); // a talk added meanwhile takes the tag
        talk->popupClose();
    }
}

void SceneTutorialBasic::addBlackLayer(bool fadeIn, const std::function<void()>& done)
{
    // The layer stays in the tree after a fade, so a later call fades the same one. A new layer
    // starts fully transparent so that a fade-in begins from the visible field.
    engine::Node* black = getChildByTag(kBlackLayerTag);
    if (black == nullptr) {
        black = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 640, 1136);
        black->setOpacity(0);
        addChild(black, kHelpZ, kBlackLayerTag);
    }
    // The cast gives both branches a common type; FadeIn and FadeOut pointers do not convert to
    // each other.
    engine::FiniteTimeAction* fade =
        fadeIn ? static_cast<engine::FiniteTimeAction*>(engine::FadeIn::create(2.0f)) : engine::FadeOut::create(2.0f);
    black->runAction(engine::Sequence::create(fade, engine::CallFunc::create(done)));
}

bool SceneTutorialBasic::setDownPosHero()
{
    Hero* front = frontHero();
    if (front == nullptr)
        return false;
    if (front->isVisible())
        front->setPositionY(front->getPositionY() - 4.0f);
    // The limit itself still counts as on the field. A visible hero starting at y 0 reaches -568
    // on the 142nd call, which returns true, and the 143rd returns false.
    return front->getPositionY() >= kFrontHeroBottomY;
}

void SceneTutorialBasic::invisibleCommnWindow()
{
    setVisibleCommnWindowForTutorial(false);
}

} // namespace velorin
