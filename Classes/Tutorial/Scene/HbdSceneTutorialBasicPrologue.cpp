// Script 1: the prologue's boss fight, its hero choice and the prologue save.

#include "Tutorial/Scene/HbdSceneTutorialBasic.h"

#include "Scene/SceneFactory.h"
#include "System/Battle/HbdBattleField.h"
#include "System/Character/Enemy/HbdEnemyB.h"
#include "System/Character/Enemy/HbdEnemyT.h"
#include "System/Character/HbdHero.h"
#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdMotion.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Actions.h"

#include <string>

namespace velorin {

namespace {

// Plays the prologue as a step machine: a pass runs the case of m_SeqStep, and goStep, a timer, a
// talk or a popup moves it on. Three switches are chained by their default cases: the walk and
// enemy waves, the boss with the hero choice, then fade, save and scene change. Step numbers are
// labels, not an order: 1, 4 to 8, 22, 23, 25, 27, 28 and 14 lead to 15 to 21, then 29 to 50 and
// 75. Guards set on the shared runner carry over into later steps, so a step relies on those
// before it.
constexpr float kDistanceStepMeters = 7.0f;
constexpr int kFirstKills = 5;
constexpr float kBossHeldSeconds = 7.0f;
constexpr float kStoppedWaitSeconds = 2.0f;
constexpr float kBossCollisionRate = 0.9f;
constexpr int kStopParticleZ = 5000;
constexpr int kShakeSeconds = 3 * 60; // the stop's second shake, in frames
constexpr int kDyingPauseFrames = 100;
constexpr int kFadeStartFrame = 20;

} // namespace

void SceneTutorialBasic::seqPrologue()
{
    TutorialManager& run = runner();
    switch (m_SeqStep) {
    case 1:
        updateMapAndHeros(true);
        if (once()) {
            run.setEnableGuardFlag(TutorialGuardDistance, true);
            setVisibleScore(false);
            guideTalk("comment_tutorial_1_msg3", 4, true, true);
        }
        break;
    case 4:
        updateMapAndHeros(true);
        run.setEnableGuardFlag(TutorialGuardTouch, true);
        if (once()) {
            showDescript(1, 5);
            // The mark is taken as the description opens, so the 7 meters that step 5 waits for
            // are counted from here and not from the start of step 5.
            m_StartMark = run.getMoveDistance();
        }
        break;
    case 5:
        battleFrame();
        if (metersSinceMark() > kDistanceStepMeters)
            goStep(6);
        break;
    case 6:
        // The enemy walks in while the battle itself waits.
        updateMapAndHeros(true);
        if (once())
            placeEnemyOfEntry(0, 320);
        if (scriptedEnemyStopped())
            afterSeconds(kStoppedWaitSeconds, [this] {
                // The timer fires seconds later, when the local run of this pass is gone, so the
                // lambda asks runner() again.
                runner().setEnableGuardFlag(TutorialGuardTouch, false);
                goStep(7);
            });
        break;
    case 7:
        run.setEnableGuardFlag(TutorialGuardTouch, false);
        updateMapAndHeros(true);
        if (once()) {
            centerFront();
            showDescript(2, 8);
        }
        break;
    case 8:
        run.setEnableGuardFlag(TutorialGuardTouch, true);
        battleFrame();
        if (once()) {
            // The enemy placed in step 6 is moved on to phase 3 now that the description has been
            // read. It may be missing, hence the test; the spawn guard is turned on either way.
            if (EnemyTutorial* first = firstScriptedEnemy())
                first->setMovePhase(3);
            run.setEnableGuardFlag(TutorialGuardSpawn, true);
        }
        if (firstWaveBeaten(kFirstKills))
            goStep(22);
        break;
    case 22:
        battleFrame();
        // The next group waits until no enemy is left. All three are placed in one pass and goStep
        // follows at once, so they cannot be placed twice.
        if (run.getEnemies().empty()) {
            for (const float x : {160.0f, 320.0f, 480.0f})
                placeEnemyOfEntry(1, x);
            goStep(23);
        }
        break;
    case 23:
        battleFrame();
        if (scriptedEnemyStopped())
            afterSeconds(kStoppedWaitSeconds, [this] { goStep(25); });
        break;
    case 25:
        run.setEnableGuardFlag(TutorialGuardTouch, false);
        battleFrame();
        if (once()) {
            showDescript(7, 27);
            centerFront();
        }
        break;
    case 27: {
        // The special attack must be used to go on: the gauge is filled once.
        battleFrame();
        run.setEnableGuardFlag(TutorialGuardSpecialAttack, true);
        run.setEnableGuardFlag(TutorialGuardSwipeUp, true);
        // The fill comes before the test below in the same pass. Otherwise a gauge that enters the
        // step under 100 would look as if the attack had already been used.
        if (once())
            Playdata::getInstance()->addSpGaugeValue(100);
        bool inSpAttack = false;
        for (Hero* hero : run.getHeros())
            inSpAttack = inSpAttack || hero->isSpAttack();
        // A gauge under 100 shows that the attack was started, and no hero in isSpAttack shows
        // that it is over. With the gauge test alone the script would move on in the middle of the
        // attack.
        if (Playdata::getInstance()->getSpGaugeValue() < 100 && !inSpAttack) {
            run.setEnableGuardFlag(TutorialGuardTouch, true);
            m_StartMark = run.getMoveDistance();
            goStep(28);
        }
        break;
    }
    case 28:
        battleFrame();
        if (metersSinceMark() > kDistanceStepMeters) {
            // The boss guard is turned on 7 meters after the mark set at the end of step 27; step
            // 14 then waits until boss() finds somebody.
            run.setEnableGuardFlag(TutorialGuardBoss, true);
            goStep(14);
        }
        break;
    case 14:
        battleFrame();
        // boss() is asked before once(), so the one-time part is not used up on passes where the
        // boss is not there yet. The other way round, its collision rate might never be set to 0.
        if (EnemyBoss* found = boss()) {
            if (once())
                found->getCharInfo().collisionRate = 0;
            if (found->m_MovePhase > 1) {
                found->m_MovePoint = engine::Vec2(320, 400);
                goStep(15);
            }
        }
        break;
    default: seqPrologueBoss(); break;
    }
}

void SceneTutorialBasic::seqPrologueBoss()
{
    TutorialManager& run = runner();
    static const struct {
        int step;
        const char* key;
        bool opens;
    } kBossTalks[] = {
        {16, "comment_tutorial_boss_1_msg2", false},   {17, "comment_tutorial_boss_1_msg3_1", false},
        {18, "comment_tutorial_boss_1_msg3_2", false}, {19, "comment_tutorial_boss_1_msg3_3", false},
        {29, "comment_tutorial_boss_2_msg1_1", true},  {30, "comment_tutorial_boss_2_msg1_2", false},
        {31, "comment_tutorial_boss_2_msg2", false},   {32, "comment_tutorial_boss_2_msg3", false},
    };
    // A step found in the table opens its talk once, names the following number as the next step
    // and returns before the switch. The rows therefore have to run on without gaps until a number
    // the switch handles: 19 leads to 20, and 32 to 33.
    for (const auto& talk : kBossTalks) {
        if (talk.step != m_SeqStep)
            continue;
        // Steps 16 to 19 advance nothing here while the boss talks; from step 29 on, stillFrame
        // runs beneath the talk.
        if (m_SeqStep >= 29)
            stillFrame();
        if (once())
            enemyTalk(talk.key, m_SeqStep + 1, true, talk.opens);
        return;
    }
    switch (m_SeqStep) {
    case 15:
        updateMapAndHeros(false);
        if (once()) {
            centerFront();
            run.setEnableGuardFlag(TutorialGuardTouch, false);
            enemyTalk("comment_tutorial_boss_1_msg1", 16, true, true);
        }
        break;
    case 20:
        if (once())
            enemyTalkClosing("comment_tutorial_boss_1_msg4", 21);
        break;
    case 21:
        stillFrame();
        if (once()) {
            run.setEnableGuardFlag(TutorialGuardTouch, true);
            if (EnemyBoss* found = boss()) {
                found->m_MovePhase = 3;
                found->getCharInfo().collisionRate = kBossCollisionRate;
            }
            // Phase 3 and the collision rate of 0.9 last 7 seconds; then the rate returns to 0 and
            // the boss gets a new point in phase 4. It is looked up again when the timer fires,
            // because a pointer kept from now could be stale by then.
            afterSeconds(kBossHeldSeconds, [this] {
                if (EnemyBoss* found = boss()) {
                    found->getCharInfo().collisionRate = 0;
                    found->m_MovePoint = engine::Vec2(320, 486);
                    found->m_MovePhase = 4;
                }
                runner().setEnableGuardFlag(TutorialGuardTouch, false);
                centerFront();
                goStep(29);
            });
        }
        break;
    case 33:
        stillFrame();
        if (once()) {
            TutorialManager::addParticle(this, "particle_StoptoDie01.plist", engine::Vec2(242, 706), kStopParticleZ,
                                         kStopParticleTags[0]);
            playSe(static_cast<ESoundSe>(43));
            Motion::makeActionShake(this, 40, 0.02f, nullptr);
            // The first particle is removed by its tag after 1.5 seconds, just before step 34 adds
            // the second one.
            afterSeconds(1.5f, [this] {
                removeChildByTag(kStopParticleTags[0]);
                goStep(34);
            });
        }
        break;
    case 34: {
        stillFrame();
        // The number of the pass is read before it is raised, so the first pass sees 0. Sound 44
        // plays at 0, 20, 40, 60, 80 and 100. The window flashes from 20 to 160 in steps of 20,
        // not at 0, since that pass takes the other branch.
        const int counter = m_SeqFrame;
        if (counter == 0) {
            TutorialManager::addParticle(this, "particle_StoptoDie02.plist", engine::Vec2(320, 568), kStopParticleZ,
                                         kStopParticleTags[1]);
            playSe(static_cast<ESoundSe>(44));
            Motion::makeActionShake(this, 15, 0.1f, nullptr);
        } else {
            if (counter <= 119 && counter % 20 == 0)
                playSe(static_cast<ESoundSe>(44));
            if (counter == 10)
                for (Hero* hero : run.getHeros()) {
                    // The particle is a child of the hero and so moves with it; its tag lets step
                    // 38 find and hide it.
                    const engine::Size size = hero->getContentSize();
                    TutorialManager::addParticle(hero, "particle_disable.plist",
                                                 engine::Vec2(size.width / 2, size.height / 2), 0, kDisableParticleTag);
                }
            if (counter <= 179 && counter % 20 == 0)
                CmUtil::flashWindow(this, engine::Color4B(255, 255, 255, 255));
        }
        ++m_SeqFrame;
        // The step ends on counter 179, its 180th pass. damageDying waits until then, and step 35
        // adds a pause of 100 passes before the message.
        if (counter + 1 >= kShakeSeconds) {
            playSe(static_cast<ESoundSe>(25));
            run.damageDying();
            removeChildByTag(kStopParticleTags[1]);
            goStep(35);
        }
        break;
    }
    case 35:
        stillFrame();
        if (++m_SeqFrame >= kDyingPauseFrames)
            goStep(36);
        break;
    case 36:
        stillFrame();
        if (once()) {
            SDialogInfo info;
            const std::vector<SDialogBuildButtonInfo> buttons = {
                {kMessageButtonTag, [this](engine::Ref* ref) { nextCb3(ref, 37); }, "commn_button_yes"}};
            // The builder has to fill info before Dialog::create reads it. The button's callback
            // carries 37, the step that follows the message.
            DialogBuilder::getInstance()->makeButtonSimple(info, buttons, "comment_tutorial_dialog_1_msg1", nullptr);
            if (Dialog* dialog = Dialog::create(info, kMessageDialogTag)) {
                m_OverlayLayer->removeChildByTag(kMessageDialogTag);
                m_OverlayLayer->addChild(dialog, kMessageDialogZ, kMessageDialogTag);
                dialog->popupOpen([this] {
                    Sound::getInstance()->stopBgm();
                    playSe(static_cast<ESoundSe>(27));
                });
            } else {
                // Without a dialog there is no button to press, so the script goes on by itself
                // instead of waiting forever.
                goStep(37);
            }
            centerFront();
        }
        break;
    case 37:
        stillFrame();
        if (once()) {
            enemyTalk("comment_tutorial_boss_3_msg1", 38, true, true);
            centerFront();
        }
        break;
    case 38:
        battleFrame();
        run.setHeroesDirection(CharDirDown);
        if (once()) {
            for (Hero* hero : run.getHeros())
                if (engine::Node* disabled = hero->getChildByTag(kDisableParticleTag))
                    disabled->setVisible(false);
            // The field scrolls the other way: the party runs off.
            m_MapSpeed = -m_MapSpeed;
            // The new sign has to reach both the map and the runner, or they would keep different
            // speeds. The turn belongs inside once(): a speed of 3 becomes -3, and a second turn
            // would make it 3 again.
            m_BattleField->map().setMapSpeed(m_MapSpeed);
            run.setMapMoveSpeed(m_MapSpeed);
            enemyTalk("comment_tutorial_boss_3_msg2", 39, true, false);
        }
        break;
    case 39:
    case 40:
    case 41: {
        static const char* const kKeys[] = {"comment_tutorial_boss_3_msg3", "comment_tutorial_boss_3_msg4",
                                            "comment_tutorial_boss_3_msg5"};
        // Step 39 takes the first key and step 41 the third, which names 42 as the next step.
        battleFrame();
        if (once())
            enemyTalk(kKeys[m_SeqStep - 39], m_SeqStep + 1, true, false);
        break;
    }
    case 42:
        centerFront();
        battleFrame();
        // userIconButtonCb is the way out of this step, so the talk gets -1 where other talks get
        // the number of the next step.
        if (once()) {
            showSelectUser();
            enemyTalk("comment_tutorial_boss_4_msg1", -1, false, false);
        }
        break;
    case 43:
        battleFrame();
        // m_SeqFrame is a state here. It has to become 1 before showSelectUserConf raises it to 2;
        // set afterwards, it would make yesButtonCb refuse the decision. Hero index 0 takes the
        // talk key ending in _1.
        if (m_SeqFrame == 0) {
            m_SeqFrame = 1;
            showSelectUserConf();
            removeTalk();
            enemyTalk("comment_tutorial_boss_4_msg2_" + std::to_string(m_ChosenHero + 1), -1, false, false);
        }
        break;
    default: seqPrologueEnd(); break;
    }
}

void SceneTutorialBasic::seqPrologueEnd()
{
    switch (m_SeqStep) {
    case 44:
    case 45:
        battleFrame();
        // The test is for equality because the count runs on while the black layer is at work, and
        // a second layer must not be added. Step 44 passes true and leads to 45; step 45 hides the
        // boss, passes false and leads to 46.
        if (++m_SeqFrame == kFadeStartFrame) {
            const bool in = m_SeqStep == 44;
            if (!in)
                if (EnemyBoss* found = boss())
                    found->setVisible(false);
            addBlackLayer(in, [this, in] { goStep(in ? 45 : 46); });
        }
        break;
    case 46:
        battleFrame();
        if (once()) {
            removeTalk();
            enemyTalk("comment_tutorial_boss_5_msg1_1", 47, true, true);
            invisibleCommnWindow();
        }
        break;
    case 47:
    case 48:
        battleFrame();
        if (once())
            enemyTalk(m_SeqStep == 47 ? "comment_tutorial_boss_5_msg1_2" : "comment_tutorial_boss_5_msg2",
                      m_SeqStep + 1, true, false);
        break;
    case 49:
        battleFrame();
        if (once())
            enemyTalk("comment_tutorial_boss_5_msg3", -1, false, false);
        // The step ends when setDownPosHero returns false; the talk has -1 and does not move the
        // script on.
        if (!setDownPosHero())
            goStep(50);
        break;
    case 50: prologueSave(); break;
    case 75:
        if (once()) {
            // Reached through the callback of the black layer in prologueSave. The field stops
            // listening before the scene is replaced, and setSequence then takes the script out of
            // the prologue.
            m_Leaving = true;
            m_BattleField->stopListening();
            replaceWithScene(SceneFactory::create(EScreen::TutorialHome, CmMenuMenu, false));
            setSequence(SeqFinished);
        }
        break;
    default: break;
    }
}

// The stage and the first step are set before the prologue save; a save that fails leaves them in
// memory only, and the error's tap leads to the title, which plays the prologue again.
void SceneTutorialBasic::prologueSave()
{
    // m_SeqFrame is the state of the save: 0 asks for it, 1 waits for it, 2 is done. Step 50 calls
    // this method on every pass, so without the state doSave would be called again and again.
    if (m_SeqFrame == 0) {
        m_SeqFrame = 1;
        Playdata::getInstance()->setClearQuest(1, 1);
        Playdata::getInstance()->compTutorial(1);
        doSave();
        return;
    }
    // Asked on each pass until the scene may change. State 2 then keeps later passes from adding
    // another black layer.
    if (m_SeqFrame == 1 && getIsPossibleSceneNext()) {
        m_SeqFrame = 2;
        addBlackLayer(true, [this] { goStep(75); });
    }
}

} // namespace velorin
