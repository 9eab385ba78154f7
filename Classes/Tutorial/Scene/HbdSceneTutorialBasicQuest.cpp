// Scripts 2 and 3 (tutorial quests 2 and 3), their common end through the warp hole to the
// tutorial result, and the town walk that no script starts yet.

#include "Tutorial/Scene/HbdSceneTutorialBasic.h"

#include "Scene/SceneFactory.h"
#include "System/Battle/HbdBattleField.h"
#include "System/Character/Enemy/HbdEnemyB.h"
#include "System/Character/Enemy/HbdEnemyT.h"
#include "System/Character/HbdHero.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Actions.h"
#include "engine/Sprite.h"

#include <initializer_list>

namespace velorin {

namespace {

// Runs the scripts of tutorial quests 2 and 3 and a walk to the town, one step per pass. Quest 2
// goes through 51, 6, 10, 9, 8, 52, 53, 54, 11, 55, 13, 14, 66, 67, 21, 68 and 56; quest 3 through
// 51, 55, 63, 65, 66, 21, 68, 70 and 71. Both then enter 57, where seqWarpEnd leads them through
// the warp hole to the result. A number such as 55 or 66 means something else in each script.
// Guards, m_StartMark and m_BossPoint carry over from step to step.
constexpr float kWalkInMeters = 3.0f;
constexpr int kKillsPerWave = 5;
constexpr float kWarpholeInY = 606.0f;
constexpr int kWarpFrames = 100;
constexpr float kClearMusicFade = 4.0f;
constexpr int kQuest3WaitFrames = 250;
constexpr int kBossItemFrames = 20;
constexpr float kHeroLineY = 372.0f;
constexpr int kSwipeGuideSe = 26;

// Guards missing from the list keep their state, so the steps can pass partial lists and build on
// what earlier steps set.
void setGuards(TutorialManager& run, std::initializer_list<ETutorialGuardType> guards, bool on)
{
    for (const ETutorialGuardType guard : guards)
        run.setEnableGuardFlag(guard, on);
}

// The boss guard is left out; the steps that let the boss in turn it on separately.
constexpr auto kBattleGuards = {TutorialGuardDistance,      TutorialGuardTouch,       TutorialGuardSkill,
                                TutorialGuardSpecialAttack, TutorialGuardSpecialGain, TutorialGuardLineChange,
                                TutorialGuardSpawn};

} // namespace

// The guide goes after 6 seconds whatever the count: the wait of 5 and the fade of 1 run beside
// the bounces, which take 0.6 seconds each. Ten bounces fill exactly that time; a hundred would
// need 60 seconds and are cut off when RemoveSelf takes the sprite away.
void SceneTutorialBasic::showSwipeGuide(int bounces)
{
    removeTalk();
    engine::Sprite* guide = CmUtil::getSprite("quest_spattack_guide.png");
    if (guide == nullptr) {
        KPLOG("the swipe guide cannot be shown");
        return;
    }
    guide->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    guide->setRotation(180);
    guide->setPosition(320, 192);
    guide->setOpacity(255);
    guide->setVisible(true);
    // A guide still on screen is removed first, so the call in step 55 cannot leave two of them
    // under one tag.
    m_OverlayLayer->removeChildByTag(kSwipeGuideTag);
    m_OverlayLayer->addChild(guide, kSwipeGuideZ, kSwipeGuideTag);
    // Both moves are relative and cancel each other out, so the sprite does not drift however
    // often the pair is repeated.
    auto* bounce = engine::Sequence::create(engine::MoveBy::create(0.3f, engine::Vec2(0, 30)),
                                            engine::MoveBy::create(0.3f, engine::Vec2(0, -30)));
    guide->runAction(
        engine::Spawn::create(engine::Repeat::create(bounce, static_cast<unsigned>(bounces)),
                              engine::Sequence::create(engine::DelayTime::create(5), engine::FadeOut::create(1),
                                                       engine::RemoveSelf::create())));
    playSe(static_cast<ESoundSe>(kSwipeGuideSe));
}

void SceneTutorialBasic::seqQuest2()
{
    TutorialManager& run = runner();
    // The shared end is tried first. A true answer means the step has been dealt with, and the
    // switch below has no case for it.
    if (seqWarpEnd())
        return;
    switch (m_SeqStep) {
    case 51:
        battleFrame();
        run.setEnableGuardFlag(TutorialGuardDistance, true);
        if (once()) {
            run.setEnableGuardFlag(TutorialGuardTouch, true);
            m_StartMark = run.getMoveDistance();
        }
        // On the first pass the mark has just been set above, so an older mark cannot end the walk
        // early.
        if (metersSinceMark() > kWalkInMeters)
            goStep(6);
        break;
    case 6:
        battleFrame();
        if (once())
            placeEnemyOfEntry(0, 320);
        if (scriptedEnemyStopped())
            afterSeconds(2, [this] {
                setGuards(runner(), {TutorialGuardDistance, TutorialGuardTouch}, false);
                centerFront();
                goStep(10);
            });
        break;
    // Step 10 comes before step 9: it shows description 4 and names 9 as the next step, then step
    // 9 shows description 3 and names 8.
    case 10:
    case 9:
        updateMapAndHeros(true);
        if (once())
            showDescript(m_SeqStep == 10 ? 4 : 3, m_SeqStep == 10 ? 9 : 8);
        break;
    case 8:
        // The guards are turned on before battleFrame, so the battle already runs with them on the
        // first pass after the descriptions.
        setGuards(run, kBattleGuards, true);
        battleFrame();
        if (once()) {
            showSwipeGuide(100);
            if (EnemyTutorial* first = firstScriptedEnemy())
                first->setMovePhase(3);
        }
        if (firstWaveBeaten(kKillsPerWave))
            goStep(52);
        break;
    case 52:
        battleFrame();
        // The scripted enemy is placed once the first wave has left the field. Spawning goes off
        // in the same pass, so the following explanations deal with this one enemy.
        if (run.getEnemies().empty()) {
            placeEnemyOfEntry(1, 320);
            setGuards(run, {TutorialGuardSkill, TutorialGuardSpecialAttack, TutorialGuardSpawn}, false);
            goStep(53);
        }
        break;
    case 53:
        battleFrame();
        if (scriptedEnemyStopped())
            afterSeconds(2, [this] {
                setGuards(
                    runner(),
                    {TutorialGuardDistance, TutorialGuardTouch, TutorialGuardSpecialGain, TutorialGuardLineChange},
                    false);
                centerFront();
                goStep(54);
            });
        break;
    case 54: helpStep(6, 11); break;
    case 11:
        if (m_SeqFrame == 0)
            run.setEnemyLock(false);
        helpStep(5, 55);
        break;
    case 55:
        setGuards(run, kBattleGuards, true);
        battleFrame();
        if (once()) {
            showSwipeGuide(10);
            if (EnemyTutorial* first = firstScriptedEnemy())
                first->setMovePhase(3);
        }
        // Counted from the end of step 8: the scripted enemy of step 52 is one of these kills.
        if (killsSinceMark() > kKillsPerWave) {
            // The test is "more than 5", so the sixth kill ends the step: five enemies besides the
            // scripted one. Spawning stops here, or step 13 might never see the field empty.
            run.setEnableGuardFlag(TutorialGuardSpawn, false);
            goStep(13);
        }
        break;
    case 13:
        battleFrame();
        // The rest of the wave has to be gone before the boss guard is turned on.
        if (run.getEnemies().empty()) {
            run.setEnableGuardFlag(TutorialGuardBoss, true);
            setGuards(run, {TutorialGuardSkill, TutorialGuardSpecialAttack, TutorialGuardLineChange}, false);
            goStep(14);
        }
        break;
    case 14:
        battleFrame();
        if (EnemyBoss* found = boss()) {
            // The boss is held on its entry until the explanation has been read.
            if (once())
                found->setTutorialStop(true);
            // The hold set above lasts through the two seconds of step 66 and the help of step 67,
            // until step 21 lifts it.
            if (found->m_MovePhase == 2)
                goStep(66);
        }
        break;
    case 66:
        battleFrame();
        afterSeconds(2, [this] {
            setGuards(runner(), {TutorialGuardDistance, TutorialGuardTouch}, false);
            centerFront();
            goStep(67);
        });
        break;
    case 67: helpStep(13, 21); break;
    case 21:
        battleFrame();
        if (EnemyBoss* found = boss())
            m_BossPoint = found->getPosition();
        if (once()) {
            setGuards(run,
                      {TutorialGuardDistance, TutorialGuardTouch, TutorialGuardSkill, TutorialGuardSpecialAttack,
                       TutorialGuardSpecialGain, TutorialGuardLineChange},
                      true);
            if (EnemyBoss* found = boss()) {
                // Undoes the hold of step 14: the boss gets its new phase first and is then
                // released.
                found->m_MovePhase = 10;
                found->setTutorialStop(false);
            }
        }
        // A boss that is no longer there counts as beaten, just like one in the dead state;
        // otherwise a boss removed between two passes would leave the script waiting.
        if (EnemyBoss* found = boss(); found == nullptr || found->getState() == EnemyStatusDead) {
            setGuards(run,
                      {TutorialGuardSkill, TutorialGuardLineChange, TutorialGuardSpawn, TutorialGuardBoss,
                       TutorialGuardSpecialAttack, TutorialGuardSpecialGain},
                      false);
            goStep(68);
        }
        break;
    case 68:
        battleFrame();
        setGuards(run, {TutorialGuardLineChange, TutorialGuardSpecialAttack}, false);
        // Step 21 already ends on the dead state, while this one waits until boss() finds nothing,
        // so the talk does not start over a boss still on the field.
        if (boss() == nullptr)
            afterSeconds(2, [this] {
                centerFront();
                goStep(56);
            });
        break;
    case 56:
        battleFrame();
        if (once()) {
            // Step 57 has no case in this switch; seqWarpEnd takes over there and turns the
            // distance guard on again.
            showDescript(9, 57);
            run.setEnableGuardFlag(TutorialGuardDistance, false);
            centerFront();
        }
        break;
    default: break;
    }
}

void SceneTutorialBasic::seqQuest3()
{
    TutorialManager& run = runner();
    if (seqWarpEnd())
        return;
    // Static: a step's timer reads the list seconds after this frame.
    static constexpr auto battleGuards = {TutorialGuardTouch,       TutorialGuardSkill,      TutorialGuardSpecialAttack,
                                          TutorialGuardSpecialGain, TutorialGuardLineChange, TutorialGuardSpawn};
    switch (m_SeqStep) {
    case 51:
        battleFrame();
        // The 250th pass turns on the guards and sets the mark from which step 55 measures its 3
        // meters.
        if (++m_SeqFrame >= kQuest3WaitFrames) {
            setGuards(run, kBattleGuards, true);
            m_StartMark = run.getMoveDistance();
            goStep(55);
        }
        break;
    case 55:
        battleFrame();
        if (metersSinceMark() > kWalkInMeters) {
            // This local list lacks TutorialGuardDistance, unlike kBattleGuards used in step 51,
            // so the distance guard stays on here.
            setGuards(run, battleGuards, false);
            centerFront();
            goStep(63);
        }
        break;
    case 63:
        updateMapAndHeros(true);
        if (once()) {
            // Description and talk are open together. The description carries the script to step
            // 65; the talk has -1 and is closed there by closeTalk.
            showDescript(12, 65);
            guideTalk("comment_tutorial_quest_4_1_msg1", -1, false, false);
        }
        break;
    case 65:
        battleFrame();
        if (once()) {
            closeTalk();
            setGuards(run, battleGuards, true);
            run.setEnableGuardFlag(TutorialGuardBoss, true);
        }
        // The boss is stopped on the pass that first finds it and stands still through the 3
        // seconds of step 66, until step 21 lets it move.
        if (EnemyBoss* found = boss()) {
            found->setMoving(false);
            goStep(66);
        }
        break;
    case 66:
        battleFrame();
        afterSeconds(3, [this] {
            setGuards(runner(), battleGuards, false);
            goStep(21);
        });
        break;
    case 21:
        battleFrame();
        if (EnemyBoss* found = boss())
            m_BossPoint = found->getPosition();
        if (once()) {
            closeTalk();
            if (EnemyBoss* found = boss())
                found->setMoving(true);
            setGuards(run, battleGuards, true);
            run.setEnableGuardFlag(TutorialGuardBoss, true);
        }
        if (EnemyBoss* found = boss(); found == nullptr || found->getState() == EnemyStatusDead) {
            setGuards(run,
                      {TutorialGuardSkill, TutorialGuardSpecialAttack, TutorialGuardSpecialGain,
                       TutorialGuardLineChange, TutorialGuardSpawn, TutorialGuardBoss},
                      false);
            run.movePosToHero(m_BossPoint);
            goStep(68);
        }
        break;
    case 68:
        battleFrame();
        setGuards(run, {TutorialGuardLineChange, TutorialGuardSpecialAttack}, false);
        if (once())
            run.movePosToHero(m_BossPoint);
        // The help of step 70 waits until the boss has left the field; being dead is not enough.
        if (boss() == nullptr) {
            setGuards(run, {TutorialGuardDistance, TutorialGuardLineChange}, false);
            goStep(70);
        }
        break;
    case 70: helpStep(19, 71); break;
    case 71:
        battleFrame();
        if (m_SeqFrame == 0) {
            // Gives back the two guards that step 68 turned off for the help. initBossDorpItem has
            // to come before the first updateBossDorpItem, so both stand in this order within the
            // pass.
            setGuards(run, {TutorialGuardDistance, TutorialGuardLineChange}, true);
            run.initBossDorpItem();
        }
        run.updateBossDorpItem();
        // The step moves on after 20 passes, but the item is not finished with: seqWarpEnd keeps
        // updating it in steps 57 to 59 for quest 3.
        if (++m_SeqFrame >= kBossItemFrames)
            goStep(57);
        break;
    default: break;
    }
}

// Returns true for steps of its own, telling the caller to skip its switch, and false for others.
// Steps 70 and 71 lie between its numbers but belong to seqQuest3.
bool SceneTutorialBasic::seqWarpEnd()
{
    TutorialManager& run = runner();
    const bool quest3 = m_Sequence == SeqQuest3;
    switch (m_SeqStep) {
    case 57:
    case 58:
    case 59:
        battleFrame();
        run.updateWarphole();
        if (quest3)
            run.updateBossDorpItem();
        if (m_SeqStep == 57) {
            if (once()) {
                run.initWarphole();
                run.setEnableGuardFlag(TutorialGuardLineChange, false);
                // Quest 2 turned the distance guard off in step 56 and needs it back. Quest 3 gets
                // touch from step 21 and distance from step 71.
                if (!quest3)
                    setGuards(run, {TutorialGuardDistance, TutorialGuardTouch}, true);
            }
            // The object can be null, so that is tested first. Once its y is below 606, distance
            // and touch go off and step 58 waits for the first hero to reach it.
            if (run.getWarpholeObject() != nullptr && run.getWarpholeObject()->getPositionY() < kWarpholeInY) {
                setGuards(run, {TutorialGuardDistance, TutorialGuardTouch}, false);
                centerFront();
                goStep(58);
            }
        } else if (m_SeqStep == 58) {
            // -1 stands for no contact. The step changes in the same pass, so the effect on the
            // heroes is started once.
            if (run.getCollisionWarpholeIndex() != -1) {
                run.warpholeEffectToHeroes();
                goStep(59);
            }
        } else if (run.checkAllHeroInWarphole()) {
            run.warpholeFinish();
            run.setStatus(TutorialStsTreasureStop);
            goStep(72);
        }
        return true;
    case 72:
        stillFrame();
        if (++m_SeqFrame >= kWarpFrames)
            goStep(74);
        return true;
    case 74:
        // The clear effect's end moves on (it ends as the music has faded).
        run.updateTutorialManager();
        Sound::getInstance()->stopBgmFadeOut(kClearMusicFade);
        if (once())
            run.effectClear([this] { goStep(75); });
        return true;
    case 75:
        run.updateTutorialManager();
        if (once()) {
            engine::Scene* result = SceneFactory::create(EScreen::TutorialResult, CmMenuMenu, false);
            // The new scene is made before anything is given up. If there is none, m_Leaving stays
            // as it was and the field goes on listening.
            if (result == nullptr) {
                KPLOG("no tutorial result to show");
                return true;
            }
            m_Leaving = true;
            m_BattleField->stopListening();
            replaceWithScene(result);
        }
        return true;
    default: return false;
    }
}

// The walk to the town: built as the design gives it, started by no script.
void SceneTutorialBasic::seqTown()
{
    TutorialManager& run = runner();
    switch (m_SeqStep) {
    case 51:
        battleFrame();
        if (once()) {
            setGuards(run, {TutorialGuardDistance, TutorialGuardTouch, TutorialGuardLineChange}, true);
            m_StartMark = run.getMoveDistance();
        }
        if (metersSinceMark() > kWalkInMeters) {
            setGuards(run, {TutorialGuardDistance, TutorialGuardTouch, TutorialGuardLineChange}, false);
            centerFront();
            goStep(60);
        }
        break;
    case 60:
        battleFrame();
        if (once()) {
            showDescript(10, 61);
            guideTalk("comment_tutorial_quest_3_1_msg1", -1, false, false);
        }
        break;
    case 61:
        battleFrame();
        if (once()) {
            // initTown runs before the first updateTown and the collision test, which follow in
            // the same pass.
            run.setEnableGuardFlag(TutorialGuardDistance, true);
            run.initTown();
        }
        run.updateTown();
        if (run.getCollisionTownIndex() != -1)
            goStep(62);
        break;
    case 62:
        if (once()) {
            // The heroes go over to the town's field.
            for (Hero* hero : run.getHeros()) {
                // removeFromParent drops the parent's reference and could delete the hero, so
                // retain holds it first. autorelease gives that extra reference back at the end of
                // the frame, so the town scene created below has to take the heroes before then.
                hero->retain();
                hero->removeFromParent();
                hero->autorelease();
            }
            m_Leaving = true;
            m_BattleField->stopListening();
            replaceWithScene(SceneFactory::create(EScreen::TutorialTown, CmMenuQuestNoPause, false));
        }
        break;
    default: break;
    }
}

} // namespace velorin
