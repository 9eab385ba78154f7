// Heroes frame by frame: the squad ring and lines, touch steering, the attack run, the damage
// cadence and death, the special-attack pose and the HP bar.

#include "BattleFixture.h"

#include "System/Character/Enemy/HbdEnemyB.h"
#include "System/Character/HbdNavigator.h"
#include "System/Character/HbdWarrior.h"

using namespace battletest;
using namespace velorinengine;

namespace {

// Heroes read their battle stats from the host's quest list, so the fixture fills it before a test
// makes its first hero. The tests then drive heroes through their own calls and check status,
// position and counters after an exact number of frames.
class HeroTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            SPlaydataHero quest;
            quest.heroId = 1;
            quest.lv = 1;
            quest.weaponId = 1001;
            quest.armorId = 1;
            host.heroes.push_back(quest);
        }
    }
    // The point is the squad's head position; a hero in a back line is placed behind it, not on
    // it. Null is passed on to the caller after the failure is reported.
    Warrior* march(int line, const engine::Vec2& point = engine::Vec2(320, 372))
    {
        Warrior* hero = Warrior::create(heroRecord(), line, point, false);
        EXPECT_NE(hero, nullptr);
        if (hero != nullptr)
            field->addChild(hero);
        return hero;
    }
    static void hit(Character* c, int value)
    {
        // Positive values heal and negative ones hurt, both through the same queue; the sign also
        // picks the sound.
        c->setDamage(SDamageData{false, 2, value, static_cast<ESoundSe>(value > 0 ? 37 : 20), false});
    }
};

TEST_F(HeroTest, BattleHeroTakesItsQuestStats)
{
    Warrior* hero = march(2);
    EXPECT_GT(hero->getMaxHitPoint(), 0);
    EXPECT_EQ(hero->getNowHitPoint(), hero->getMaxHitPoint());
    EXPECT_FALSE(hero->isDead());
    EXPECT_EQ(hero->getHeroData().heroNo, 2);
    EXPECT_EQ(hero->getHeroData().row, 2);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(320, 308));
    EXPECT_EQ(hero->getWeaponNumber(), 1001);
    EXPECT_EQ(hero->getFaceFileName(FaceNormal), "hero_no1_face_normal.png");
    EXPECT_EQ(hero->getFaceFileName(FaceBook), "");
    EXPECT_EQ(Warrior::create(heroRecord(), 0, engine::Vec2(320, 372), false), nullptr);
}

TEST_F(HeroTest, BackLinesFollowTheRingFiveWritesApart)
{
    Warrior* heroes[] = {march(2), march(3), march(4)};
    for (int i = 1; i <= 25; ++i)
        for (Warrior* hero : heroes)
            hero->setHeadPos(engine::Vec2(320, 372), engine::Vec2(static_cast<float>(i), 372));
    EXPECT_EQ(heroes[0]->getFollowPoint().x, 20.0f);
    EXPECT_EQ(heroes[1]->getFollowPoint().x, 15.0f);
    EXPECT_EQ(heroes[2]->getFollowPoint().x, 10.0f);
    heroes[0]->setStatus(HeroStatusSkillAttack);
    // If this write were taken, the follow point would move on to the next entry, 21.
    heroes[0]->setHeadPos(engine::Vec2(0, 0), engine::Vec2(99, 0));
    EXPECT_EQ(heroes[0]->getFollowPoint().x, 20.0f) << "a skill attack writes no trail";
}

TEST_F(HeroTest, LinesSettleWhileMarching)
{
    Warrior* front = march(1, engine::Vec2(320, 300));
    Warrior* second = march(2);
    // The front hero climbs from 300 to the marching height of 372. The second starts at 308 and
    // comes to rest at 306, so the marching gap is 66 and not the 64 used at creation.
    tick(30);
    EXPECT_EQ(front->getPositionY(), 372.0f);
    EXPECT_EQ(second->getPositionY(), 306.0f);
}

TEST_F(HeroTest, TouchSteersInsideTheScreen)
{
    Warrior* hero = march(1);
    // The x is clamped to 32 through 624. The row of 300 must stay last, because the check after
    // the loop expects that value to survive.
    const std::pair<float, float> table[] = {{10, 32}, {700, 624}, {300, 300}};
    for (const auto& [x, expected] : table) {
        hero->touch(engine::Vec2(x, 500));
        EXPECT_EQ(hero->getMovePoint().x, expected) << x;
    }
    hero->setStatus(HeroStatusAttackFront);
    hero->move(engine::Vec2(100, 500));
    EXPECT_EQ(hero->getMovePoint().x, 300.0f) << "no steering during an attack run";
}

TEST_F(HeroTest, SetLineIgnoresNonPositiveLines)
{
    Warrior* hero = march(1);
    // A count of 1 makes a reset visible. A refused line must leave it alone, while a real change
    // of line clears it.
    hero->incrementSkillCount();
    hero->setLine(0);
    EXPECT_EQ(hero->getLine(), 1);
    EXPECT_EQ(hero->getSkillCount(), 1);
    hero->setLine(3);
    EXPECT_EQ(hero->getLine(), 3);
    EXPECT_EQ(hero->getHeroData().row, 2);
    EXPECT_EQ(hero->getSkillCount(), 0);
}

TEST_F(HeroTest, AttackRunGoesUpToTheEnemyAndBack)
{
    Warrior* hero = march(1);
    // The end point must be set before attack, which starts the run towards it.
    hero->setAttackEndPos(engine::Vec2(320, 600));
    hero->attack();
    tick(1);
    EXPECT_EQ(hero->getHeroData().status, HeroStatusAttackFront);
    // Four frames in, the hero has covered less than 28 of the 228 pixels. The 30 frames after
    // that bring it exactly onto the end point.
    tick(3);
    EXPECT_GT(hero->getPositionY(), 372.0f);
    EXPECT_LT(hero->getPositionY(), 400.0f) << "it runs, it does not jump";
    tick(30);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(320, 600));
    hero->attackBack();
    tick(40);
    EXPECT_EQ(hero->getPositionY(), 372.0f);
    hero->attackFinish();
    EXPECT_EQ(hero->getHeroData().status, HeroStatusAttackFinish);
    EXPECT_EQ(hero->getHeroData().attackState, 4);
}

TEST_F(HeroTest, TakesOneHitEveryTwentyFramesAndDiesInThreeSteps)
{
    Warrior* hero = march(1);
    const int full = hero->getNowHitPoint();
    for (int i = 0; i < 3; ++i)
        hit(hero, -1);
    // A hero's hits are 20 frames apart, landing on frames 1, 21 and 41. Frame 20 is checked to
    // prove that the second is not early.
    const std::pair<int, int> table[] = {{1, full - 1}, {20, full - 1}, {21, full - 2}, {41, full - 3}};
    int frame = 0;
    for (const auto& [at, hp] : table) {
        tick(at - frame);
        frame = at;
        EXPECT_EQ(hero->getNowHitPoint(), hp) << "frame " << at;
    }
    // The effect is a temporary that dies at the end of this statement, so the reference is good
    // only during the call. A positive return means that the buff was accepted.
    const int buff =
        hero->setStatusEffect(*std::make_unique<SStatusEffectData>(SStatusEffectData{0, 1, 1, 5, 0, 0}), 0);
    EXPECT_GT(buff, 0);
    hit(hero, -99999);
    // The last hit landed on frame 41, so this one is due on 61, exactly 20 frames on. Dead is
    // therefore seen on its first frame, before the next tick turns it into the death action and
    // strips the buffs.
    tick(20);
    EXPECT_TRUE(hero->isDead());
    EXPECT_EQ(hero->getHeroData().status, HeroStatusDead);
    tick(1);
    EXPECT_EQ(hero->getHeroData().status, HeroStatusDeadAction);
    EXPECT_FALSE(hero->hasStatusEffect(StatusEffectAttack)) << "death takes the buffs";
    EXPECT_FALSE(hero->getSkillCountArmed());
    EXPECT_FALSE(hero->checkChangeStatusDead());
    tick(120);
    EXPECT_EQ(hero->getHeroData().status, HeroStatusDeadEnd);
    // The change is reported once, only after the end state is reached: the first call consumes it
    // and the second returns false.
    EXPECT_TRUE(hero->checkChangeStatusDead());
    EXPECT_FALSE(hero->checkChangeStatusDead());
    EXPECT_EQ(hero->getHpColor(), engine::Color3B(255, 0, 0));
}

TEST_F(HeroTest, SpecialAttackFinishRestartsTheFrontSkillCountOnce)
{
    Warrior* front = march(1);
    Warrior* back = march(2);
    for (Warrior* hero : {front, back}) {
        // Both heroes enter with a count of 1, so the end of the test can tell that only the front
        // line was reset.
        hero->incrementSkillCount();
        hero->readySpAtk(engine::Vec2(320, 500));
        EXPECT_EQ(hero->getHeroData().status, HeroStatusSpAtkMove);
        EXPECT_TRUE(hero->getSpAtk());
    }
    tick(61);
    EXPECT_TRUE(front->getReadySpAtk());
    EXPECT_EQ(front->getPosition(), engine::Vec2(320, 500));
    for (Warrior* hero : {front, back}) {
        hero->runSpAtk();
        hero->finishSpAtk();
        EXPECT_EQ(hero->getHeroData().status, HeroStatusSpAtkReturn);
        EXPECT_FALSE(hero->getSpAtk());
    }
    // The return lasts about 60 frames: after 59 it is still running, after 61 it is over.
    tick(59);
    EXPECT_EQ(front->getHeroData().status, HeroStatusSpAtkReturn);
    tick(2);
    EXPECT_EQ(front->getHeroData().status, HeroStatusNormal);
    EXPECT_EQ(front->getSkillCount(), 0);
    EXPECT_EQ(back->getSkillCount(), 1);
    EXPECT_EQ(front->getColor(), engine::Color3B(255, 255, 255));

    // Without a special attack before it, the finish keeps the count.
    front->incrementSkillCount();
    // Forcing the status skips readySpAtk and runSpAtk. The count has just gone from 0 to 1 and
    // must stay there, so the reset depends on those calls and not on the status alone.
    front->setStatus(HeroStatusSpAtkRun);
    front->finishSpAtk();
    tick(61);
    EXPECT_EQ(front->getSkillCount(), 1);
}

TEST_F(HeroTest, WarpHoleTakesAHeroOnce)
{
    Warrior* hero = march(1);
    // The hero stands at y 372, so a hole at 900 is out of reach while one at 380 is only 8 pixels
    // away.
    EXPECT_FALSE(hero->touchWarphole(engine::Vec2(320, 900)));
    EXPECT_TRUE(hero->touchWarphole(engine::Vec2(320, 380)));
    EXPECT_EQ(hero->getHeroData().status, HeroStatusWarp);
    EXPECT_FALSE(hero->isVisible());
    // Clearing the log separates the two touches. The second still returns true but must not play
    // the warp again.
    host.sounds.clear();
    EXPECT_TRUE(hero->touchWarphole(engine::Vec2(320, 380)));
    EXPECT_TRUE(host.sounds.empty());
}

TEST_F(HeroTest, HpBarShowsBelowItsThresholdAndHidesHalfASecondAfterHealing)
{
    Warrior* hero = march(1);
    engine::Node* bar = hero->getHpBarFrame();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    const int full = hero->getNowHitPoint();
    // Losing a quarter, rounded down, is enough to show the bar.
    hit(hero, -(full / 4));
    tick(2);
    EXPECT_TRUE(bar->isVisible());
    // The first hit landed on frame 1, so the 20-frame gap lets the heal land by frame 21, and the
    // check comes on 22. Healing by the full amount is capped at the maximum. The bar must outlast
    // the heal by half a second, 30 frames, and be gone by frame 53.
    hit(hero, full);
    tick(20);
    EXPECT_EQ(hero->getNowHitPoint(), full);
    EXPECT_TRUE(bar->isVisible());
    tick(31);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(HeroTest, BossBarStaysOnceShown)
{
    SEnemyInfo& info = enemyRecord(100);
    info.no = 101;
    EnemyBoss* boss = EnemyBoss::create(info, nullptr, engine::Vec2(320, 900), 0.0f, 1);
    ASSERT_NE(boss, nullptr);
    field->addChild(boss);
    ASSERT_NE(boss->getHpBarFrame(), nullptr);
    // Unlike a hero's bar, this one is visible at full hit points. After 10 lost and 10 regained
    // it must not take the hero's path of hiding.
    EXPECT_TRUE(boss->getHpBarFrame()->isVisible());
    boss->setDamage(SDamageData{true, 2, -10, static_cast<ESoundSe>(20), false});
    tick(5);
    boss->setDamage(SDamageData{true, 2, 10, static_cast<ESoundSe>(37), false});
    tick(60);
    EXPECT_EQ(boss->getNowHitPoint(), 100);
    EXPECT_TRUE(boss->getHpBarFrame()->isVisible());
}

TEST_F(HeroTest, PortraitsAnimateButNeverFight)
{
    Warrior* portrait = Warrior::create(heroRecord(), CharDirDown);
    ASSERT_NE(portrait, nullptr);
    portrait->setPosition(175, 600);
    field->addChild(portrait);
    EXPECT_TRUE(portrait->isDead());
    // Not a squad member: it stands where its screen put it; a marching hero still is one.
    EXPECT_FALSE(portrait->getIsSquad());
    EXPECT_TRUE(march(1)->getIsSquad());
    // A portrait counts as dead from the start and never works through its queue, so this hit is
    // still there after the 88 frames below.
    hit(portrait, -1);
    const std::vector<std::string>* frames = portrait->getFrameList(CharDirDown);
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->size(), 2u);
    // A step every 22 updates, ping-pong over the list.
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        tick(22);
        shown.push_back(portrait->getSpriteFrameName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"hero_no1_d_seq1.png", "hero_no1_d_seq2.png", "hero_no1_d_seq1.png",
                                               "hero_no1_d_seq2.png"}));
    EXPECT_EQ(portrait->getDamageQueue().size(), 1u);
    EXPECT_EQ(portrait->getPosition(), engine::Vec2(175, 600));

    SPeopleInfo people;
    people.no = 1;
    Navigator* guide = Navigator::create(people, CharDirDown);
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->isDead());
    EXPECT_EQ(guide->getFaceFileName(FaceNormal), "people_no1_face_normal.png");
}

} // namespace
