// Enemies frame by frame on the virtual clock: the damage cadence and push-back, knock-back
// outcomes, the attack run, stun, death, reactions, drops and the special-attack freeze.

#include "BattleFixture.h"

#include "System/Battle/HbdQuestUtility.h"
#include "System/Character/Enemy/HbdEnemyS.h"
#include "System/Character/Enemy/HbdEnemyT.h"
#include "System/Character/HbdWarrior.h"
#include "System/Skill/HbdEnemySkill.h"
#include "Utility/kputil/Math.h"
#include "engine/CallFunc.h"
#include "engine/Random.h"

#include <cmath>
#include <set>

using namespace battletest;
using namespace velorinengine;

namespace {

// Tests put an enemy on the field, queue hits or force a state, advance the clock with tick and
// then read position, state and hit points. The expected numbers are tied to exact frames, so a
// change in timing shows up here even when the final outcome is the same.
class EnemyTest : public BattleTest {
protected:
    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. A failed
    // create is therefore reported, but null still reaches the caller. The default speed of 0
    // keeps walking out of the position checks.
    EnemySmall* spawn(const SEnemyInfo& info, const engine::Vec2& at = engine::Vec2(320, 800), float speed = 0.0f)
    {
        EnemySmall* enemy = EnemySmall::create(info, at, speed, 1);
        EXPECT_NE(enemy, nullptr);
        if (enemy != nullptr)
            field->addChild(enemy);
        return enemy;
    }
    // A negative value takes hit points. The hit only enters the queue here; the enemy consumes it
    // in a later tick, so a check made before ticking sees the old hit points.
    static void hit(Character* c, int value, bool noPushBack = true)
    {
        c->setDamage(SDamageData{noPushBack, 2, value, static_cast<ESoundSe>(20), false});
    }
};

TEST_F(EnemyTest, TakesOneQueuedHitEveryFiveFrames)
{
    EnemySmall* enemy = spawn(enemyRecord(100));
    // Ten hits of 1 arrive in the same frame. Hit n lands on frame 1 + 5 * (n - 1), so the second
    // lands on 6 and the tenth on 46, leaving 90.
    for (int i = 0; i < 10; ++i)
        hit(enemy, -1);
    // Frame of the run -> hit points after it.
    const std::pair<int, int> table[] = {{1, 99}, {5, 99}, {6, 98}, {11, 97}, {45, 91}, {46, 90}, {60, 90}};
    int frame = 0;
    for (const auto& [at, hp] : table) {
        // The table holds absolute frames while tick takes a count, so only the difference from
        // the last checked frame is run.
        tick(at - frame);
        frame = at;
        EXPECT_EQ(enemy->getNowHitPoint(), hp) << "frame " << at;
    }
    EXPECT_TRUE(enemy->getDamageQueue().empty());
    // The last hit landed on frame 46 and this is frame 60, so the five-frame gap has long passed
    // and 90 - 2 = 88 is due on the next frame.
    hit(enemy, -2);
    tick(1);
    EXPECT_EQ(enemy->getNowHitPoint(), 88) << "the first hit after a quiet spell lands at once";
}

TEST_F(EnemyTest, PushingHitsRaiseTheEnemyAndABossStopsAtTheCeiling)
{
    EnemySmall* enemy = spawn(enemyRecord(100), engine::Vec2(320, 500));
    hit(enemy, -1, false);
    tick(1);
    EXPECT_EQ(enemy->getPushBackLeft(), 20.0f);
    // One step of 25 takes the remainder from 20 to -5 and y from 500 to 525. The step is not cut
    // to the remainder, and a remainder below zero ends the push, as the next five frames show.
    tick(1);
    EXPECT_EQ(enemy->getPositionY(), 525.0f);
    EXPECT_EQ(enemy->getPushBackLeft(), -5.0f);
    tick(5);
    EXPECT_EQ(enemy->getPositionY(), 525.0f);
    hit(enemy, -1, true);
    // Six frames are longer than the five-frame gap, so this hit has been consumed by the time y
    // is checked.
    tick(6);
    EXPECT_EQ(enemy->getPositionY(), 525.0f) << "a hit without push-back leaves it in place";
}

TEST_F(EnemyTest, KnockBackEndsByRole)
{
    // Each row starts at y 100. A target is thrown 300 and rests at 375, the others 200 and rest
    // at 275, so the resting height is 25 short of the full distance. After the throw a target
    // stays in its end state, a plain enemy walks on and a counter-attacker goes into its aura.
    struct Case {
        bool isTarget, counter;
        EEnemyStatus end;
        float y;
    } cases[] = {{true, false, EnemyStatusKnockBackEnd, 375},
                 {false, false, EnemyStatusMove, 275},
                 {false, true, EnemyStatusAura, 275}};
    for (const Case& c : cases) {
        EnemySmall* enemy = spawn(enemyRecord(100), engine::Vec2(320, 100));
        enemy->setHeadrY(100.0f);
        enemy->setIsTarget(c.isTarget);
        enemy->setCounterAttack(c.counter);
        enemy->knockBack(engine::Vec2(0, 1));
        EXPECT_EQ(enemy->getState(), EnemyStatusKnockBack);
        EXPECT_EQ(enemy->getKnockBackDistance(), c.isTarget ? 300.0f : 200.0f);
        tick(30);
        EXPECT_EQ(enemy->getState(), c.end) << c.isTarget << c.counter;
        EXPECT_EQ(enemy->getPositionY(), c.y) << c.isTarget << c.counter;
        EXPECT_EQ(enemy->getEnemyData().knockBackCount, 1);
        // Removing the enemy keeps it from being updated alongside the enemy of the next row.
        enemy->removeFromParent();
    }
}

TEST_F(EnemyTest, KnockBackIsRefusedWhileAttacking)
{
    EnemySmall* enemy = spawn(enemyRecord(100));
    enemy->setState(EnemyStatusAttackRun);
    // The refusal must come before any side effect: the state, the counter and the sound log all
    // stay as they were.
    enemy->knockBack(engine::Vec2(0, 1));
    EXPECT_EQ(enemy->getState(), EnemyStatusAttackRun);
    EXPECT_EQ(enemy->getEnemyData().knockBackCount, 0);
    EXPECT_TRUE(host.sounds.empty());
}

TEST_F(EnemyTest, AttackRunReachesThePointInFrontOfTheHero)
{
    EnemySmall* enemy = spawn(enemyRecord(100), engine::Vec2(320, 800));
    Warrior* hero = Warrior::create(heroRecord(), 1, engine::Vec2(320, 372), false);
    ASSERT_NE(hero, nullptr);
    field->addChild(hero);
    enemy->setTargetHero(hero);
    enemy->attack();
    EXPECT_EQ(enemy->getState(), EnemyStatusAttackRun);
    EXPECT_EQ(enemy->getEnemyData().hitSts, HitStsRun);
    const engine::Vec2 target = enemy->getAttackEndPos();
    EXPECT_EQ(target.y, 372.0f - 192.0f);
    // Two ticks give a distance of 10, which is one step, so one of the two frames moves nothing.
    tick(2);
    EXPECT_NEAR(enemy->getPosition().distance(engine::Vec2(320, 800)), 10.0f, 0.01f) << "it runs 10 pixels a frame";
    // The height alone is 800 - 180 = 620 pixels, or 62 steps. The exact comparison also proves
    // that the run stops on the point and does not overshoot it.
    tick(100);
    EXPECT_EQ(enemy->getPosition(), target);

    // Without a target hero there is nowhere to run, so attack goes straight to the over state in
    // the same call.
    EnemySmall* lonely = spawn(enemyRecord(100));
    lonely->attack();
    EXPECT_EQ(lonely->getState(), EnemyStatusAttackOver);
}

TEST_F(EnemyTest, TargetPointIsFiniteRightOverTheHero)
{
    // Line 4: no forward offset, and no side offset where the angle is undefined.
    Warrior* back = Warrior::create(heroRecord(), 4, engine::Vec2(320, 500), false);
    ASSERT_NE(back, nullptr);
    // Enemy and hero share one position, so the direction between them has zero length and no
    // angle. A careless division there would give NaN, which the finite check names directly.
    EnemySmall* enemy = spawn(enemyRecord(100), back->getPosition());
    enemy->setTargetHero(back);
    enemy->setTargetHeroPoint();
    const engine::Vec2 point = enemy->getEnemyData().targetPoint;
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
    EXPECT_EQ(point, back->getPosition());

    Warrior* front = Warrior::create(heroRecord(), 1, engine::Vec2(320, 500), false);
    enemy->setPosition(front->getPosition());
    enemy->setTargetHero(front);
    enemy->setTargetHeroPoint();
    EXPECT_EQ(enemy->getEnemyData().targetPoint, front->getPosition() - engine::Vec2(640, 192));
}

TEST_F(EnemyTest, StunRisesWaitsAndReturns)
{
    EnemySmall* enemy = spawn(enemyRecord(100), engine::Vec2(320, 500));
    enemy->piyo();
    // The rise covers 180 pixels in 15 frames, and the wait begins on the frame that reaches the
    // top. It then lasts 100 frames: 99 still wait, the next one returns.
    tick(15);
    EXPECT_EQ(enemy->getPositionY(), 680.0f);
    EXPECT_EQ(enemy->getState(), EnemyStatusPiyoWait);
    tick(99);
    EXPECT_EQ(enemy->getState(), EnemyStatusPiyoWait);
    tick(1);
    EXPECT_EQ(enemy->getState(), EnemyStatusReturn);
}

TEST_F(EnemyTest, DeathRunsItsActionThenTheEnemySettles)
{
    EnemySmall* enemy = spawn(enemyRecord(100));
    int ended = 0;
    // The lambda holds a reference to the local counter, so the enemy must not run it after this
    // test body ends.
    enemy->setActionCallBack(engine::CallFunc::create([&ended] { ++ended; }));
    enemy->setState(EnemyStatusDead);
    EXPECT_TRUE(enemy->isDead());
    // isDead is true as soon as the state is set, but the death action starts on the next tick.
    // The enemy counts as settled only after that action has run, which is what lets other code
    // wait for the end of the death.
    tick(1);
    EXPECT_EQ(enemy->getState(), EnemyStatusDeadAction);
    EXPECT_EQ(enemy->getOpacity(), 0);
    EXPECT_FALSE(enemy->isSettled());
    tick(20);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(enemy->isSettled());
    // Setting the state did not touch the hit points, so they are still 100 and any consumed hit
    // would show as 90.
    hit(enemy, -10);
    tick(10);
    EXPECT_EQ(enemy->getNowHitPoint(), 100) << "a dead enemy takes no damage";
}

TEST_F(EnemyTest, WalkedOffEnemySettlesBelowTheField)
{
    SEnemyInfo& info = enemyRecord(100);
    info.action.pattern = EnemyActionStraight;
    EnemySmall* enemy = spawn(info, engine::Vec2(320, -500), 10.0f);
    enemy->moveGameOver();
    enemy->setEnemySpeed(10.0f);
    tick(20);
    EXPECT_TRUE(enemy->isSettled());
    // The speed is still 10, so an unchanged y proves that settling itself stops the walk.
    const float y = enemy->getPositionY();
    tick(10);
    EXPECT_EQ(enemy->getPositionY(), y);
}

TEST_F(EnemyTest, SpecialAttackFreezesTheEnemy)
{
    EnemySmall* enemy = spawn(enemyRecord(100), engine::Vec2(320, 800), 2.0f);
    enemy->setEnemySpeed(2.0f);
    // The hit is queued before the freeze. It must be neither applied during the 30 frozen frames
    // nor lost: the first free frame applies it, 100 - 5 = 95, together with one step of 2 pixels.
    hit(enemy, -5);
    host.spAtk = true;
    tick(30);
    EXPECT_EQ(enemy->getPositionY(), 800.0f);
    EXPECT_EQ(enemy->getNowHitPoint(), 100);
    host.spAtk = false;
    tick(1);
    EXPECT_EQ(enemy->getPositionY(), 798.0f);
    EXPECT_EQ(enemy->getNowHitPoint(), 95);
}

TEST_F(EnemyTest, DropWeightsStopAtOneHundred)
{
    EnemySmall* enemy = spawn(enemyRecord(100));
    SItemRate rates;
    // The weights add up to 150 but the draw covers only 0 to 100. Item 21 takes draws below 60,
    // item 22 would reach to 120 and so takes the rest, and the material is never reached.
    rates.consums = {{21, 60.0f}, {22, 60.0f}};
    rates.materials = {{5, 30.0f}};
    std::set<std::pair<int, int>> seen;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        engine::Random::seedStreams(seed);
        const float x = Math::getInstance()->getRandomFloat(0.0f, 100.0f);
        // Seeding again with the same value makes getDeadItem draw the very number just read into
        // x. This holds only while the drop uses that draw first.
        engine::Random::seedStreams(seed);
        const auto drop = enemy->getDeadItem(rates);
        seen.insert(drop);
        EXPECT_EQ(drop, (x < 60.0f ? std::pair(1, 21) : std::pair(1, 22))) << "draw " << x;
    }
    EXPECT_EQ(seen.size(), 2u);

    SItemRate sparse;
    // Weights of 10 and 40 leave half of the range without a drop. About 200 of 400 seeds should
    // give nothing and 160 the material, so the bounds of 150 and 100 leave room for chance.
    sparse.consums = {{21, 10.0f}};
    sparse.materials = {{1, 40.0f}};
    int none = 0;
    int material = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        engine::Random::seedStreams(seed);
        const auto drop = enemy->getDeadItem(sparse);
        // The comparison binds tighter than +=, so each match adds 1. The pair is kind and number:
        // 1 for a consumable, 2 for a material, and (0, -1) for no drop.
        none += drop == std::pair(0, -1);
        material += drop == std::pair(2, 1);
    }
    EXPECT_GT(none, 150);
    EXPECT_GT(material, 100);
}

TEST_F(EnemyTest, ReactionsByTriggerAndSkillUse)
{
    SEnemyInfo& info = enemyRecord(100);
    info.skillNo = 1;
    // Size the list before creating the enemy: getTriggerReaction returns pointers into this very
    // vector, and a later resize could leave them dangling. A rate of 100 takes chance out of the
    // choice.
    info.reactions.resize(2);
    info.reactions[0].trigger = TriggerKnockback;
    info.reactions[0].pattern = ReactionSkill;
    info.reactions[0].rate = 100.0f;
    info.reactions[1].trigger = TriggerAutoAttack;
    info.reactions[1].pattern = ReactionSkill;
    info.reactions[1].rate = 100.0f;
    EnemySmall* enemy = spawn(info);
    ASSERT_NE(enemy->getSkill(), nullptr);
    EXPECT_EQ(enemy->getTriggerReaction(TriggerHp), nullptr);
    EXPECT_EQ(enemy->getTriggerReaction(TriggerKnockback), &info.reactions[0]);

    enemy->getSkill()->updateData(nullptr, enemy, nullptr, nullptr, field, field);
    ASSERT_TRUE(enemy->getSkill()->runSkill(nullptr));
    EXPECT_TRUE(enemy->getSkill()->isUseSkill());
    // While the skill is in use, a knock-back reaction that would run it again is withheld. The
    // auto-attack reaction with the same pattern is still returned.
    EXPECT_EQ(enemy->getTriggerReaction(TriggerKnockback), nullptr);
    EXPECT_EQ(enemy->getTriggerReaction(TriggerAutoAttack), &info.reactions[1]);
}

// A knock-back counter whose reaction only drops an item: after the aura the enemy walks on.
TEST_F(EnemyTest, ACounterThatNeitherAttacksNorRunsASkillEndsAfterTheAura)
{
    for (const EEnemyReactionPattern pattern : {ReactionItem, ReactionNone}) {
        SEnemyInfo& info = enemyRecord(100);
        info.reactions.resize(1);
        info.reactions[0].trigger = TriggerKnockback;
        info.reactions[0].pattern = pattern;
        info.reactions[0].rate = 100.0f;
        EnemySmall* enemy = spawn(info);
        enemy->setCounterAttack(true);
        // The reaction must be in place before aura, since the end of the aura decides by it what
        // follows. Neither pattern here starts an attack or a skill that could end the counter, so
        // the enemy has to resume walking by itself.
        enemy->setReaction(enemy->getTriggerReaction(TriggerKnockback));
        enemy->aura();
        tick(90);
        EXPECT_EQ(enemy->getState(), EnemyStatusMove) << pattern;
        enemy->removeFromParent();
    }
}

TEST_F(EnemyTest, MimicWithoutReactionEffectStillTransforms)
{
    SEnemyInfo& info = enemyRecord(100);
    info.reactions.resize(1);
    // No effect is set for this reaction, so the change of movement cannot depend on an effect
    // reporting its end.
    info.reactions[0].trigger = TriggerMimic;
    info.reactions[0].value = 1;
    info.reactions[0].action.pattern = EnemyActionSoftWave;
    info.reactions[0].action.speed = 2.0f;
    EnemySmall* enemy = spawn(info);
    enemy->reaction();
    tick(60);
    EXPECT_EQ(enemy->getState(), EnemyStatusReactionEnd);
    EXPECT_EQ(enemy->getMovement().pattern, EnemyActionSoftWave);
}

TEST_F(EnemyTest, ScriptedEnemyWalksInAndWaitsForTheScript)
{
    EnemyTutorial* enemy = EnemyTutorial::create(enemyRecord(100), engine::Vec2(320, 700), 5.0f, 1);
    ASSERT_NE(enemy, nullptr);
    field->addChild(enemy);
    // At 5 pixels a frame the way from 700 to below 606 takes 19 steps, so 30 frames suffice.
    // Phase 2 then holds the enemy until phase 3 is set from outside.
    tick(30);
    EXPECT_EQ(enemy->getMovePhase(), 2);
    EXPECT_LT(enemy->getPositionY(), 606.0f);
    const float stood = enemy->getPositionY();
    tick(10);
    EXPECT_EQ(enemy->getPositionY(), stood);
    enemy->setMovePhase(3);
    tick(2);
    EXPECT_LT(enemy->getPositionY(), stood);
    EXPECT_TRUE(enemy->getMoving());
}

} // namespace
