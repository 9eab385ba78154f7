// The battle arithmetic on figures with set stats: damage values, critical rolls against the
// seeded gameplay stream, every queued form, status effects with their bonuses and expiry, and
// the player values.

#include "BattleFixture.h"

#include "System/Battle/HbdQuestUtility.h"
#include "Utility/kputil/Math.h"
#include "engine/Clock.h"
#include "engine/Random.h"

#include <cmath>

using namespace battletest;

namespace {

class BattleRulesTest : public BattleTest {
protected:
    // The one queued entry of a figure.
    static SDamageData queued(const Character* c)
    {
        // The size check does not stop the test, so an empty queue yields a default entry instead
        // of a read past the end.
        const auto& entries = c->getDamageQueue().entries();
        EXPECT_EQ(entries.size(), 1u);
        return entries.empty() ? SDamageData{} : entries.front();
    }
};

TEST_F(BattleRulesTest, DamageValueAlwaysTakesAtLeastOnePoint)
{
    // The value is defence minus attack, but at most -1. Attack 11 against defence 1 gives -10; 10
    // against 30 would give +20 and becomes -1, as does the negative attack -5.
    struct Case {
        int attack, defence, expected;
    } cases[] = {{10, 30, -1}, {11, 1, -10}, {0, 0, -1}, {100, 0, -100}, {101, 3, -99}, {-5, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(QuestUtility::getDamageVal(c.attack, c.defence), c.expected) << c.attack << " vs " << c.defence;
    // Without an attacker there is no minimum of one point: the result is 0.
    EXPECT_EQ(QuestUtility::getDamageVal(nullptr, Figure::create(10, 1, 1), 1.0f), 0);
}

TEST_F(BattleRulesTest, NormalHitQueuesTheDamageWithItsSoundAndFlags)
{
    // The critical rate is left at its default of 0, so the value is plainly 1 - 11 = -10. The
    // third member of the hit comes back as the entry's noPushBack.
    Figure* attacker = Figure::create(100, 11, 0);
    Figure* target = Figure::create(100, 0, 1);
    SAttackActionData hit{attacker, target, true};
    QuestUtility::damage(hit);
    const SDamageData entry = queued(target);
    EXPECT_EQ(entry.value, -10);
    EXPECT_EQ(entry.se, 20);
    EXPECT_EQ(entry.kind, 2);
    EXPECT_TRUE(entry.noPushBack);
    EXPECT_FALSE(entry.critical);

    // Aimed at the same target on purpose: the queue still holds the first hit, so a size of 1
    // shows that nothing was added.
    SAttackActionData noAttacker{nullptr, target, false};
    QuestUtility::damage(noAttacker);
    EXPECT_EQ(target->getDamageQueue().size(), 1u) << "a hit without attacker queues nothing";
}

TEST_F(BattleRulesTest, CriticalRollFollowsTheRateAndTheGameplayStream)
{
    Figure* never = Figure::create(10, 10, 0, 0.0f);
    Figure* always = Figure::create(10, 10, 0, 100.0f);
    Figure* half = Figure::create(10, 10, 0, 50.0f);
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        // The test takes the same two draws that calcCritical takes, first the roll and then the
        // multiplier, and reseeds before each call so that the call meets the same numbers.
        // Another order of draws inside calcCritical would break the comparison with
        // multiplierDraw.
        engine::Random::seedStreams(seed);
        const float roll = Math::getInstance()->getRandomFloat(0.0f, 100.0f);
        const float multiplierDraw = Math::getInstance()->getRandomFloat(1.0f, 3.0f);
        // Starts at a value no multiplier can have, so the check for 1 proves that a failed roll
        // also writes its output.
        float m = -1.0f;
        engine::Random::seedStreams(seed);
        EXPECT_FALSE(QuestUtility::calcCritical(never, m));
        EXPECT_EQ(m, 1.0f);
        engine::Random::seedStreams(seed);
        ASSERT_TRUE(QuestUtility::calcCritical(always, m));
        EXPECT_EQ(m, multiplierDraw);
        EXPECT_GE(m, 1.0f);
        EXPECT_LE(m, 3.0f);
        engine::Random::seedStreams(seed);
        // The comparison includes the rate itself: with a rate of 50, a roll of exactly 50 is
        // critical.
        EXPECT_EQ(QuestUtility::calcCritical(half, m), roll <= 50.0f) << "seed " << seed;
    }
    // A null attacker returns before the output is written, unlike a failed roll, which sets it to
    // 1.
    float untouched = 7.0f;
    EXPECT_FALSE(QuestUtility::calcCritical(nullptr, untouched));
    EXPECT_EQ(untouched, 7.0f);
}

TEST_F(BattleRulesTest, CriticalHitScalesTheAttackBeforeTheDefence)
{
    Figure* attacker = Figure::create(100, 40, 0, 100.0f);
    Figure* target = Figure::create(100, 0, 10);
    engine::Random::seedStreams(3);
    // This draw stands for the critical roll and is thrown away; only the second one, the
    // multiplier, is needed for the expected value.
    Math::getInstance()->getRandomFloat(0.0f, 100.0f);
    const float m = Math::getInstance()->getRandomFloat(1.0f, 3.0f);
    engine::Random::seedStreams(3);
    SAttackActionData hit{attacker, target, false};
    QuestUtility::damage(hit);
    const SDamageData entry = queued(target);
    EXPECT_TRUE(entry.critical);
    // The scaled attack is cut to a whole number before the defence comes off. With a multiplier
    // of 2 that is 80 - 10 = 70 points, where scaling the difference would give 60.
    EXPECT_EQ(entry.value, QuestUtility::getDamageVal(static_cast<int>(40.0f * m), 10));
}

TEST_F(BattleRulesTest, DirectAndChangedAttackForms)
{
    // Fractions are cut toward zero: -7.9 deals 7, and a raise of 5.7 counts as 5, so 40 + 5 = 45.
    // The percent forms differ in what they scale: -10 percent is taken of the target's 200 hit
    // points, 150 percent of the attacker's 40.
    struct Case {
        const char* form;
        std::function<void(Character*, Character*)> run;
        int expected;
    };
    // Attack 40 without criticals against defence 0; the target has 200 hit points.
    const Case cases[] = {
        {"direct float", [](Character*, Character* t) { QuestUtility::directDamage(t, -7.9f); }, -7},
        {"direct percent", [](Character*, Character* t) { QuestUtility::directDamagePercent(t, -10.0f); }, -20},
        {"direct heal", [](Character*, Character* t) { QuestUtility::damage(t, 5); }, 5},
        {"diff int", [](Character* a, Character* t) { QuestUtility::diffDamage(a, t, 5); }, -45},
        {"diff float", [](Character* a, Character* t) { QuestUtility::diffDamage(a, t, 5.7f); }, -45},
        {"diff percent scales", [](Character* a, Character* t) { QuestUtility::diffDamagePercent(a, t, 150.0f); }, -60},
    };
    for (const Case& c : cases) {
        Figure* attacker = Figure::create(100, 40, 0);
        Figure* target = Figure::create(200, 0, 0);
        c.run(attacker, target);
        const SDamageData entry = queued(target);
        EXPECT_EQ(entry.value, c.expected) << c.form;
        // The sign of the value picks the sound: a heal is queued with 37, a loss with 20.
        EXPECT_EQ(entry.se, c.expected > 0 ? 37 : 20) << c.form;
        EXPECT_FALSE(entry.noPushBack) << c.form;
    }
}

TEST_F(BattleRulesTest, RandomFormsDrawFromTheGameplayStream)
{
    Figure* attacker = Figure::create(100, 40, 0);
    Figure* target = Figure::create(200, 0, 0);
    engine::Random::seedStreams(11);
    // Drawn in the order of the two calls below, the whole number for the first and the raise for
    // the second. The raise is cut before it is added: a draw of 5.8 makes the hit 40 + 5 = 45.
    const int drawn = Math::getInstance()->getRandomInt(-30, -10);
    const int raise = static_cast<int>(Math::getInstance()->getRandomFloat(2.0f, 9.0f));
    engine::Random::seedStreams(11);
    QuestUtility::directDamageRandom(target, -30, -10);
    QuestUtility::diffDamageRandom(attacker, target, 2.0f, 9.0f);
    const auto& entries = target->getDamageQueue().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].value, drawn);
    EXPECT_EQ(entries[1].value, -(40 + raise)) << "the raise is drawn before the critical roll";
}

TEST_F(BattleRulesTest, CounterAttackHitsBothSides)
{
    Figure* a = Figure::create(100, 0, 0);
    Figure* b = Figure::create(100, 40, 0);
    // Here a has attack 0, so both values come from b's 40: a takes it in full, and b takes 50
    // percent of it, 20, without being pushed back.
    EXPECT_EQ(QuestUtility::counterAttackPercent(a, b, 50.0f), -1);
    EXPECT_EQ(queued(a).value, -40);
    EXPECT_FALSE(queued(a).noPushBack);
    EXPECT_EQ(queued(b).value, -20);
    EXPECT_TRUE(queued(b).noPushBack);
    // The return is -1 with and without a first figure, so a caller cannot tell from it whether
    // anything was hit.
    EXPECT_EQ(QuestUtility::counterAttackPercent(nullptr, b, 50.0f), -1);
}

TEST_F(BattleRulesTest, StatusEffectsFileAsDebuffOrBuffAndAddUp)
{
    // Each row gives one effect and lists the kind it is filed under, whether it counts as a
    // debuff, and the three stats while it lasts. Flat amounts are cut first: attack 100 with -7.9
    // is 93. A critical amount is added to the base, 10 + 30 = 40, while 200 percent of 10 gives
    // 20.
    struct Case {
        const char* what;
        std::function<int(Character*)> give;
        int kind;
        bool bad;
        int attack, defence;
        float critical;
    };
    // Base attack 100, defence 50, critical 10.
    const Case cases[] = {
        {"attack +20", [](Character* c) { return QuestUtility::attackDamage(c, 20); }, 1, false, 120, 50, 10},
        {"attack -7.9", [](Character* c) { return QuestUtility::attackDamage(c, -7.9f); }, 1, true, 93, 50, 10},
        {"attack 150%", [](Character* c) { return QuestUtility::attackDamagePercent(c, 150.0f); }, 1, false, 150, 50,
         10},
        {"defence 50%", [](Character* c) { return QuestUtility::defenceDamagePercent(c, 50.0f); }, 2, true, 100, 25,
         10},
        {"critical 0 is a debuff", [](Character* c) { return QuestUtility::setStatusEffectCritical(c, 0); }, 3, true,
         100, 50, 10},
        {"critical 30 replaces", [](Character* c) { return QuestUtility::setStatusEffectCritical(c, 30.0f); }, 3, false,
         100, 50, 40},
        {"critical 200% doubles", [](Character* c) { return QuestUtility::setStatusEffectCriticalPercent(c, 200.0f); },
         3, false, 100, 50, 20},
        {"speed 120%", [](Character* c) { return QuestUtility::speedDamagePercent(c, 120.0f); }, 4, false, 100, 50, 10},
        {"speed -3", [](Character* c) { return QuestUtility::speedDamage(c, -3); }, 4, true, 100, 50, 10},
        {"stun", [](Character* c) { return QuestUtility::stan(c, 1); }, 6, false, 100, 50, 10},
        {"sleep", [](Character* c) { return QuestUtility::sleep(c, 1); }, 7, false, 100, 50, 10},
        {"skill block", [](Character* c) { return QuestUtility::skillBlock(c, 1); }, 8, false, 100, 50, 10},
        {"skill cancel", [](Character* c) { return QuestUtility::skillCancel(c, 1); }, 9, false, 100, 50, 10},
        {"pig", [](Character* c) { return QuestUtility::pig(c, 1); }, 10, false, 100, 50, 10},
        {"impart", [](Character* c) { return QuestUtility::impartDamage(c, 1); }, 5, false, 100, 50, 10},
    };
    for (const Case& c : cases) {
        // A new figure for each row, because effects add up and an earlier row would shift the
        // next one's stats.
        Figure* figure = Figure::create(100, 100, 50, 10.0f);
        // The id is what delStatusEffect needs later; a valid one is above 0.
        const int id = c.give(figure);
        EXPECT_GT(id, 0) << c.what;
        EXPECT_TRUE(figure->hasStatusEffect(c.kind)) << c.what;
        // The sign of the change decides the list, not the kind: speed is a buff at 120 percent
        // and a debuff at -3. Stun, sleep and the other states without an amount are listed with
        // the buffs.
        const auto bad = figure->getBadStatusEffectKey();
        const auto plus = figure->getPlusStatusEffectKey();
        EXPECT_EQ(bad.size(), c.bad ? 1u : 0u) << c.what;
        EXPECT_EQ(plus.size(), c.bad ? 0u : 1u) << c.what;
        EXPECT_EQ(figure->getNowAttackPoint(), c.attack) << c.what;
        EXPECT_EQ(figure->getNowDeffencePoint(), c.defence) << c.what;
        EXPECT_FLOAT_EQ(figure->getNowCriticalRate(), c.critical) << c.what;
        EXPECT_FALSE(figure->getNowInvincibles()) << c.what;
        // Deleting takes the bonus out of the stats at once, but only a debuff's id leaves its
        // list. An id in the plus list therefore does not prove that the buff still works.
        figure->delStatusEffect(id);
        EXPECT_EQ(figure->getNowAttackPoint(), 100) << c.what;
        EXPECT_TRUE(figure->getBadStatusEffectKey().empty()) << c.what;
        EXPECT_EQ(figure->getPlusStatusEffectKey().size(), c.bad ? 0u : 1u) << c.what << ": buff ids stay listed";
    }
}

TEST_F(BattleRulesTest, PercentBonusesStackAndStatsStayInRange)
{
    Figure* figure = Figure::create(100, 100, 50, 10.0f);
    QuestUtility::attackDamagePercent(figure, 150.0f);
    EXPECT_EQ(figure->getNowAttackPoint(), 150);
    // The second 150 percent lifts 150 to 275, neither to 200 as a further 50 points would nor to
    // 225 as a plain multiplication would.
    QuestUtility::attackDamagePercent(figure, 150.0f);
    EXPECT_EQ(figure->getNowAttackPoint(), 275);
    // Stats are held to the limits of the figure's info: 275 + 20000 stops at 9999, 50 - 500 stops
    // at 0, and the critical rate stops at 100.
    QuestUtility::attackDamage(figure, 20000);
    EXPECT_EQ(figure->getNowAttackPoint(), 9999);
    QuestUtility::defenceDamage(figure, -500);
    EXPECT_EQ(figure->getNowDeffencePoint(), 0);
    QuestUtility::setStatusEffectCritical(figure, 500.0f);
    EXPECT_EQ(figure->getNowCriticalRate(), 100.0f);

    const std::vector<int> before = figure->getPlusStatusEffectKey();
    // Ids of 0, below 0 or never given out are ignored; neither the list nor the bonuses change.
    figure->delStatusEffect(0);
    figure->delStatusEffect(-3);
    figure->delStatusEffect(999);
    EXPECT_EQ(figure->getPlusStatusEffectKey(), before);
    EXPECT_EQ(figure->getNowAttackPoint(), 9999);
}

TEST_F(BattleRulesTest, HitPointsStayBetweenZeroAndTheBaseMaximum)
{
    Figure* figure = Figure::create(100, 10, 10);
    // In spite of its name, setNowHitPoint adds its argument to the current value: 100 - 30 = 70,
    // then 70 + 500 is held to the maximum of 100, and 100 - 1000 is held to 0.
    figure->setNowHitPoint(-30);
    EXPECT_EQ(figure->getNowHitPoint(), 70);
    figure->setNowHitPoint(500);
    EXPECT_EQ(figure->getNowHitPoint(), 100);
    figure->setNowHitPoint(-1000);
    EXPECT_EQ(figure->getNowHitPoint(), 0);
}

TEST_F(BattleRulesTest, TimedInvincibilityLastsItsFramesThenGoes)
{
    Figure* figure = Figure::create(100, 10, 10);
    // The effect counts down in the figure's own update, so the figure must be on the running
    // field and scheduled, or the ticks below would pass it by.
    field->addChild(figure);
    figure->scheduleUpdate();
    const int id = QuestUtility::setStatusEffectInvincible(figure, 3);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(figure->getNowInvincibles());
    // The length is given in seconds and kept in frames: 3 times 60 is 180.
    EXPECT_EQ(figure->getInvincibleFrames(), 180);
    EXPECT_EQ(figure->getInvincibleKey(), std::vector<int>{id});
    tick(179);
    EXPECT_TRUE(figure->getNowInvincibles());
    // Frame 180 ends the count, which reads -1 from then on, while the effect is still filed; it
    // takes frame 181 to remove it.
    tick(1);
    EXPECT_EQ(figure->getInvincibleFrames(), -1);
    EXPECT_TRUE(figure->hasStatusEffect(StatusEffectInvincible)); // its last frame
    tick(1);
    EXPECT_FALSE(figure->getNowInvincibles());
    EXPECT_FALSE(figure->hasStatusEffect(StatusEffectInvincible));
    EXPECT_TRUE(figure->getInvincibleKey().empty());

    // An invincible figure shows 0 and loses nothing.
    QuestUtility::setStatusEffectInvincible(figure, 1);
    QuestUtility::damage(figure, -50);
    // Applies the entry directly, so the result does not depend on when the figure's update would
    // get to it.
    figure->takeDamageNow();
    EXPECT_EQ(figure->getNowHitPoint(), 100);
}

TEST_F(BattleRulesTest, PlayerValuesGoThroughTheHost)
{
    host.gauge = 50.0f;
    // 10 percent of the present 50 is 5, which makes 55; the flat form then adds its 3 as they
    // are.
    QuestUtility::spGaugeDamagePercent(10.0f);
    EXPECT_FLOAT_EQ(host.gauge, 55.0f) << "a percent of the gauge, not a hundredfold";
    QuestUtility::spGaugeDamage(3);
    EXPECT_FLOAT_EQ(host.gauge, 58.0f);
    host.gold = 1000;
    // 15.5 percent of 1000 is 155. The host takes whole gold only, so the -2.9 below is cut to -2
    // and 1155 becomes 1153.
    QuestUtility::goldDamagePercent(15.5f);
    EXPECT_EQ(host.gold, 1155);
    QuestUtility::goldDamage(-2.9f);
    EXPECT_EQ(host.gold, 1153);
}

TEST_F(BattleRulesTest, MimicIsTheFirstReactionOfItsTrigger)
{
    std::vector<velorinengine::SEnemyReaction> reactions(3);
    reactions[0].trigger = velorinengine::TriggerKnockback;
    reactions[1].trigger = velorinengine::TriggerMimic;
    reactions[2].trigger = velorinengine::TriggerMimic;
    // Compares addresses: the result points into the caller's vector, so it is valid only as long
    // as that vector is left unchanged. The second match at index 2 must not win.
    EXPECT_EQ(QuestUtility::isMimic(reactions), &reactions[1]);
    reactions[1].trigger = reactions[2].trigger = velorinengine::TriggerHp;
    EXPECT_EQ(QuestUtility::isMimic(reactions), nullptr);
}

TEST_F(BattleRulesTest, TimeIsTheMillisecondOfTheSecond)
{
    // A whole number of seconds in microseconds. Adding 999500 puts the clock at 999.5 ms, read as
    // 999; one more millisecond passes the full second, so the reading starts again at 0.
    const int64_t noon = 1700000000LL * 1000000LL;
    engine::Clock::shared().useVirtual(noon + 999500);
    EXPECT_EQ(QuestUtility::getTime(), 999);
    engine::Clock::shared().advance(0.001);
    EXPECT_EQ(QuestUtility::getTime(), 0);
}

} // namespace
