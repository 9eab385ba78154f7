// Bosses on the virtual clock: the timed attack, the five movement kinds' phases, the push-back
// into the upper area and the ceiling of hit push-back.

#include "BattleFixture.h"

#include "System/Character/Enemy/HbdEnemyB.h"

#include <cmath>

using namespace battletest;
using namespace velorinengine;

namespace {

// Puts bosses on the fixture's field, advances them frame by frame and compares position, phase,
// state and timer with numbers that follow from speed and frame count. spawnBoss gives a boss its
// own phase record. A test then either waits in framesUntilPhase until the boss gets somewhere by
// itself, or writes m_MovePhase and m_MovePoint to drop it into the middle of a path. The spawn
// arguments are part of the expected values, so changing a speed or a default shifts the bounds
// checked later.
class BossTest : public BattleTest {
protected:
    EnemyBoss* spawnBoss(int action, const engine::Vec2& at, float speed = 5.0f, float attackCycle = 0.0f)
    {
        SEnemyInfo& info = enemyRecord(1000);
        info.no = 101;
        SPhaseBoss& phase = m_Phases.emplace_back();
        phase.action = action;
        phase.attackCycle = attackCycle;
        EnemyBoss* boss = EnemyBoss::create(info, &phase, at, speed, 1);
        EXPECT_NE(boss, nullptr);
        if (boss != nullptr) {
            boss->setContentSize(engine::Size(200, 200));
            field->addChild(boss);
        }
        return boss;
    }
    // Frames until the move phase changes (capped).
    int framesUntilPhase(EnemyBoss* boss, int phase, int cap = 600)
    {
        // The phase is checked before the frame runs, so a boss already in it gives 0 and nothing
        // moves.
        for (int frame = 0; frame < cap; ++frame) {
            if (boss->m_MovePhase == phase)
                return frame;
            tick();
        }
        ADD_FAILURE() << "phase " << phase << " not reached";
        return cap;
    }

    // Bosses are created with a pointer to their record. A deque keeps those addresses valid while
    // further records are appended; a growing vector would move them.
    std::deque<SPhaseBoss> m_Phases;
};

TEST_F(BossTest, TimedAttackCountsVirtualTimeWithoutLosingFrames)
{
    EnemyBoss* boss = spawnBoss(BossPendulum, engine::Vec2(320, 480), 5.0f, 5.0f);
    const int64_t entered = host.nowMillis();
    tick(250);
    // Every frame counts, across the second boundaries too.
    EXPECT_EQ(boss->getAttackTimer(), host.nowMillis() - entered);
    EXPECT_EQ(boss->getState(), EnemyStatusMove);
    // 299 frames at 60 a second are about 4983 ms, just short of the 5 s cycle; the next three
    // pass it.
    tick(49);
    EXPECT_EQ(boss->getState(), EnemyStatusMove) << "not before 5000 ms";
    tick(3);
    EXPECT_EQ(boss->getState(), EnemyStatusTimerAttack);
    EXPECT_EQ(boss->getAttackTimer(), 0);
}

TEST_F(BossTest, TutorialStopHoldsTheTimerAndTheDiamondEntry)
{
    EnemyBoss* boss = spawnBoss(BossDiamond, engine::Vec2(320, 700), 5.0f, 1.0f);
    boss->setTutorialStop(true);
    // Over six seconds pass here, several times the 1 s attack cycle, so a timer that kept running
    // would show.
    tick(400);
    EXPECT_EQ(boss->getState(), EnemyStatusMove);
    EXPECT_EQ(boss->m_MovePhase, 2) << "the diamond stops at the top";
    EXPECT_LT(boss->getPositionY(), EnemyBoss::kTopY);
}

TEST_F(BossTest, DiamondTurnsAtTheEdges)
{
    // The boss picture is 256 wide: it turns once its edge leaves the screen.
    EnemyBoss* boss = spawnBoss(BossDiamond, engine::Vec2(320, 700));
    framesUntilPhase(boss, 10);
    framesUntilPhase(boss, 11);
    EXPECT_LT(boss->getPositionX(), 128.0f);
    // Half the picture is 128, which gives 640 - 128 = 512 on the right. The 6 units of room cover
    // the step that crosses the edge at speed 5.
    EXPECT_GT(boss->getPositionX(), 122.0f);
    framesUntilPhase(boss, 12);
    EXPECT_LE(boss->getPositionY(), EnemyBoss::kBottomY);
    framesUntilPhase(boss, 9);
    EXPECT_GT(boss->getPositionX(), 512.0f);
    EXPECT_LT(boss->getPositionX(), 518.0f);
    framesUntilPhase(boss, 10);
    EXPECT_GT(boss->getPositionY(), EnemyBoss::kTopY);
}

TEST_F(BossTest, UpDownTurnsAtTheBottom)
{
    // The sideways step is 106: from 150 to 44, next phase 7 for left and 8 for right. At 50 a 200
    // wide boss already overhangs the left edge, so it goes right to 156. At 40 with width 60 the
    // step would end at -66, and the point becomes half the width, 30.
    struct Case {
        int phase;
        float x, width;
        engine::Vec2 point;
        int next;
    } cases[] = {
        {5, 50, 200, {156, 686}, 8},  {5, 150, 200, {44, 686}, 7},  {5, 40, 60, {30, 686}, 7},
        {6, 600, 200, {494, 686}, 7}, {6, 300, 200, {406, 686}, 8}, {6, 590, 60, {610, 686}, 8},
    };
    for (const Case& c : cases) {
        EnemyBoss* boss = spawnBoss(BossUpDown, engine::Vec2(c.x, 372));
        boss->setContentSize(engine::Size(c.width, 200));
        boss->m_MovePhase = c.phase;
        tick();
        EXPECT_EQ(boss->m_MovePhase, c.next) << c.phase << " at " << c.x;
        EXPECT_EQ(boss->m_MovePoint, c.point) << c.phase << " at " << c.x;
        boss->removeFromParent();
    }
}

TEST_F(BossTest, PendulumEntersHoldsAndCircles)
{
    EnemyBoss* boss = spawnBoss(BossPendulum, engine::Vec2(320, 600), 10.0f);
    framesUntilPhase(boss, 2);
    EXPECT_LT(boss->getPositionY(), 486.0f);
    tick(30);
    EXPECT_EQ(boss->m_MovePhase, 2) << "it holds until the script moves it";

    // This is the lowest point of the circle around (320, 568) with radius 150, at 270 degrees, so
    // the first circling frame lands on 269.
    boss->m_MovePoint = engine::Vec2(320, 418);
    boss->m_MovePhase = 3;
    framesUntilPhase(boss, 14);
    EXPECT_EQ(boss->getCirclePhase(), 14);
    tick();
    EXPECT_EQ(boss->getAngle(), 269.0f);
    // The 3.14 has to stay: with a full pi the expected x would differ by about 0.36, far outside
    // the 0.001 tolerance.
    const float a = 269.0f * 3.14f / 180.0f;
    EXPECT_NEAR(boss->getPositionX(), 320.0f + 150.0f * std::cos(a), 0.001f);
    EXPECT_NEAR(boss->getPositionY(), 568.0f + 150.0f * std::sin(a), 0.001f);
    framesUntilPhase(boss, 13);
    EXPECT_EQ(boss->getAngle(), 179.0f);
    framesUntilPhase(boss, 14);
    EXPECT_EQ(boss->getAngle(), 361.0f);

    boss->m_MovePoint = engine::Vec2(320, 486);
    boss->m_MovePhase = 4;
    framesUntilPhase(boss, 2);
    EXPECT_NEAR(boss->getPositionY(), 486.0f, 5.0f);
}

TEST_F(BossTest, PersistentBossIsPushedBackAndGoesOn)
{
    EnemyBoss* boss = spawnBoss(BossPersistence, engine::Vec2(320, 400), 10.0f);
    boss->setHeadrY(100.0f);
    tick(4);
    EXPECT_EQ(boss->getState(), EnemyStatusBossPushBack);
    EXPECT_EQ(boss->getKnockBackDistance(), 400.0f);
    ASSERT_TRUE(testing_support::testDriver().runUntil([boss] { return boss->getState() == EnemyStatusMove; }, 60,
                                                       "the boss moving"));
    // Risen 25 a frame from 370 until the next step would reach HeadrY + 400.
    EXPECT_EQ(boss->getPositionY(), 495.0f);
    const float top = boss->getPositionY();
    tick(2);
    EXPECT_LT(boss->getPositionY(), top) << "it resumes walking down";
}

TEST_F(BossTest, HitPushBackStopsAtTheCeiling)
{
    EnemyBoss* boss = spawnBoss(BossPendulum, engine::Vec2(320, 740), 0.0f);
    // With speed 0 and the holding phase, only the push-back can move the boss. Its way from 740
    // ends at 750 and the rest is dropped, not kept for later.
    boss->m_MovePhase = 2;
    for (int i = 0; i < 3; ++i)
        boss->setDamage(SDamageData{false, 2, -1, static_cast<ESoundSe>(20), false});
    tick(20);
    EXPECT_EQ(boss->getPositionY(), 750.0f);
    EXPECT_EQ(boss->getPushBackLeft(), 0.0f);
    EXPECT_EQ(boss->getNowHitPoint(), 997);
}

} // namespace
