// The skill runner and its parts with records written here and the content's effects: scripts
// in sequence, spawn and nesting, repeats, duration against finish, cycles, turns, conditions,
// parts that cannot play, hit limits of screen parts, and the special-attack freeze.

#include "BattleFixture.h"

#include "System/HbdEffect.h"
#include "System/Skill/HbdEnemySkill.h"
#include "System/Skill/HbdHeroSkill.h"
#include "System/Skill/HbdSkill.h"
#include "System/Skill/HbdSkillPart.h"
#include "System/Skill/HbdSpAttack.h"

using namespace battletest;
using namespace velorinengine;

namespace {

// Stands in for a real skill so that tests can use records written in code. Its aura ends at once,
// which leaves the timing to the script's parts.
class TestSkill : public Skill {
public:
    static TestSkill* create(const SSkillInfo& info)
    {
        // Construction has two steps: if the record is refused the object is deleted here,
        // otherwise it is handed to the autorelease pool. The caller has to attach it to a node to
        // keep it alive.
        auto* skill = new TestSkill();
        if (!skill->initWithRecord(&info)) {
            delete skill;
            return nullptr;
        }
        skill->autorelease();
        return skill;
    }
    // The run continues only through this callback. Calling it immediately means that the first
    // part can start on the first tick.
    void showSkillAura(Character*, const std::function<void()>& callback) override { callback(); }
};

// A part that takes `value` hit points from its target, shown by the content's effect 2 (one
// 0.4 s frame step) or another effect.
SSkillPartInfo hpPart(int value, int target = TargetEnemy, int effectNo = 2, float duration = 0.0f, int repeat = 1)
{
    // With a duration of 0 the effect's own length and repeat count decide the end. A repeat of 0
    // means endless, so such a part ends only by its duration, by a stop or by leaving the play
    // area.
    SSkillPartInfo entry;
    entry.part.kind = SkillKindHp;
    entry.part.unit = PartUnitInt;
    entry.part.valueInt = value;
    entry.part.target = target;
    entry.part.effect.no = effectNo;
    entry.part.effect.duration = duration;
    entry.part.effect.repeat = repeat;
    return entry;
}

SSkillPartInfo nested(int mode, std::vector<SSkillPartInfo> parts)
{
    SSkillPartInfo entry;
    // An entry with a script is run as a group in its own mode, and its part fields are left
    // unset. The list is moved in, so a vector handed over by the caller must not be used again.
    entry.script = std::make_unique<SSkillParameter>();
    entry.script->mode = mode;
    entry.script->parts = std::move(parts);
    return entry;
}

// A user and a target stand on the field, a record is built, and start attaches a skill to the
// user and runs it. Progress is then read from the skill's sequence state and from the target's
// damage queue.
class SkillTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        user = Figure::create(100, 30, 0);
        target = Figure::create(1000, 10, 0);
        user->setPosition(320, 372);
        target->setPosition(320, 700);
        field->addChild(user);
        field->addChild(target);
    }
    SSkillInfo& record(int mode, std::vector<SSkillPartInfo> parts)
    {
        // The returned reference is used after further records are added, and the skill was given
        // the record's address. A deque keeps both valid when it grows at the end; a vector could
        // move its elements.
        SSkillInfo& info = m_Records.emplace_back();
        info.no = 1;
        info.trigger = SkillTriggerAlways;
        info.condition = ConditionNone;
        info.script.mode = mode;
        info.script.parts = std::move(parts);
        return info;
    }
    TestSkill* start(const SSkillInfo& info, const std::vector<Character*>& rivals = {})
    {
        TestSkill* skill = TestSkill::create(info);
        EXPECT_NE(skill, nullptr);
        user->addChild(skill);
        const std::vector<Character*> friends{user};
        // updateData must come before runSkill, because it supplies the figures and nodes that the
        // parts act on.
        skill->updateData(&friends, user, &rivals, target, field, field);
        EXPECT_TRUE(skill->runSkill(nullptr));
        return skill;
    }
    // These figures do not work off their queue during a test, so its length is a running tally of
    // the hits received.
    size_t hits(const Character* c) const { return c->getDamageQueue().size(); }

    Figure* user = nullptr;
    Figure* target = nullptr;

private:
    std::deque<SSkillInfo> m_Records;
};

TEST_F(SkillTest, SequenceRunsItsPartsOneAfterTheOther)
{
    std::vector<SSkillPartInfo> parts;
    // Endless but limited to 0.2 s, which is 12 frames. The second part must still be waiting on
    // frame 12 and have hit by frame 14.
    parts.push_back(hpPart(-1, TargetEnemy, 2, 0.2f, 0));
    parts.push_back(hpPart(-2));
    TestSkill* skill = start(record(ScriptSequence, std::move(parts)));
    EXPECT_EQ(skill->getSeq(), SkillSeqRun);
    tick(1);
    EXPECT_EQ(skill->getSeq(), SkillSeqRunning);
    EXPECT_EQ(hits(target), 1u);
    // The first part repeats for ever: its placement's duration ends it.
    tick(11);
    EXPECT_EQ(hits(target), 1u);
    tick(2);
    EXPECT_EQ(hits(target), 2u);
    EXPECT_EQ(target->getDamageQueue().entries().back().value, -2);
    // The second part shows 0.4 s, or 24 frames, so it is over well before frame 44.
    tick(30);
    EXPECT_EQ(skill->getSeq(), SkillSeqDone);
    EXPECT_FALSE(skill->isExistSkillPart());
    EXPECT_FALSE(skill->isUseSkill());
}

TEST_F(SkillTest, SpawnStartsAllAndWaitsForNestedSequences)
{
    std::vector<SSkillPartInfo> inner;
    inner.push_back(hpPart(-2));
    inner.push_back(hpPart(-3));
    std::vector<SSkillPartInfo> parts;
    parts.push_back(hpPart(-1, TargetEnemy, 2, 0.0f, 1));
    parts.push_back(nested(ScriptSequence, std::move(inner)));
    TestSkill* skill = start(record(ScriptSpawn, std::move(parts)));
    // Spawn starts its entries in the same frame, but the nested sequence contributes only its
    // first part. That gives -1 and -2 and leaves -3 waiting.
    tick(1);
    ASSERT_EQ(hits(target), 2u);
    EXPECT_EQ(target->getDamageQueue().entries()[0].value, -1);
    EXPECT_EQ(target->getDamageQueue().entries()[1].value, -2);
    EXPECT_EQ(skill->getSkillParts().size(), 2u);
    // The first inner part takes 24 frames, so -3 has landed by frame 27. The outer part is
    // finished by then too, yet the skill keeps running until the nested sequence ends, before
    // frame 53.
    tick(26);
    EXPECT_EQ(hits(target), 3u) << "the nested sequence goes on after its first part";
    EXPECT_EQ(skill->getSeq(), SkillSeqRunning);
    tick(26);
    EXPECT_EQ(skill->getSeq(), SkillSeqDone);
}

TEST_F(SkillTest, RepeatPlaysTheEffectThatManyTimesWithItsInterval)
{
    // Effect 1: a 0.3 s frame, a 0.5 s particle and sound 11 per run.
    SSkillPartInfo part = hpPart(-1, TargetEnemy, 1, 0.0f, 3);
    part.part.effect.interval = 0.5f;
    std::vector<SSkillPartInfo> parts;
    parts.push_back(std::move(part));
    TestSkill* skill = start(record(ScriptSequence, std::move(parts)));
    auto plays = [this] { return std::count(host.sounds.begin(), host.sounds.end(), 11); };
    // Runs of 0.8 s with 0.5 s between them: the sounds close them at 0.8, 2.1 and 3.4 s.
    const std::pair<int, long> table[] = {{40, 0}, {60, 1}, {120, 1}, {140, 2}, {200, 2}, {220, 3}, {400, 3}};
    int frame = 0;
    for (const auto& [at, count] : table) {
        tick(at - frame);
        frame = at;
        EXPECT_EQ(plays(), count) << "frame " << at;
    }
    EXPECT_EQ(skill->getSeq(), SkillSeqDone);
    EXPECT_EQ(hits(target), 1u) << "the part's effect on its target is given once";
}

TEST_F(SkillTest, StoppedSkillEndsItsEndlessPartAtTheEndOfItsRun)
{
    std::vector<SSkillPartInfo> parts;
    parts.push_back(hpPart(-1, TargetEnemy, 2, 0.0f, 0));
    TestSkill* skill = start(record(ScriptSequence, std::move(parts)));
    tick(100);
    EXPECT_EQ(skill->getSeq(), SkillSeqRunning);
    // Stopping does not cut the effect off: the run in progress plays out and no new one begins. A
    // run lasts 24 frames, so 30 are enough from whatever point the stop came.
    skill->stopSkill(false, false);
    tick(30);
    EXPECT_EQ(skill->getSeq(), SkillSeqDone);
    EXPECT_FALSE(skill->isExistSkillPart());
}

TEST_F(SkillTest, CycleSkillRunsEveryCycleUntilItsLimit)
{
    std::vector<SSkillPartInfo> parts;
    parts.push_back(hpPart(-1));
    SSkillInfo& info = record(ScriptSequence, std::move(parts));
    info.trigger = SkillTriggerCycle;
    info.cycleTime = 5.0f;
    // The limit counts the first run too. Runs start at about 0, 300 and 600 frames, and the cycle
    // would be due again at 900.
    info.cycleLimit = 3;
    TestSkill* skill = start(info);
    tick(1);
    EXPECT_EQ(hits(target), 1u);
    EXPECT_TRUE(skill->isInCycle());
    // This is frame 296, just short of the second run at 5 s; the next ten frames cross it.
    tick(295);
    EXPECT_EQ(hits(target), 1u);
    tick(10);
    EXPECT_EQ(hits(target), 2u);
    EXPECT_FALSE(skill->isInCycle());
    EXPECT_TRUE(skill->getStartCycSkill());
    // Between cycles nothing of the skill runs, yet its next cycle uses the figures it holds:
    // the battle keeps them alive by this.
    tick(60);
    EXPECT_FALSE(skill->isUseSkill() || skill->isInCycle() || skill->isExistSkillPart());
    EXPECT_TRUE(skill->hasCycleAhead());
    // Frame 606 has passed the third start. The following 300 frames cross 15 s, where the limit
    // must remove the repeating action as well as prevent a fourth hit.
    tick(240);
    EXPECT_EQ(hits(target), 3u);
    tick(300);
    EXPECT_EQ(hits(target), 3u) << "stopped at 15 s";
    EXPECT_EQ(skill->getActionByTag(Skill::kCycleActionTag), nullptr);
    EXPECT_FALSE(skill->hasCycleAhead());
}

TEST_F(SkillTest, TurnsBlockANewStartUntilCounted)
{
    std::vector<SSkillPartInfo> parts;
    parts.push_back(hpPart(-1));
    SSkillInfo& info = record(ScriptSequence, std::move(parts));
    info.turn = 2;
    TestSkill* skill = start(info);
    tick(60);
    EXPECT_EQ(skill->getSeq(), SkillSeqDone);
    // The script is done but two turns are still owed, so the skill counts as in use and refuses
    // to start. The first noticeTurn leaves one turn and the refusal stands; the second clears it.
    EXPECT_TRUE(skill->isUseSkill());
    EXPECT_FALSE(skill->runSkill(nullptr));
    skill->noticeTurn();
    EXPECT_FALSE(skill->runSkill(nullptr));
    skill->noticeTurn();
    EXPECT_TRUE(skill->runSkill(nullptr));
}

TEST_F(SkillTest, HpConditionsPredictTheTargetsHit)
{
    struct Case {
        int condition, targetAttack;
        bool starts;
    } cases[] = {
        {ConditionHpLessDie, 25, true},     {ConditionHpLessDie, 24, false},
        {ConditionHpLess, 24, true},        {ConditionHpLess, 25, false},
        {ConditionHpGreaterDie, 25, false}, {ConditionNone, 0, true},
        {ConditionAuto, 0, true},           {0, 0, false},
    };
    for (const Case& c : cases) {
        SSkillInfo info;
        info.condition = c.condition;
        info.unit = SkillUnitPercent;
        info.valuePercent = 30.0f;
        Figure* hurt = Figure::create(100, 0, 0);
        // The argument is a change, not a new value: 100 - 75 leaves 25, below the 30 percent
        // mark. A foe's attack of 25 would kill, which the Die condition accepts and the plain one
        // rejects. An attack of 24 would leave 1, which turns both answers round.
        hurt->setNowHitPoint(-75);
        Figure* foe = Figure::create(100, c.targetAttack, 0);
        EXPECT_EQ(Skill::checkCondition(info, hurt, foe), c.starts) << c.condition << " / " << c.targetAttack;
    }
}

TEST_F(SkillTest, PartsThatCannotPlayEndTheirSkill)
{
    std::vector<SSkillPartInfo> parts;
    // Effects 0 and 999 cannot be shown, but both parts still hit the target. The third part is
    // aimed at the rivals, and that list is empty, so the total stays at 2.
    parts.push_back(hpPart(-1, TargetEnemy, 0));
    parts.push_back(hpPart(-1, TargetEnemy, 999));
    parts.push_back(hpPart(-1, TargetEnemies, 2));
    TestSkill* skill = start(record(ScriptSequence, std::move(parts)));
    // One tick has to pass through the whole script. A part that cannot play must hand over at
    // once, or the sequence would wait for an end that never comes.
    tick(1);
    EXPECT_EQ(skill->getSeq(), SkillSeqDone);
    EXPECT_EQ(hits(target), 2u) << "the effect is given even when nothing can be shown";

    TestSkill* empty = start(record(ScriptSequence, {}));
    tick(1);
    EXPECT_EQ(empty->getSeq(), SkillSeqDone);
}

TEST_F(SkillTest, ScreenPartHitsWithinItsLimitAndEachRivalOnce)
{
    std::vector<Character*> rivals;
    for (int i = 0; i < 3; ++i) {
        Figure* rival = Figure::create(100, 0, 0);
        rival->setPosition(320.0f + static_cast<float>(i), 540.0f);
        field->addChild(rival);
        rivals.push_back(rival);
    }
    // The part is endless, so nothing but its limit and the rule of one hit per rival can hold the
    // total down during the 60 frames.
    SSkillPartInfo part = hpPart(-5, TargetScreen, 2, 0.0f, 0);
    part.part.limit = 2;
    std::vector<SSkillPartInfo> parts;
    parts.push_back(std::move(part));
    // A fallen rival in the part's copy of the list neither takes a hit nor uses up the limit.
    Figure* fallen = Figure::create(100, 0, 0);
    fallen->setPosition(320, 540);
    fallen->setNowHitPoint(-100);
    field->addChild(fallen);
    // Put first, the fallen rival is the first candidate. If it used up a place in the limit, only
    // one living rival would be hit and the total would be 1.
    rivals.insert(rivals.begin(), fallen);
    TestSkill* skill = start(record(ScriptSequence, std::move(parts)), rivals);
    // Only the local list is shortened, so that the loop and the index below cover the living
    // rivals. The part goes on with the list it was given at the start.
    rivals.erase(rivals.begin());
    tick(60);
    EXPECT_EQ(hits(fallen), 0u);
    size_t total = 0;
    for (Character* rival : rivals) {
        EXPECT_LE(hits(rival), 1u);
        total += hits(rival);
    }
    EXPECT_EQ(total, 2u);
    ASSERT_EQ(skill->getSkillParts().size(), 1u);
    EXPECT_EQ(skill->getSkillParts()[0]->getHitCount(), 2);
    // Rivals are served in list order: the first two use up the limit and the third gets nothing.
    EXPECT_EQ(hits(rivals[2]), 0u);
}

TEST_F(SkillTest, PartLeavingThePlayAreaIsDropped)
{
    SSkillPartInfo part = hpPart(-1, TargetScreen, 2, 0.0f, 0);
    // The vector is added once per frame, so three frames move the part by 300.
    part.part.effect.vectorY = -100.0f;
    std::vector<SSkillPartInfo> parts;
    parts.push_back(std::move(part));
    TestSkill* skill = start(record(ScriptSequence, std::move(parts)));
    tick(2);
    ASSERT_EQ(skill->getSkillParts().size(), 1u);
    SkillPart* moving = skill->getSkillParts()[0];
    const float y0 = moving->getPositionY();
    tick(3);
    EXPECT_EQ(moving->getPositionY(), y0 - 300.0f);
    tick(12);
    // The part may be destroyed once it is dropped, so the saved pointer is not used again. The
    // check goes through the skill's list, and the field must hold no leftover node either.
    EXPECT_TRUE(skill->getSkillParts().empty());
    EXPECT_EQ(field->getChildByTag(0), nullptr);
}

TEST_F(SkillTest, SpecialAttackFreezesPartsAndEffects)
{
    SSkillPartInfo part = hpPart(-1, TargetScreen, 2, 0.0f, 0);
    part.part.effect.vectorX = 3.0f;
    std::vector<SSkillPartInfo> parts;
    parts.push_back(std::move(part));
    TestSkill* skill = start(record(ScriptSequence, std::move(parts)));
    tick(2);
    SkillPart* moving = skill->getSkillParts()[0];
    ASSERT_NE(moving->getEffect(), nullptr);
    EXPECT_TRUE(moving->getEffect()->isVisible());
    // The freeze must stop the movement and hide the effect without ending the part. One frame
    // after it is lifted, the part has moved on by a single step of 3, so the frozen frames are
    // not made up.
    host.spAtk = true;
    const float x = moving->getPositionX();
    tick(10);
    EXPECT_EQ(moving->getPositionX(), x);
    EXPECT_FALSE(moving->getEffect()->isVisible());
    host.spAtk = false;
    tick(1);
    EXPECT_EQ(moving->getPositionX(), x + 3.0f);
    EXPECT_TRUE(moving->getEffect()->isVisible());
}

TEST_F(SkillTest, EnemySkillAndSpecialAttackNeverWaitForAnAura)
{
    EnemySkill* enemySkill = EnemySkill::create(1, user->getContentSize());
    SpAttack* special = SpAttack::create(1, user->getContentSize());
    ASSERT_NE(enemySkill, nullptr);
    ASSERT_NE(special, nullptr);
    // The special attack's record does have a start effect, so a finished aura cannot be explained
    // by there being nothing to show.
    EXPECT_GT(special->getSkillInfo()->startEffect.no, 0);
    // The casts give the braced list a single element type, which the loop needs for two different
    // classes.
    for (Skill* skill : {static_cast<Skill*>(enemySkill), static_cast<Skill*>(special)}) {
        user->addChild(skill);
        skill->updateData(nullptr, user, nullptr, target, field, field);
        ASSERT_TRUE(skill->runSkill(nullptr));
        // No tick has run since runSkill, so the aura must be finished within that call itself.
        EXPECT_TRUE(skill->getAuraDone());
    }
    EXPECT_EQ(EnemySkill::create(0, user->getContentSize()), nullptr);
    EXPECT_EQ(SpAttack::create(-1, user->getContentSize()), nullptr);
}

TEST_F(SkillTest, HeroAuraWithoutDurationEndsWithItsEffect)
{
    // Hero skill 1 starts with effect 1 (0.8 s of steps) placed without a duration.
    HeroSkill* skill = HeroSkill::create(1, user->getContentSize());
    ASSERT_NE(skill, nullptr);
    // The timing below rests on this value in the content. If it ever gets a duration, the test
    // stops here with a clear cause and not with a confusing frame mismatch.
    ASSERT_EQ(skill->getSkillInfo()->startEffect.duration, 0.0f);
    user->addChild(skill);
    skill->updateData(nullptr, user, nullptr, target, field, field);
    ASSERT_TRUE(skill->runSkill(nullptr));
    // The effect's 0.8 s are 48 frames. At 30 the aura still holds the skill in its first state;
    // at 60 the effect's own end has released it. Without that fallback, an aura with no duration
    // would hold the skill back for ever.
    tick(30);
    EXPECT_FALSE(skill->getAuraDone());
    EXPECT_EQ(skill->getSeq(), SkillSeqRun);
    tick(30);
    EXPECT_TRUE(skill->getAuraDone());
    EXPECT_NE(skill->getSeq(), SkillSeqRun);
}

} // namespace
